#!/bin/sh
# Builds the game from scratch (release, in its own build folder) and takes the screenshots of
# the battle screen at 1280x720, 1080x2400, 800x600 and 2400x1080, headless:
#   open1, open2, open7   the opening of levels 1, 2 and 7 (the briefing over the framed map)
#   fog        a battle in progress under fog of war, seen by Friendly (enemies in the fog hidden)
#   walk       a unit walking (the same battle)
#   strike     an attack exchange in the middle of a strike (the same battle)
#   aistrike   a strike of the computer's side (Enemy) in the same battle, seen by Friendly
#   banner     the round banner
#   result     the result panel at the end of the battle
# and, in a window under Xvfb, level 1 at 1280x720 turned to 720x1280 and then resized to
# 800x600 (resize-*.png).
# The computer plays both sides with a fixed seed, so every run shows the same moments. A first
# run (tiny and quick: the screen size does not change the battle) logs what happens in each
# frame (--moments); the frames of the pictures are picked from that log.
# Usage: scripts/screenshots.sh [output folder (build-shots/screenshots)] [build folder (build-shots)]
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=${1:-"$ROOT/build-shots/screenshots"}
BUILD=${2:-"$ROOT/build-shots"}
SEED=1
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGRIDWAR_SANITIZE=OFF >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target gridwar
GW="$BUILD/gridwar"

# pick LOG KIND...: the frame of each moment, from the per-frame log.
pick() {
    python3 - "$@" <<'PY'
import json, sys
log, kinds = sys.argv[1], sys.argv[2:]
rows = [json.loads(l) for l in open(log)]
def first(test, after=0, hold=1):
    """The first frame from `after` on that starts `hold` frames in a row passing test."""
    run = 0
    for r in rows:
        if r["frame"] < after:
            continue
        run = run + 1 if test(r) else 0
        if run == hold:
            return r["frame"] - hold + 1
    sys.exit("screenshots: no frame for %s in %s" % (kind, log))
for kind in kinds:
    if kind == "walk":  # a few frames into a walk
        f = first(lambda r: r["walking"] > 0 and r["fade"] == 0 and r["popup"] == "", hold=12) + 8
    elif kind == "strike":  # the lunge of a strike
        f = first(lambda r: r["striking"] > 0 and r["fade"] == 0 and r["popup"] == "", hold=6) + 4
    elif kind == "banner":
        f = first(lambda r: r["popup"] == "Popups/PanelRound", hold=30) + 20
    elif kind == "result":  # once the closing dialogue has gone: the last stretch of the panel
        starts = [r["frame"] for i, r in enumerate(rows) if r["popup"] == "Popups/PanelWin" and
                  (i == 0 or rows[i - 1]["popup"] != "Popups/PanelWin")]
        if not starts:
            sys.exit("screenshots: no frame for result in %s" % log)
        f = starts[-1] + 30
    elif kind == "aistrike":  # the lunge of a strike in Enemy's turn
        f = first(lambda r: r["striking"] > 0 and r["fade"] == 0 and r["popup"] == "" and
                  r.get("turn") == "Enemy", hold=6) + 4
    elif kind == "fog":  # a side at work, its sight lit, once the briefing has been read
        f = first(lambda r: r["walking"] > 0 and r["fade"] == 0 and r["popup"] == "", hold=20) + 16
    print(kind, f)
PY
}

# script KIND FRAME ... > file: an input script taking the screenshots of SIZE.
script() {
    size=$1
    shift
    printf '['
    sep=''
    while [ $# -gt 1 ]; do
        printf '%s{"frame": %s, "screenshot": "%s/%s-%s.png"}' "$sep" "$2" "$OUT" "$1" "$size"
        sep=', '
        shift 2
    done
    printf ']\n'
}

last() { echo "$@" | tr ' ' '\n' | awk 'NR % 2 == 0' | sort -n | tail -1; }

# The small level: the banner and the result.
"$GW" --level 0 --ai-vs-ai --seed $SEED --headless --size 320x180 --frames 4000 --moments "$TMP/level0.jsonl"
L0=$(pick "$TMP/level0.jsonl" banner result | tr '\n' ' ')
# A level with fog, seen by Friendly: its battle once the briefing has been read, a unit
# walking and a strike.
"$GW" --level 2 --ai-vs-ai --watch Friendly --seed $SEED --headless --size 320x180 --frames 4000 \
    --moments "$TMP/level2.jsonl"
L2=$(pick "$TMP/level2.jsonl" fog walk strike aistrike | tr '\n' ' ')
echo "screenshots: level 0 frames: $L0; level 2 frames: $L2"

for size in 1280x720 1080x2400 800x600 2400x1080; do
    for level in 1 2 7; do
        "$GW" --level $level --seed $SEED --headless --size $size --frames 200 \
            --screenshot "$OUT/open$level-$size.png"
    done
    # shellcheck disable=SC2086
    script $size $L0 >"$TMP/level0-$size.json"
    # shellcheck disable=SC2086
    script $size $L2 >"$TMP/level2-$size.json"
    # shellcheck disable=SC2086
    "$GW" --level 0 --ai-vs-ai --seed $SEED --headless --size $size --frames $(($(last $L0) + 1)) \
        --input "$TMP/level0-$size.json"
    # shellcheck disable=SC2086
    "$GW" --level 2 --ai-vs-ai --watch Friendly --seed $SEED --headless --size $size \
        --frames $(($(last $L2) + 1)) --input "$TMP/level2-$size.json"
done
# A window that turns and is resized: the map is laid out and framed again each time.
if command -v xvfb-run >/dev/null; then
    cat >"$TMP/resize.json" <<EOF
[{"frame": 150, "screenshot": "$OUT/resize-0-1280x720.png"},
 {"frame": 160, "resize": [720, 1280]},
 {"frame": 220, "screenshot": "$OUT/resize-1-720x1280.png"},
 {"frame": 230, "resize": [800, 600]},
 {"frame": 290, "screenshot": "$OUT/resize-2-800x600.png"}]
EOF
    xvfb-run -a -s "-screen 0 2560x2560x24" "$GW" --level 1 --seed $SEED --size 1280x720 --frames 292 \
        --input "$TMP/resize.json"
else
    echo "screenshots: xvfb-run is missing; no resized window" >&2
fi
ls "$OUT"/*.png
