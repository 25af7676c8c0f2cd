"""The parts of a battle map file the map scripts write alike: the tile layers as CSV grids and the
"Actors" object group, one object per unit or building with its id, kind and owner."""


def csv(grid):
    return ",\n".join(",".join(str(v) for v in row) for row in grid) + "\n"


def layers_and_actors(layers, actors, buildings, width, height):
    """Lines of the tile layers (name, grid) and of the Actors group ((column, row, id, owner)), ids in
    `buildings` written as WarBuilding."""
    out = []
    for i, (name, grid) in enumerate(layers, 1):
        out += [' <layer id="%d" name="%s" width="%d" height="%d">' % (i, name, width, height),
                '  <data encoding="csv">', csv(grid) + '</data>', ' </layer>']
    out.append(' <objectgroup id="%d" name="Actors">' % (len(layers) + 1))
    for i, (c, r, kind, owner) in enumerate(actors, 1):
        out += ['  <object id="%d" name="%s" x="%d" y="%d" width="64" height="64">' % (i, kind, c * 64, r * 64),
                '   <properties>',
                '    <property name="id" value="%s"/>' % kind,
                '    <property name="kind" value="%s"/>' % ("WarBuilding" if kind in buildings else "WarActor"),
                '    <property name="owner" value="%s"/>' % owner,
                '   </properties>', '  </object>']
    out.append(' </objectgroup>')
    return out
