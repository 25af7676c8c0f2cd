#!/usr/bin/env python3
"""Writes bench/maps/perf64.tmx: a 64 x 64 battle map with fog of war (clouds drift over every map),
a winding river with bridges, roads, hills, woods, villages and two armies of about thirty units
each, for measuring the game's frame times on a large map. The layout comes from a fixed seed, so
reruns give the same file. Usage: python3 scripts/make-perf-map.py [output file]
"""
import os
import random
import sys

from tmx_layers import layers_and_actors

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "bench", "maps", "perf64.tmx")
W = H = 64

# Gids of data/maps/terrain.tsx (tile id + 1).
G_BASE, G_FLOOR, G_GRASS, G_ROAD, G_WAY, G_WATER, G_HILLS, G_TREE_GROUND, G_TREE, G_BFLOOR = 1, 2, 3, 4, 5, 6, 12, 15, 16, 17
CASTLE, ARSENAL, AIRPORT, VILLAGE = "110001", "110002", "110004", "110005"
UNITS = ["100004", "100004", "100011", "100006", "100013", "100001", "100003", "100012", "100008", "200001"]
BUILDINGS = {CASTLE, ARSENAL, AIRPORT, VILLAGE}

rng = random.Random(64)
zero = lambda: [[0] * W for _ in range(H)]
base = [[G_BASE] * W for _ in range(H)]
land, wat, surf, mount, bld, tree, fog = zero(), zero(), zero(), zero(), zero(), zero(), zero()

# The river winds down the middle; two roads cross it on bridges.
river = set()
x = W // 2
for r in range(H):
    x = max(W // 2 - 6, min(W // 2 + 6, x + rng.choice((-1, 0, 0, 1))))
    for c in (x - 1, x, x + 1):
        river.add((c, r))
roads = set()
for rr in (16, 47):
    for c in range(4, W - 4):
        roads.add((c, rr))
for cc in (8, W - 9):
    for r in range(6, H - 6):
        roads.add((cc, r))

actors = []
taken = set()


def place(c, r, kind, owner):
    if (c, r) in taken or (c, r) in river:
        return False
    taken.add((c, r))
    actors.append((c, r, kind, owner))
    return True


for owner, cx in (("Friendly", 5), ("Enemy", W - 6)):
    place(cx, H // 2, CASTLE, owner)
    place(cx + (2 if owner == "Friendly" else -2), H // 2 - 3, ARSENAL, owner)
    place(cx + (2 if owner == "Friendly" else -2), H // 2 + 3, AIRPORT, owner)
for _ in range(14):
    place(rng.randrange(4, W - 4), rng.randrange(3, H - 3), VILLAGE, "None")
for owner, lo, hi in (("Friendly", 2, W // 2 - 8), ("Enemy", W // 2 + 8, W - 2)):
    n = 0
    while n < 30:
        if place(rng.randrange(lo, hi), rng.randrange(2, H - 2), rng.choice(UNITS), owner):
            n += 1

for r in range(H):
    for c in range(W):
        if (c, r) in river and (c, r) not in roads:
            wat[r][c] = G_WATER
            continue
        land[r][c] = G_FLOOR
        if (c, r) in roads:
            surf[r][c] = G_ROAD if (c, r) not in river else G_WAY
        elif (c, r) in taken:
            pass
        elif rng.random() < 0.06:
            mount[r][c] = G_HILLS
        elif rng.random() < 0.08:
            surf[r][c] = G_TREE_GROUND
            tree[r][c] = G_TREE
        elif rng.random() < 0.05:
            surf[r][c] = G_GRASS
for (c, r, kind, owner) in actors:
    if kind in BUILDINGS:
        bld[r][c] = G_BFLOOR



layers = [("Base", base), ("Land", land), ("Water", wat), ("Surface", surf), ("Mountain", mount),
          ("Building", bld), ("Tree", tree), ("Fog", fog)]
out = ['<?xml version="1.0" encoding="UTF-8"?>',
       '<map version="1.10" tiledversion="1.10.2" orientation="orthogonal" renderorder="right-down" '
       'width="%d" height="%d" tilewidth="64" tileheight="64" infinite="0" nextlayerid="%d" nextobjectid="%d">'
       % (W, H, len(layers) + 2, len(actors) + 1),
       ' <properties>',
       '  <property name="useFog" type="bool" value="true"/>',
       '  <property name="is3D" type="bool" value="true"/>',
       '  <property name="startGold" value="Friendly:20000,Enemy:20000"/>',
       ' </properties>',
       ' <tileset firstgid="1" source="../../data/maps/terrain.tsx"/>']
out += layers_and_actors(layers, actors, BUILDINGS, W, H)
out += ['</map>', '']
os.makedirs(os.path.dirname(OUT), exist_ok=True)
with open(OUT, "w", encoding="utf-8") as f:
    f.write("\n".join(out))
print("make-perf-map: %s (%d x %d, %d actors)" % (OUT, W, H, len(actors)))
