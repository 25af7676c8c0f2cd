#!/usr/bin/env python3
"""Writes the animation sets of the units, data/animations/Race1_<name>.json.

Every set lists its clips in the order the game reads them by position:
  0 loop, 1 injured, 2 go, 3 die, then the strikes attack0..attack3 (right, up, down, left);
units that also show water variants put water, waterdie and waterinjured at 4, 5 and 6 and the
strikes at 7..10. The walk upwards ("up") plays the walk clip.

Frame pictures are named "Color1_<name>_<clip>_<n>"; the game replaces the first part by the
colour of the unit's side. Water clips name their frames water, water_die and water_injured.

Run from the repository root: scripts/make-animations.py [--out DIR]
"""

import argparse
import json
import os

# Seconds of each clip; strikes vary with the kind of unit.
IDLE = 1.0
WALK = 0.5
INJURED = 0.4
DIE = 0.8
# Frames per clip (strikes: one frame every 1/12 s, the hit falls on the second frame).
IDLE_FRAMES = 4
WALK_FRAMES = 4
INJURED_FRAMES = 4
DIE_FRAMES = 8
STRIKE_FPS = 12

# name -> (strike length, water variants)
UNITS = {
    # infantry and heroes wade through sea, weeds and reef
    "BuBing": (0.5, True),
    "PaoBing": (0.6, True),
    "Hero0": (0.6, True),
    "Hero1": (0.6, True),
    "Hero2": (0.6, True),
    "Hero3": (0.6, True),
    # vehicles
    "ZhenChaChe": (0.5, False),
    "YunShuChe": (0.5, False),
    "GaoShePao": (0.6, False),
    "TanKe": (0.6, False),
    "FangKongChe": (0.6, False),
    "FangKongDaoDan": (0.7, False),
    "HuoJian": (0.7, False),
    "XieErMan": (0.6, False),
    "ZhuangJiaChe": (0.5, False),
    "ZhongTanKe": (0.7, False),
    "ZiXingPao": (0.7, False),
    # aircraft
    "YunShuJi": (0.5, False),
    "ZhiShengJi": (0.6, False),
    "ZhanDouJi": (0.5, False),
    "HongZhaJi": (0.7, False),
    "WuZhuangZhiShengJi": (0.6, False),
    "ZhenChaJi": (0.5, False),
    # ships: the sea clips, and the plain ones for a ship lying in a dock
    "YunShu": (0.6, True),
    "XunYangJian": (0.7, True),
    "QianTing": (0.6, True),
    "ZhanJian": (0.7, True),
    "PaoTing": (0.6, True),
    "QuZhuJian": (0.7, True),
}


def t(x):
    return round(x, 6)


def clip(unit, name, picture, length, loop, count, step=None):
    step = length / count if step is None else step
    frames = [{"time": t(i * step), "sprite": f"Color1_{unit}_{picture}_{i}"} for i in range(count)]
    return {"name": name, "length": t(length), "loop": loop, "frames": frames, "events": []}


def animation_set(unit, strike, water):
    strike_frames = int(round(strike * STRIKE_FPS))
    clips = [
        clip(unit, "loop", "loop", IDLE, True, IDLE_FRAMES),
        clip(unit, "injured", "injured", INJURED, False, INJURED_FRAMES),
        clip(unit, "go", "go", WALK, True, WALK_FRAMES),
        clip(unit, "die", "die", DIE, False, DIE_FRAMES),
    ]
    if water:
        clips += [
            clip(unit, "water", "water", IDLE, True, IDLE_FRAMES),
            clip(unit, "waterdie", "water_die", DIE, False, DIE_FRAMES),
            clip(unit, "waterinjured", "water_injured", INJURED, False, INJURED_FRAMES),
        ]
    for d in range(4):
        clips.append(clip(unit, f"attack{d}", f"attack{d}", strike, False, strike_frames, 1 / STRIKE_FPS))
    states = {"loop": "loop", "go": "go", "up": "go", "injured": "injured", "die": "die"}
    if water:
        states.update({"water": "water", "waterdie": "waterdie", "waterinjured": "waterinjured"})
    states.update({f"attack{d}": f"attack{d}" for d in range(4)})
    return {"name": unit, "clips": clips, "states": states}


def dump(doc):
    """JSON with one frame per line: easy to read and to diff."""
    lines = ["{", f'  "name": {json.dumps(doc["name"])},', '  "clips": [']
    for i, c in enumerate(doc["clips"]):
        lines.append(f'    {{"name": {json.dumps(c["name"])}, "length": {c["length"]}, '
                     f'"loop": {json.dumps(c["loop"])}, "frames": [')
        for j, f in enumerate(c["frames"]):
            comma = "," if j + 1 < len(c["frames"]) else ""
            lines.append(f"      {json.dumps(f, ensure_ascii=False)}{comma}")
        comma = "," if i + 1 < len(doc["clips"]) else ""
        lines.append(f'    ], "events": []}}{comma}')
    lines.append("  ],")
    lines.append(f'  "states": {json.dumps(doc["states"])}')
    lines.append("}")
    return "\n".join(lines) + "\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "data", "animations"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for unit, (strike, water) in UNITS.items():
        path = os.path.join(args.out, f"Race1_{unit}.json")
        with open(path, "w", encoding="utf-8") as f:
            f.write(dump(animation_set(unit, strike, water)))
    print(f"wrote {len(UNITS)} animation sets to {os.path.normpath(args.out)}")


if __name__ == "__main__":
    main()
