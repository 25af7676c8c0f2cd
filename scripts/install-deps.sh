#!/usr/bin/env bash
# Installs the Debian packages gridwar needs to build, run and test. Safe to run again:
# it installs only what is missing. Runs apt-get through sudo when not root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libvorbis-dev fonts-wqy-microhei
  fluidsynth fluid-soundfont-gm vorbis-tools
  nlohmann-json3-dev libpugixml-dev libtweeny-dev libcli11-dev libssl-dev libboost-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libhiredis-dev redis-server
  clang libclang-rt-14-dev
  imagemagick librsvg2-bin xvfb xauth
  python3 nodejs $(command -v npm >/dev/null 2>&1 || echo npm)
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
