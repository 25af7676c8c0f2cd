#!/bin/sh
# Builds the game (release, in its own build folder) and takes the screenshots of the game around
# the battles at 1280x720, 1080x2400, 800x600 and 2400x1080, headless, from a fresh save folder:
#   loading    the loading screen with its bar
#   world      the world map with levels 1 to 9 open (--current-level 9), level 9 current
#   list       the level select with its level list open
#   start      the start panel of level 9 (its cost, its rewards)
#   battle     level 9 started from the start panel, the World button top right
#   again      back on the world map, level 9's marker offers to resume or restart the battle
# The result panel over the world map is drawn by the level-select test when GRIDWAR_PANEL_SHOTS
# names a folder (tests/frontend/LevelSelectTest.cpp).
# Usage: scripts/world-screenshots.sh [output folder (build-shots/world)] [build folder (build-shots)]
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=${1:-"$ROOT/build-shots/world"}
BUILD=${2:-"$ROOT/build-shots"}
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGRIDWAR_SANITIZE=OFF >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target gridwar
GW="$BUILD/gridwar"

for SIZE in 1280x720 1080x2400 800x600 2400x1080; do
    S="$OUT/$SIZE"
    # The briefing's lines are tapped through once the battle is on screen.
    NEXT=$(for f in 150 160 170 180 190 200 210 220 230 240 250 260; do printf '{"frame": %d, "tapButton": "_btnNext"},' "$f"; done)
    cat >"$TMP/in.json" <<EOF
[{"frame": 1, "screenshot": "$S-loading.png"},
 {"frame": 20, "screenshot": "$S-world.png"},
 {"frame": 22, "tapButton": "levelsBtn"},
 {"frame": 26, "screenshot": "$S-list.png"},
 {"frame": 28, "tapButton": "levelsBtn"},
 {"frame": 32, "tapLevel": 9},
 {"frame": 40, "screenshot": "$S-start.png"},
 {"frame": 42, "tapButton": "_startBtn"},
 $NEXT
 {"frame": 400, "screenshot": "$S-battle.png"},
 {"frame": 402, "tapButton": "worldBtn"},
 {"frame": 470, "tapLevel": 9},
 {"frame": 480, "screenshot": "$S-again.png"}]
EOF
    rm -rf "$TMP/save"
    "$GW" --headless --size "$SIZE" --save "$TMP/save" --current-level 9 --input "$TMP/in.json" 2>"$TMP/err.txt" ||
        { cat "$TMP/err.txt" >&2; exit 1; }
done
ls "$OUT"
