#!/bin/sh
# Screenshots of playing by touch, at 1280x720, 1080x2400, 800x600 and 2400x1080, headless, from a release build:
#   menu-left/right/top/bottom   the action menu beside a unit at each edge of the screen
#   forecast-two / forecast-one  the attack forecast with a counter-attack and without one
#   shop                         the shop of an arsenal
#   hero                         the hero panel, from level 1's start panel
#   dialogue                     a line of level 1's briefing
# and, on tests/fixtures/maps/feedback.tmx (a short fight scripted by touch):
#   target-prompt                "Choose a target" with the targets ringed, after Attack
#   strike                       an exchange: the damage numbers over both units
#   forecast-destroyed           the forecast warning that the blow destroys the target
#   death                        the target's explosion
#   forecast-crit / crit         a critical blow forecast, and the critical flash when it lands
#   skill-menu                   the hero's named skills with cost and effect in the menu
#   skill-prompt / skill-effect  the skill's tiles with its prompt, and the healing it gives
#   capture                      a village worn down, with the bar of how far it is taken
# The map of the menus, forecasts and shop is tests/fixtures/maps/screens.tmx: units at the middle
# of each of its edges, pairs ready to fight, an arsenal. The screen is first panned (finger drags)
# toward the unit's side, then the unit is tapped and a tile beside it; the menu opens there.
# Usage: scripts/touch-screenshots.sh [output folder (build-shots/touch)] [build folder (build-shots)]
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=${1:-"$ROOT/build-shots/touch"}
BUILD=${2:-"$ROOT/build-shots"}
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGRIDWAR_SANITIZE=OFF >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target gridwar
GW="$BUILD/gridwar"
MAP="$ROOT/tests/fixtures/maps/screens.tmx"

for size in 1280x720 1080x2400 800x600 2400x1080; do
    python3 - "$size" "$OUT" >"$TMP/touch-$size.json" <<'PY'
import json, sys
size, out = sys.argv[1], sys.argv[2]
W, H = (int(v) for v in size.split("x"))
events, f = [], 10

def pan(dx, dy):
    """Three finger drags moving the picture by (dx, dy) of the screen each (the view goes the other way)."""
    global f
    for _ in range(3):
        x0, y0 = W * (0.5 - dx / 2), H * (0.5 - dy / 2)
        events.append({"frame": f, "drag": {"from": [x0, y0], "to": [x0 + W * dx, y0 + H * dy], "frames": 12}})
        f += 20

def shot(name, taps, wait=70):
    global f
    for t in taps:
        events.append({"frame": f, "tapTile": list(t)} if isinstance(t, tuple) else {"frame": f, "tapButton": t})
        f += 24
    f += wait
    events.append({"frame": f, "screenshot": "%s/%s-%s.png" % (out, name, size)})
    f += 10

for name, unit, step, d in [("menu-left", (-7, 0), (-7, 1), (0.6, 0)), ("menu-right", (7, 0), (7, 1), (-0.6, 0)),
                            ("menu-top", (0, 4), (1, 4), (0, 0.4)), ("menu-bottom", (0, -4), (1, -4), (0, -0.4))]:
    pan(*d)
    shot(name, [unit, step])
    events.append({"frame": f, "tapButton": "_cancelBtn"})
    f += 60
pan(-0.6, -0.4)
shot("forecast-two", [(3, -2), (4, -2)], wait=30)
events.append({"frame": f, "tapButton": "_cancelBtn"})
f += 40
pan(0.6, 0)
shot("forecast-one", [(-3, -2), (-3, 1)], wait=30)
events.append({"frame": f, "tapButton": "_cancelBtn"})
f += 40
pan(0, -0.4)
shot("shop", [(-5, -3)], wait=60)
print(json.dumps(events, indent=1))
PY
    "$GW" --map "$MAP" --headless --size "$size" --seed 1 --save "$TMP/save" --input "$TMP/touch-$size.json"
    # The hero panel, opened from level 1's start panel on the world map.
    cat > "$TMP/hero-$size.json" <<EOF
[{"frame": 20, "tapLevel": 1}, {"frame": 30, "tapButton": "heroBtn"}, {"frame": 45, "screenshot": "$OUT/hero-$size.png"}]
EOF
    "$GW" --headless --size "$size" --frames 46 --save "$TMP/hero-save" --input "$TMP/hero-$size.json"
    "$GW" --level 1 --headless --size "$size" --frames 240 --save "$TMP/save" --screenshot "$OUT/dialogue-$size.png"
done
# ---- feedback: a short fight on feedback.tmx, each moment shot at both sizes.
FEEDBACK_MAP="$ROOT/tests/fixtures/maps/feedback.tmx"
for size in 1280x720 1080x2400 800x600 2400x1080; do
    python3 - "$size" "$OUT" >"$TMP/feedback-$size.json" <<'PY'
import json, sys
size, out = sys.argv[1], sys.argv[2]
events, f = [], 20
W, H = (int(v) for v in size.split("x"))
# The fight is in the upper rows: drag the picture down a little first.
for _ in range(2):
    events.append({"frame": f, "drag": {"from": [W * 0.5, H * 0.35], "to": [W * 0.5, H * 0.55], "frames": 12}})
    f += 24
f += 30

def at(frame, **e):
    events.append(dict(frame=frame, **e))

def tap(t, wait=24):
    global f
    at(f, **({"tapTile": list(t)} if isinstance(t, tuple) else {"tapButton": t}))
    f += wait

def shot(name, after=0):
    at(f + after, screenshot="%s/%s-%s.png" % (out, name, size))

# An infantry moves beside the enemy and is told to attack: the prompt, then the exchange.
tap((-1, -1)); tap((0, -1)); tap("_attackBtn", 30)
shot("target-prompt")
f += 2
tap((1, -1), 0)
shot("strike", 76)
f += 200
# A second infantry's forecast on the weakened enemy says it is destroyed; then the explosion.
tap((1, -3)); tap((1, -1), 40)
shot("forecast-destroyed")
f += 2
tap("_attackBtn", 0)
shot("death", 110)
f += 240
# The gun fires without moving: a critical blow.
tap((-2, -3)); tap((-1, -3), 40)
shot("forecast-crit")
f += 2
tap("_attackBtn", 0)
shot("crit", 32)
f += 200
# The medic's skills: the menu, the tiles with the prompt, and the healing.
tap((-3, -1)); tap((-1, -2), 40)
shot("skill-menu")
f += 2
tap("_Skill1Btn", 30)
shot("skill-prompt")
f += 2
tap((0, -2), 0)
shot("skill-effect", 70)
f += 200
# An infantry wears down an enemy village: its bar shows how far it is from changing hands.
tap((-4, -3)); tap((-3, -3), 40)
f += 2
tap("_attackBtn", 0)
shot("capture", 60)
f += 200
print(json.dumps(sorted(events, key=lambda e: e["frame"]), indent=1))
PY
    "$GW" --map "$FEEDBACK_MAP" --headless --size "$size" --seed 1 --save "$TMP/save" --input "$TMP/feedback-$size.json"
done

ls "$OUT"/*.png
