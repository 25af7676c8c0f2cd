#!/usr/bin/env bash
# Builds the game for the browser into build-web/ with Debian's emscripten and serves it on a
# loopback port:
#   scripts/web.sh            build, then serve on 127.0.0.1:8080 until stopped
#   scripts/web.sh --port N   serve on port N (0: a free one, printed)
#   scripts/web.sh --build    build only
# The page is build-web/site/. What the build needs is installed first
# (scripts/install-deps.sh, scripts/install-web-deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
port=8080 serve=1
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port=$2; shift 2 ;;
    --build) serve=0; shift ;;
    *) echo "web.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
scripts/install-deps.sh
scripts/install-web-deps.sh build-web/deps
# Debian's emscripten runs its tools on the machine's node, which finds acorn here.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
pugixml=$(ls -d build-web/deps/pugixml-*/ | head -1)
jobs=${GRIDWAR_WEB_JOBS:-3}
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DGRIDWAR_PUGIXML_SOURCE="$PWD/$pugixml" >/dev/null
cmake --build build-web -j"$jobs"
ls -l build-web/site/gridwar.wasm build-web/site/gridwar.data | awk '{print $5, $9}'
[ "$serve" -eq 1 ] || exit 0
exec python3 scripts/web-serve.py build-web/site --port "$port"
