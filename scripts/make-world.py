#!/usr/bin/env python3
"""Writes the world map, data/maps/world.tmx: a landscape between two coasts with rivers, forests,
hills and a desert, and one winding road that joins the level markers 1 to 54 from the south-west
shore to the northern hills. Every level is an object of type "level_item" in the "Levels" layer
(properties `level` and `type`: building or tree); "Markers" holds the two corners the camera may
show. The layout comes from a fixed seed, so running it again writes the same file:
    python3 scripts/make-world.py [--seed N]
"""
import argparse
import math
import os
import random

from tmx_layers import csv

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "data", "maps", "world.tmx")

W, H = 64, 44
LEVELS = 54

# Gids of terrain.tsx (tile id + 1).
(G_BASE, G_FLOOR, G_GRASS, G_ROAD, G_WAY, G_WATER, G_WAVE, G_WEED, G_STONE, G_SWAMP, G_DESERT, G_HILLS,
 G_DHILLS, G_CLIFF, G_TREE, G_TREETOP, G_BFLOOR) = range(1, 18)


class Noise:
    """Smooth value noise on a lattice of the given spacing, 0 .. 1."""

    def __init__(self, rng, spacing):
        self.s = spacing
        self.v = [[rng.random() for _ in range(W // spacing + 3)] for _ in range(H // spacing + 3)]

    def __call__(self, c, r):
        x, y = c / self.s, r / self.s
        i, j = int(x), int(y)
        fx, fy = x - i, y - j
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        a = self.v[j][i] + (self.v[j][i + 1] - self.v[j][i]) * fx
        b = self.v[j + 1][i] + (self.v[j + 1][i + 1] - self.v[j + 1][i]) * fx
        return a + (b - a) * fy


def octaves(rng, spacings):
    ns = [Noise(rng, s) for s in spacings]
    return lambda c, r: sum(n(c, r) * w for n, w in zip(ns, (0.6, 0.3, 0.1)))


def road_path(rng):
    """Cells of the road, in order: five passes across the map, each bending like a river, joined
    by turns at the east and west ends; the first pass starts at the south-west."""
    rows = [37, 29, 21, 13, 6]
    left, right = 7, W - 8
    pts = []
    for i, row in enumerate(rows):
        phase, amp, wave = rng.uniform(0, 6.3), rng.uniform(1.2, 2.4), rng.uniform(9, 14)
        xs = range(left, right + 1) if i % 2 == 0 else range(right, left - 1, -1)
        pts += [(x, row + amp * math.sin(x / wave + phase)) for x in xs]
        if i + 1 < len(rows):  # a turn up to the next pass, bulging outwards
            x0 = right if i % 2 == 0 else left
            y0, y1 = pts[-1][1], rows[i + 1] + amp * 0  # the next pass starts near its row
            out = 1 if i % 2 == 0 else -1
            for k in range(1, 12):
                t = k / 12
                pts.append((x0 + out * 3 * math.sin(math.pi * t), y0 + (y1 - y0) * t))
    cells = []
    for x, y in pts:
        c = (int(round(x)), int(round(y)))
        if cells and c == cells[-1]:
            continue
        # Keep the road four-connected: step along x first, then y.
        while cells and abs(c[0] - cells[-1][0]) + abs(c[1] - cells[-1][1]) > 1:
            pc, pr = cells[-1]
            if pc != c[0]:
                pc += 1 if c[0] > pc else -1
            else:
                pr += 1 if c[1] > pr else -1
            cells.append((pc, pr))
        cells.append(c)
    # Drop loops a bend may have made.
    seen, out = {}, []
    for c in cells:
        if c in seen:
            out = out[:seen[c] + 1]
            seen = {v: i for i, v in enumerate(out)}
            continue
        seen[c] = len(out)
        out.append(c)
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--seed", type=int, default=7)
    seed = ap.parse_args().seed
    rng = random.Random(seed)

    road = road_path(rng)
    road_set = set(road)
    # Markers spread evenly along the road, the first at its start and the last at its end.
    step = (len(road) - 1) / (LEVELS - 1)
    marker_at = [int(round(i * step)) for i in range(LEVELS)]
    marker_set = set(road[i] for i in marker_at)

    def near(cells, c, r, d):
        return any((c + dc, r + dr) in cells for dc in range(-d, d + 1) for dr in range(-d, d + 1))

    coast = octaves(rng, (8, 4, 2))
    height = octaves(rng, (10, 5, 2))
    wood = octaves(rng, (6, 3, 2))
    grass = octaves(rng, (5, 3, 2))

    # The sea: along the west and south edges, ragged.
    water = set()
    for r in range(H):
        for c in range(W):
            n = coast(c, r)
            if c < 2 + 4 * n or r > H - 4 - 3 * n + max(0, (c - 40) / 6):
                water.add((c, r))
    sea = set(water)
    # Two rivers from the northern hills down to the southern sea, meandering.
    for start, seed_off in ((22, 0.0), (44, 2.1)):
        x = float(start)
        for r in range(0, H):
            x += math.sin(r / 4.0 + seed_off) * 0.9 + rng.uniform(-0.35, 0.35)
            c = int(round(x))
            water.add((c, r))
            if r % 3 == 0 or (r > H * 0.6):
                water.add((c + 1, r))
    # The road keeps its land: no sea beside it (rivers cross it as fords).
    for c, r in list(water):
        if (c, r) in sea and near(road_set, c, r, 1):
            water.discard((c, r))
    rivers = water - sea
    # A marker stands on dry road: one on a ford moves along the road to the nearest dry cell.
    markers = []
    for i in marker_at:
        for d in (0, 1, -1, 2, -2, 3, -3):
            j = min(max(i + d, 0), len(road) - 1)
            if road[j] not in water and road[j] not in markers:
                markers.append(road[j])
                break
    marker_set = set(markers)

    def elev(c, r):  # higher to the north and east
        return height(c, r) * 0.7 + 0.35 * (1 - r / H) + 0.15 * (c / W)

    grid = lambda v=0: [[v] * W for _ in range(H)]
    base, land, wat, surf, mount, bld, tree, fog = grid(G_BASE), grid(), grid(), grid(), grid(), grid(), grid(), grid()
    for r in range(H):
        for c in range(W):
            cell = (c, r)
            if cell in water:
                if cell in sea:
                    shore = any((c + dc, r + dr) not in water for dc in (-1, 0, 1) for dr in (-1, 0, 1))
                    wat[r][c] = G_STONE if shore and rng.random() < 0.2 else G_WATER
                else:
                    wat[r][c] = G_WEED if rng.random() < 0.15 else G_WATER
                if cell in road_set:
                    surf[r][c] = G_WAY  # a ford
                continue
            e = elev(c, r)
            desert = c > W * 0.68 and r > H * 0.35 and grass(c, r) < 0.62
            swampy = near(rivers, c, r, 1) and r > H * 0.7 and grass(c, r) > 0.55
            land[r][c] = G_DESERT if desert else G_SWAMP if swampy else (G_GRASS if grass(c, r) > 0.5 else G_FLOOR)
            if cell in road_set:
                surf[r][c] = G_ROAD
                continue
            free = not near(road_set, c, r, 0) and not near(marker_set, c, r, 1)
            if free and e > 0.70 and not near(rivers, c, r, 0):
                mount[r][c] = G_CLIFF if e > 0.84 and not near(road_set, c, r, 1) else (G_DHILLS if desert else G_HILLS)
            elif free and not desert and wood(c, r) > 0.55 and not swampy:
                tree[r][c] = G_TREE
    # Markers: towns on the road stand on a paved square, woods are groves; every sixth a grove.
    objects = []
    for i, (c, r) in enumerate(markers, 1):
        kind = "tree" if i % 6 == 3 or i % 6 == 0 else "building"
        if kind == "building":
            bld[r][c] = G_BFLOOR
        objects.append((i, c, r, kind))

    layers = [("Base", base), ("Land", land), ("Water", wat), ("Surface", surf), ("Mountain", mount),
              ("Building", bld), ("Tree", tree), ("Fog", fog)]
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<map version="1.10" tiledversion="1.10.2" orientation="orthogonal" renderorder="right-down" '
           'width="%d" height="%d" tilewidth="64" tileheight="64" infinite="0" nextlayerid="%d" nextobjectid="%d">'
           % (W, H, len(layers) + 3, LEVELS + 3),
           ' <properties>', '  <property name="seed" type="int" value="%d"/>' % seed, ' </properties>',
           ' <tileset firstgid="1" source="terrain.tsx"/>']
    for i, (name, g) in enumerate(layers, 1):
        out += [' <layer id="%d" name="%s" width="%d" height="%d">' % (i, name, W, H),
                '  <data encoding="csv">', csv(g) + '</data>', ' </layer>']
    out.append(' <objectgroup id="%d" name="Levels">' % (len(layers) + 1))
    for i, c, r, kind in objects:
        out += ['  <object id="%d" name="level%d" type="level_item" x="%d" y="%d" width="64" height="64">'
                % (i, i, c * 64, r * 64),
                '   <properties>',
                '    <property name="level" type="int" value="%d"/>' % i,
                '    <property name="type" value="%s"/>' % kind,
                '   </properties>', '  </object>']
    out.append(' </objectgroup>')
    out += [' <objectgroup id="%d" name="Markers">' % (len(layers) + 2),
            '  <object id="%d" name="bound0" x="32" y="%d">' % (LEVELS + 1, H * 64 - 32), '   <point/>', '  </object>',
            '  <object id="%d" name="bound1" x="%d" y="32">' % (LEVELS + 2, W * 64 - 32), '   <point/>', '  </object>',
            ' </objectgroup>', '</map>', '']
    with open(OUT, "w", encoding="utf-8") as f:
        f.write("\n".join(out))
    print("%s: %d x %d, road %d cells, %d markers" % (OUT, W, H, len(road), len(markers)))


if __name__ == "__main__":
    main()
