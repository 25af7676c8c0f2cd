#!/usr/bin/env python3
"""Checks that every include between the folders of src/ points down the layer order.

The layers, lowest first. A folder may include its own folder and any folder of a lower
tier; folders that share a tier may include each other. Anything else is a back include:
it is printed as FILE:LINE with the two folders, and the check fails.

    python3 scripts/check-layers.py [SRC_DIR]
"""
import pathlib
import re
import sys

TIERS = [
    ["common"],
    ["platform"],
    ["online"],
    ["units"],
    ["battle", "map"],
    ["ai", "scripting", "services"],
    ["session"],
    ["frontend"],
    ["interaction"],
    ["app", "tools", "relay"],
]
# Top-level programs never include one another, although they share a tier.
PROGRAMS = {"app", "tools", "relay"}

RANK = {folder: rank for rank, tier in enumerate(TIERS) for folder in tier}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([A-Za-z_]+)/')


def check(src: pathlib.Path) -> list[str]:
    faults = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".hpp", ".cpp", ".cc") or not path.is_file():
            continue
        folder = path.relative_to(src).parts[0]
        if folder not in RANK:
            faults.append(f"{path}:1: folder '{folder}' has no place in the layer order")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            if target not in RANK or target == folder:
                continue  # a system or library header, or the folder itself
            upward = RANK[target] > RANK[folder]
            sideways = folder in PROGRAMS and target in PROGRAMS
            if upward or sideways:
                faults.append(f"{path}:{number}: '{folder}' includes '{target}', which is above it: {line.strip()}")
    return faults


def main() -> int:
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "src")
    faults = check(src)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) point up the layer order")
        return 1
    print("every include points down the layer order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
