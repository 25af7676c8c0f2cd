#!/usr/bin/env python3
"""Builds the game's pictures into folders of PNG files, one folder per atlas:

  player0/    the fourteen path-arrow pieces Player_direction0 ... Player_direction13
  Animation/  the unit pictures: a badge per unit kind and side colour (and a water variant for
              units that have water clips); every frame name of data/animations/*.json is listed
              in the folder's manifest against the picture it shows
  build/      the building pictures Color{k}_{kind} (villages Color{k}_village1 ... 4)
  UI/         the target markers jiantou{n} and texiao_Ui_attack__{n}, and interface icons

Unit, hero, building and interface pictures come from the Game Icons set (the npm package
@iconify-json/game-icons, CC BY 3.0), fetched once with `npm pack` into a cache folder and
checked against a known SHA-1. Which icon each item wears, and the side colours, are read from
data/art/icons.json. Arrow pieces and markers are drawn here. Everything is rasterised with
rsvg-convert.

Without npm, the network or rsvg-convert the script warns and still succeeds, leaving out what
it cannot make; the game then draws its own plates. The output is written to a fresh folder and
moved into place at the end, so the game never reads half an atlas.

Usage: scripts/build-art.py --data DIR --out DIR --cache DIR --version V --sha1 HEX
"""

import argparse
import concurrent.futures
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tarfile

PACKAGE = "@iconify-json/game-icons"
TARBALL = "iconify-json-game-icons-{version}.tgz"
VIEW = 128  # every picture is drawn in a 128 x 128 view box

# Badge outlines by family, in the 128 view box: the outline alone tells infantry, vehicles,
# aircraft, ships and heroes apart.
SHAPES = {
    "infantry": "M12,62 a52,52 0 1,0 104,0 a52,52 0 1,0 -104,0 Z",
    "hero": "M12,62 a52,52 0 1,0 104,0 a52,52 0 1,0 -104,0 Z",
    "vehicle": "M32,12 H96 Q116,12 116,32 V92 Q116,112 96,112 H32 Q12,112 12,92 V32 Q12,12 32,12 Z",
    "aircraft": "M64,6 L118,38 L118,86 L64,118 L10,86 L10,38 Z",
    "ship": "M10,16 H118 V58 C118,92 94,112 64,120 C34,112 10,92 10,58 Z",
}
WAVES = "M0,90 q16,-9 32,0 t32,0 t32,0 t32,0 V128 H0 Z"


def warn(msg):
    print("build-art: warning: " + msg, file=sys.stderr)


def svg(body, size):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s</svg>'
            % (size, size, VIEW, VIEW, body))


def icon(body, cx, cy, size, colour, opacity=1.0, flip=False):
    """An icon of the 512 view box centred at (cx, cy), size units wide, in one colour."""
    s = size / 512.0
    if flip:
        t = "translate(%.2f,%.2f) scale(%.5f,%.5f)" % (cx + size / 2, cy - size / 2, -s, s)
    else:
        t = "translate(%.2f,%.2f) scale(%.5f)" % (cx - size / 2, cy - size / 2, s)
    return '<g transform="%s" color="%s" fill="%s" opacity="%.2f">%s</g>' % (t, colour, colour, opacity, body)


def mix(a, b, t):
    """Mixes two #rrggbb colours, t = 0 gives a."""
    pa = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    pb = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join("%02x" % round(x + (y - x) * t) for x, y in zip(pa, pb))


def unit_badge(body, family, colour, hero_rim, water, flip):
    shape = SHAPES[family]
    rim = hero_rim if family == "hero" else colour["dark"]
    parts = [
        '<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">'
        '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient>'
        '<clipPath id="c"><path d="%s"/></clipPath></defs>' % (colour["light"], colour["fill"], shape),
        '<path d="%s" transform="translate(0,5)" fill="#000" opacity=".35"/>' % shape,
        '<path d="%s" fill="url(#g)"/>' % shape,
    ]
    if water:
        parts.append('<g clip-path="url(#c)"><path d="%s" fill="#8fd6ff" opacity=".8"/>'
                     '<path d="%s" transform="translate(0,12)" fill="#3d9be0" opacity=".8"/></g>' % (WAVES, WAVES))
    parts.append(icon(body, 66, 65, 86, "#000", 0.45, flip))
    parts.append(icon(body, 64, 62, 86, "#fff", 1.0, flip))
    parts.append('<path d="%s" fill="none" stroke="%s" stroke-width="%d" stroke-linejoin="round"/>'
                 % (shape, rim, 9 if family == "hero" else 6))
    parts.append('<path d="%s" fill="none" stroke="#fff" stroke-opacity=".45" stroke-width="1.5" '
                 'transform="translate(64,62) scale(.9) translate(-64,-62)"/>' % shape)
    if family == "hero":
        parts.append('<path d="M64,100 l5,10 11,1 -8,7 3,11 -11,-6 -11,6 3,-11 -8,-7 11,-1 Z" '
                     'fill="%s" stroke="#6b4a00" stroke-width="1.5"/>' % hero_rim)
    return "".join(parts)


def flash_badge(family):
    return '<path d="%s" fill="#fff"/>' % SHAPES[family]


def building_plate(body, colour):
    plate = "M26,14 H102 Q120,14 120,32 V106 Q120,122 104,122 H24 Q8,122 8,106 V32 Q8,14 26,14 Z"
    face = mix(colour["fill"], "#ffffff", 0.62)
    return "".join([
        '<defs><clipPath id="c"><path d="%s"/></clipPath></defs>' % plate,
        '<path d="%s" transform="translate(0,5)" fill="#000" opacity=".35"/>' % plate,
        '<path d="%s" fill="%s"/>' % (plate, face),
        '<g clip-path="url(#c)"><rect x="0" y="0" width="128" height="34" fill="%s"/>'
        '<rect x="0" y="34" width="128" height="4" fill="%s" opacity=".5"/></g>' % (colour["fill"], colour["dark"]),
        icon(body, 64, 78, 76, "#fff", 0.6),
        icon(body, 64, 76, 76, colour["dark"]),
        '<path d="%s" fill="none" stroke="%s" stroke-width="7"/>' % (plate, colour["dark"]),
        '<circle cx="64" cy="24" r="6" fill="#fff" opacity=".85"/>',
    ])


def ui_icon(body, colour):
    return icon(body, 66, 66, 112, "#000", 0.55) + icon(body, 64, 64, 112, colour)


# Path-arrow pieces. Directions: 0 = +x (right), 1 = +y (up in the picture), 2 = -x, 3 = -y.
DIRS = [(1, 0), (0, -1), (-1, 0), (0, 1)]


def edge(d):
    return (64 + 64 * DIRS[d][0], 64 + 64 * DIRS[d][1])


def stroke_path(points):
    d = "M%d,%d " % points[0] + " ".join("L%d,%d" % p for p in points[1:])
    return ('<path d="%s" fill="none" stroke="#5a3d00" stroke-width="46" stroke-linejoin="round" '
            'stroke-linecap="butt" opacity=".85"/>'
            '<path d="%s" fill="none" stroke="#ffd54a" stroke-width="34" stroke-linejoin="round" '
            'stroke-linecap="butt"/>' % (d, d))


def arrow_piece(k):
    c = (64, 64)
    if k < 4:  # destination: the path arrives moving in direction k and ends in a head
        vx, vy = DIRS[k]
        back = edge((k + 2) % 4)
        base = (64 - 6 * vx, 64 - 6 * vy)
        tip = (64 + 46 * vx, 64 + 46 * vy)
        px, py = -vy, vx
        head = [(base[0] + 40 * px, base[1] + 40 * py), tip, (base[0] - 40 * px, base[1] - 40 * py)]
        hp = "M%d,%d L%d,%d L%d,%d Z" % (head[0] + head[1] + head[2])
        return (stroke_path([back, base]) +
                '<path d="%s" fill="#ffd54a" stroke="#5a3d00" stroke-width="6" stroke-linejoin="round"/>' % hp)
    if k < 8:  # the unit's tile: a dot with the path leaving in direction k - 4
        return (stroke_path([c, edge(k - 4)]) +
                '<circle cx="64" cy="64" r="26" fill="#ffd54a" stroke="#5a3d00" stroke-width="6"/>')
    if k == 8:
        return stroke_path([edge(2), edge(0)])
    if k == 9:
        return stroke_path([edge(3), edge(1)])
    joins = {10: (2, 1), 11: (0, 1), 12: (2, 3), 13: (0, 3)}
    a, b = joins[k]
    return stroke_path([edge(a), c, edge(b)])


def friendly_marker(n):
    dy = [0, 5, 10, 5][n % 4]
    return ('<path d="M30,%d L64,%d L98,%d L98,%d L64,%d L30,%d Z" fill="#ffe066" stroke="#6b4a00" '
            'stroke-width="6" stroke-linejoin="round"/>' % (30 + dy, 62 + dy, 30 + dy, 54 + dy, 86 + dy, 54 + dy))


def attack_marker(n):
    r = [44, 48, 52, 48][n % 4]
    return ('<circle cx="64" cy="64" r="%d" fill="none" stroke="#5a0000" stroke-width="14"/>'
            '<circle cx="64" cy="64" r="%d" fill="none" stroke="#ff4a3a" stroke-width="8"/>'
            '<path d="M64,%d V%d M64,%d V%d M%d,64 H%d M%d,64 H%d" stroke="#ff4a3a" stroke-width="8" '
            'stroke-linecap="round"/>' % (r, r, 64 - r - 12, 64 - r + 14, 64 + r - 14, 64 + r + 12,
                                          64 - r - 12, 64 - r + 14, 64 + r - 14, 64 + r + 12))


def fetch_icons(cache, version, sha1):
    """The icon set's icons.json as parsed JSON, or None (with a warning) when it cannot be had."""
    os.makedirs(cache, exist_ok=True)
    tgz = os.path.join(cache, TARBALL.format(version=version))
    if not os.path.exists(tgz):
        npm = shutil.which("npm")
        if not npm:
            warn("npm is not installed; unit and building pictures are left out")
            return None, None
        try:
            subprocess.run([npm, "pack", "%s@%s" % (PACKAGE, version), "--ignore-scripts", "--silent",
                            "--pack-destination", cache, "--fetch-retries=1", "--fetch-timeout=30000"],
                           check=True, timeout=180, stdout=subprocess.DEVNULL)
        except (subprocess.SubprocessError, OSError) as e:
            warn("npm pack %s@%s failed (%s); unit and building pictures are left out" % (PACKAGE, version, e))
            return None, None
    with open(tgz, "rb") as f:
        got = hashlib.sha1(f.read()).hexdigest()
    if got != sha1:
        warn("%s has SHA-1 %s, expected %s; it is removed and not used" % (tgz, got, sha1))
        os.remove(tgz)
        return None, None
    try:
        with tarfile.open(tgz, "r:gz") as t:
            icons = json.load(t.extractfile("package/icons.json"))
            info = json.load(t.extractfile("package/info.json"))
    except (tarfile.TarError, KeyError, ValueError, OSError) as e:
        warn("%s cannot be read (%s)" % (tgz, e))
        return None, None
    return icons, info


def frame_names(data):
    """Unit name -> list of (frame name without its colour prefix, is a water clip)."""
    out = {}
    folder = os.path.join(data, "animations")
    for fn in sorted(os.listdir(folder)):
        if not fn.endswith(".json"):
            continue
        with open(os.path.join(folder, fn), encoding="utf-8") as f:
            ani = json.load(f)
        for clip in ani.get("clips", []):
            for frame in clip.get("frames", []):
                parts = frame["sprite"].split("_")
                if len(parts) < 3:
                    continue
                out.setdefault(parts[1], []).append(("_".join(parts[1:]), clip["name"].startswith("water")))
    return out


def portrait(body, entry):
    """A hero portrait in the 128 view box: a framed plate in the hero's colours, the icon large."""
    plate = "M18,4 H110 Q124,4 124,18 V110 Q124,124 110,124 H18 Q4,124 4,110 V18 Q4,4 18,4 Z"
    return "".join([
        '<defs><radialGradient id="p" cx="0.5" cy="0.35" r="0.75">'
        '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></radialGradient>'
        '<clipPath id="c"><path d="%s"/></clipPath></defs>' % (entry["light"], entry["back"], plate),
        '<path d="%s" fill="url(#p)"/>' % plate,
        '<g clip-path="url(#c)" opacity=".14">%s</g>'
        % "".join('<path d="M%d,-8 l40,0 -80,144 -40,0 Z" fill="#fff"/>' % x for x in range(-40, 200, 48)),
        '<g clip-path="url(#c)"><ellipse cx="64" cy="132" rx="70" ry="34" fill="#000" opacity=".25"/></g>',
        icon(body, 67, 70, 100, "#000", 0.45),
        icon(body, 64, 66, 100, "#fff"),
        '<path d="%s" fill="none" stroke="%s" stroke-width="7"/>' % (plate, entry["rim"]),
        '<path d="%s" fill="none" stroke="#fff" stroke-opacity=".35" stroke-width="1.5" '
        'transform="translate(64,64) scale(.9) translate(-64,-64)"/>' % plate,
    ])


def add_portraits(data, body_of, jobs, manifests, tmp):
    """Hero portraits into the unit atlas, each under its own name and "Portrait_" + name."""
    path = os.path.join(data, "art", "portraits.json")
    if not os.path.exists(path):
        return
    with open(path, encoding="utf-8") as f:
        table = json.load(f)
    size = int(table.get("size", 256))
    for name, entry in table.get("portraits", {}).items():
        b = body_of(entry["icon"])
        if b is None:
            continue
        file = "Portrait_" + name
        jobs.append((svg(portrait(b, entry), size), os.path.join(tmp, "Animation", file + ".png")))
        manifests["Animation"].append((name, file + ".png"))
        manifests["Animation"].append((file, file + ".png"))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--data", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--cache", required=True)
    ap.add_argument("--version", required=True)
    ap.add_argument("--sha1", required=True)
    args = ap.parse_args()

    rsvg = shutil.which("rsvg-convert")
    if not rsvg:
        warn("rsvg-convert is not installed (package librsvg2-bin); no pictures are made")
        return 0
    with open(os.path.join(args.data, "art", "icons.json"), encoding="utf-8") as f:
        table = json.load(f)
    size = int(table.get("size", 160))
    colours = table["colours"]
    icons, info = fetch_icons(args.cache, args.version, args.sha1)
    bodies = icons["icons"] if icons else {}

    tmp = args.out + ".tmp"
    shutil.rmtree(tmp, ignore_errors=True)
    jobs = []  # (svg text, png path)
    manifests = {a: [] for a in ("player0", "Animation", "build", "UI")}
    used = set()

    def picture(atlas, file, body, names):
        jobs.append((svg(body, size), os.path.join(tmp, atlas, file + ".png")))
        for n in names:
            manifests[atlas].append((n, file + ".png"))

    def body_of(name):
        b = bodies.get(name)
        if b is None:
            warn("icon %s is not in the set" % name)
            return None
        used.add(name)
        return b["body"]

    for k in range(14):
        picture("player0", "Player_direction%d" % k, arrow_piece(k), ["Player_direction%d" % k])
    for n in range(4):
        picture("UI", "jiantou%d" % n, friendly_marker(n), ["jiantou%d" % n])
        picture("UI", "texiao_Ui_attack__%d" % n, attack_marker(n), ["texiao_Ui_attack__%d" % n])

    if bodies:
        frames = frame_names(args.data)
        families = set()
        for unit, entry in table["units"].items():
            b = body_of(entry["icon"])
            if b is None:
                continue
            family = entry["family"]
            families.add(family)
            unit_frames = frames.get(unit, [])
            has_water = any(w for _, w in unit_frames)
            for prefix, colour in colours.items():
                for water in ([False, True] if has_water else [False]):
                    file = "%s_%s%s" % (prefix, unit, "_water" if water else "")
                    names = [file] + ["%s_%s" % (prefix, n) for n, w in unit_frames if w == water]
                    picture("Animation", file,
                            unit_badge(b, family, colour, table["hero_rim"], water, entry.get("flip", False)), names)
        for family in sorted(families):
            picture("Animation", "Flash_" + family, flash_badge(family), ["Flash_" + family])
        for kind, name in table["buildings"].items():
            b = body_of(name)
            if b is None:
                continue
            for prefix, colour in colours.items():
                if prefix.startswith("Color"):
                    file = "%s_%s" % (prefix, kind)
                    picture("build", file, building_plate(b, colour), [file])
        for name, entry in table["ui"].items():
            b = body_of(entry["icon"])
            if b is not None:
                picture("UI", name, ui_icon(b, entry["colour"]), [name])
        add_portraits(args.data, body_of, jobs, manifests, tmp)

    for atlas in manifests:
        os.makedirs(os.path.join(tmp, atlas), exist_ok=True)

    def render(job):
        text, png = job
        r = subprocess.run([rsvg, "-f", "png", "-o", png], input=text.encode(), capture_output=True)
        return png if r.returncode else None

    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        failed = [p for p in pool.map(render, jobs) if p]
    if failed:
        warn("%d pictures could not be drawn, e.g. %s" % (len(failed), failed[0]))

    for atlas, lines in manifests.items():
        with open(os.path.join(tmp, atlas, "manifest.txt"), "w", encoding="utf-8") as f:
            f.write("# picture name, file\n")
            for name, file in lines:
                f.write("%s\t%s\n" % (name, file))
    with open(os.path.join(tmp, "CREDITS.txt"), "w", encoding="utf-8") as f:
        if icons:
            author = (info.get("author") or {}).get("name", "Game Icons")
            lic = (info.get("license") or {}).get("title", "CC BY 3.0")
            f.write("Icons: Game Icons (game-icons.net) by %s contributors, %s\n" % (author, lic))
            f.write("Icons used: %s\n" % ", ".join(sorted(used)))
    if icons:  # without the icon set no stamp: the build tries again next time
        with open(os.path.join(tmp, "art.stamp"), "w", encoding="utf-8") as f:
            f.write("%s %s\n" % (PACKAGE, args.version))
    shutil.rmtree(args.out, ignore_errors=True)
    os.replace(tmp, args.out)
    print("build-art: %d pictures in %s%s" % (len(jobs) - len(failed), args.out,
                                             "" if icons else " (no icon set: drawn plates stand in)"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
