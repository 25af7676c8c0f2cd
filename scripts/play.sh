#!/usr/bin/env bash
# Installs what is missing, builds the game and opens it. Arguments go to the game
# (for example: scripts/play.sh --level 2). Without a display it runs under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRIDWAR_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "no display found: running under Xvfb (use --headless --screenshot out.png to see a frame)"
  exec xvfb-run -a -s "-screen 0 1280x720x24" build/gridwar "$@"
fi
exec build/gridwar "$@"
