#!/usr/bin/env bash
# Installs what the web build and its browser test need, on top of scripts/install-deps.sh:
# Debian's emscripten, stb (pictures and font outlines), chromium (the test's browser), and the
# source of pugixml, which the web build compiles with emcc (Debian ships it only built for the
# machine), fetched with `apt-get source` through a source-package entry this script adds for
# itself. Then puppeteer-core from npm into tests/web/node_modules (not committed; it uses the
# system chromium and downloads no browser). Safe to run again: it does only what is missing.
#
#   scripts/install-web-deps.sh [SOURCE_DIR]   (SOURCE_DIR: where the pugixml source goes,
#                                               build-web/deps by default)
set -euo pipefail
cd "$(dirname "$0")/.."
deps_dir=${1:-build-web/deps}

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive

packages=(emscripten libstb-dev chromium dpkg-dev node-acorn nodejs)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
command -v npm >/dev/null 2>&1 || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# pugixml's source, from the Debian source package of the version installed for the machine.
if ! ls "$deps_dir"/pugixml-*/src/pugixml.cpp >/dev/null 2>&1; then
  list=/etc/apt/sources.list.d/gridwar-deb-src.sources
  if ! grep -rqs "deb-src" /etc/apt/sources.list /etc/apt/sources.list.d/; then
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
      "$codename" | $sudo tee "$list" >/dev/null
    $sudo apt-get update -q
  fi
  mkdir -p "$deps_dir"
  version=$(dpkg-query -W -f='${Version}' libpugixml-dev 2>/dev/null || true)
  (cd "$deps_dir" && apt-get source -q "pugixml${version:+=$version}" >/dev/null 2>&1 ||
                     apt-get source -q pugixml >/dev/null)
fi

# puppeteer-core for the browser test, pinned in tests/web/package-lock.json.
if [ ! -d tests/web/node_modules/puppeteer-core ]; then
  (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
