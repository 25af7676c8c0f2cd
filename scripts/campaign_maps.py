"""Battle maps drawn as rows of characters, written as Tiled files: the map scripts of the later
chapters describe their terrain this way, one character a cell, and place actors by cell.

    .  open land        ,  grass            T  forest           =  dirt road
    ~  sea or river     w  water weeds      r  reef             B  bridge over water
    s  swamp (a ford)   d  desert           :  road over sand   D  desert hills
    M  mountain         C  cliff (closed to all)
"""
import os

from tmx_layers import layers_and_actors

# Gids of terrain.tsx (tile id + 1).
G = dict(base=1, floor=2, grass=3, dirtRoad=4, way=5, water=6, wave=7, weeds=8, reef=9, swamp=10, desert=11,
         hills=12, desertHills=13, cliff=14, shu=15, treeTop=16, bfloor=17)

# Character: (land, water, surface, mountain, tree) gids, 0 for none.
CELLS = {
    ".": (G["floor"], 0, 0, 0, 0),
    ",": (G["grass"], 0, 0, 0, 0),
    "T": (G["shu"], 0, 0, 0, G["treeTop"]),
    "=": (G["floor"], 0, G["dirtRoad"], 0, 0),
    "~": (0, G["water"], 0, 0, 0),
    "w": (0, G["weeds"], 0, 0, 0),
    "r": (0, G["reef"], 0, 0, 0),
    "B": (0, G["water"], G["way"], 0, 0),
    "s": (G["swamp"], 0, 0, 0, 0),
    "d": (G["desert"], 0, 0, 0, 0),
    ":": (G["desert"], 0, G["dirtRoad"], 0, 0),
    "D": (G["desert"], 0, 0, G["desertHills"], 0),
    "M": (G["floor"], 0, 0, G["hills"], 0),
    "C": (G["floor"], 0, 0, G["cliff"], 0),
}
SHOP_ORDER = {
    "arsenals": ["BuBing", "PaoBing", "ZhenChaChe", "YunShuChe", "GaoShePao", "TanKe", "FangKongChe", "FangKongDaoDan",
                 "HuoJian", "XieErMan"],
    "airports": ["YunShuJi", "ZhiShengJi", "ZhanDouJi", "HongZhaJi"],
    "docks": ["YunShu", "XunYangJian", "QianTing", "ZhanJian"],
}
WATER = set("~wrB")
SEA_ONLY = set("~")  # where ships sail (weeds and reefs are closed to them)


class Grid:
    def __init__(self, rows):
        self.rows = [r for r in rows]
        self.h = len(self.rows)
        self.w = len(self.rows[0])
        for i, r in enumerate(self.rows):
            assert len(r) == self.w, "row %d is %d wide, not %d" % (i, len(r), self.w)
            for ch in r:
                assert ch in CELLS, "unknown cell %r in row %d" % (ch, i)

    def at(self, c, r):
        return self.rows[r][c]

    def world(self, c, r):
        return (c - self.w // 2, self.h // 2 - r)

    def pos(self, cells):
        """A position text of the task file. Positive coordinates above 9 cannot be written there."""
        out = []
        for c, r in cells:
            x, y = self.world(c, r)
            assert x <= 9 and y <= 9, "cell (%d, %d) is tile (%d, %d): beyond what a position text holds" % (c, r, x, y)
            out.append("%d,%d" % (x, y))
        return "/".join(out)


def write(path, grid, actors, buildings, gold, fog=False, **lists):
    """Writes the map; actors are (column, row, id, owner). lists: arsenals, airports, docks."""
    W, H = grid.w, grid.h
    zero = lambda: [[0] * W for _ in range(H)]
    base = [[G["base"]] * W for _ in range(H)]
    land, wat, surf, mount, bld, tree, fogl = zero(), zero(), zero(), zero(), zero(), zero(), zero()
    for r in range(H):
        for c in range(W):
            l, w, s, m, t = CELLS[grid.at(c, r)]
            land[r][c], wat[r][c], surf[r][c], mount[r][c], tree[r][c] = l, w, s, m, t
    seen = set()
    for (c, r, kind, owner) in actors:
        assert 0 <= c < W and 0 <= r < H, "actor %s outside the map at (%d, %d)" % (kind, c, r)
        assert (c, r) not in seen, "two actors at (%d, %d)" % (c, r)
        seen.add((c, r))
        ch = grid.at(c, r)
        if kind in buildings:
            assert ch in ".,=d:", "building %s at (%d, %d) on %r" % (kind, c, r, ch)
            bld[r][c] = G["bfloor"]
            tree[r][c] = 0
        elif kind.startswith("3000"):
            assert ch in SEA_ONLY, "ship %s at (%d, %d) on %r" % (kind, c, r, ch)
        elif not kind.startswith("2000"):
            assert ch not in WATER and ch != "C", "land unit %s at (%d, %d) on %r" % (kind, c, r, ch)
    props = [
        '  <property name="useFog" type="bool" value="%s"/>' % ("true" if fog else "false"),
        '  <property name="is3D" type="bool" value="true"/>',
        '  <property name="startGold" value="%s"/>' % gold,
    ]
    for key in ("arsenals", "airports", "docks"):
        if key in lists:
            # The shops list their units in configuration order.
            names = lists[key].split(",")
            assert all(n in SHOP_ORDER[key] for n in names), "%s: unknown unit in %s" % (key, lists[key])
            names.sort(key=SHOP_ORDER[key].index)
            props.append('  <property name="%s" value="%s"/>' % (key, ",".join(names)))
    layers = [("Base", base), ("Land", land), ("Water", wat), ("Surface", surf), ("Mountain", mount),
              ("Building", bld), ("Tree", tree), ("Fog", fogl)]
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<map version="1.10" tiledversion="1.10.2" orientation="orthogonal" renderorder="right-down" '
           'width="%d" height="%d" tilewidth="64" tileheight="64" infinite="0" nextlayerid="%d" nextobjectid="%d">'
           % (W, H, len(layers) + 3, len(actors) + 1),
           ' <properties>'] + props + [' </properties>', ' <tileset firstgid="1" source="terrain.tsx"/>']
    out += layers_and_actors(layers, actors, buildings, W, H)
    out += ['</map>', '']
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out))


class Canvas:
    """A map painted in strokes rather than typed row by row: fill, rectangles, lines, cells."""

    def __init__(self, w, h, fill):
        self.cells = [[fill] * w for _ in range(h)]
        self.w, self.h = w, h

    def put(self, ch, *cells):
        for c, r in cells:
            if 0 <= c < self.w and 0 <= r < self.h:
                self.cells[r][c] = ch
        return self

    def rect(self, ch, c0, r0, c1, r1):
        """Every cell from (c0, r0) to (c1, r1), both included."""
        return self.put(ch, *[(c, r) for c in range(c0, c1 + 1) for r in range(r0, r1 + 1)])

    def hline(self, ch, r, c0, c1):
        return self.rect(ch, c0, r, c1, r)

    def vline(self, ch, c, r0, r1):
        return self.rect(ch, c, r0, c, r1)

    def blob(self, ch, c, r, radius):
        """A rough disc."""
        return self.put(ch, *[(c + dc, r + dr) for dc in range(-radius, radius + 1) for dr in range(-radius, radius + 1)
                              if dc * dc + dr * dr <= radius * radius + radius])

    def grid(self):
        return Grid(["".join(row) for row in self.cells])
