#!/usr/bin/env python3
"""Builds the tile maps under data/maps/ from the plans in scripts/maps/*.txt.

A plan draws the map as a grid of characters (one per 32-point tile) and lists the objects standing
on it, the trigger areas, the entry points and the fire spots. The pictures come from the asset
generator's sheets (data/tiles/*.png, listed in tools/assetgen/manifest.json); this script writes
one Tiled tileset (.tsx) per sheet and one .tmx per plan, with

- tile layers: "ground" (the plan's base ground everywhere), one layer per further ground whose
  edges blend over what lies beneath, "details" (small things scattered on the base ground),
  "structures" (fences, palisades, cliffs, stairs, bridges, inner walls) and "structures_top";
- "objects": houses, trees and furniture as tile objects whose "zOrder" puts a figure in front of
  them when it stands before their base and behind them when it stands behind;
- "particle": "Fire" spots;
- "collision": walls (solid tiles and water merged into rectangles, the footprint of every
  object, and the map's edges; ids from 1000), trigger areas (the plan's ids, as the object ids),
  and entry points ("InitPosition" with the entry id in the property "id");
- "border": the camera's bounds, the whole map.
Terrains the sheet draws in several frames (the water) are tile animations in the terrain tileset.

Run it after changing a plan:  python3 scripts/maps/make_maps.py
With --check it writes nothing and fails when a map or tileset differs from what its plan makes.
The output is deterministic (details are scattered with a seed taken from the map's name).
"""

import json
import os
import random
import sys
import zlib
from xml.sax.saxutils import quoteattr

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PLANS = os.path.join(ROOT, "scripts", "maps")
OUT = os.path.join(ROOT, "data", "maps")
TILE = 32
WALL_IDS = 1000  # walls are numbered from here; trigger ids stay below
FRAME_MS = 300  # how long each frame of an animated terrain (water) shows

# Grounds by plan character; the order is the order their layers are laid, lowest first.
GROUNDS = {".": "grass", ":": "meadow", "f": "forest", ",": "dirt", "=": "paving", "s": "stone",
           "w": "wood", "~": "water", "k": "darkstone", "%": "blood"}
LAYER_ORDER = ["grass", "meadow", "forest", "dirt", "paving", "stone", "darkstone", "wood", "water", "blood"]
LIQUIDS = {"water", "blood"}  # grounds nobody walks on

# Structure characters: (picture or chooser, ground beneath (None: the map's base), solid)
STRUCTURES = {
    "x": ("fence", None, True), "g": ("fence_gate", None, False), "P": ("palisade", None, True),
    "C": ("cliff", None, True), "S": ("stairs", None, False), "/": ("slope", None, False),
    "H": ("bridge_ns", "water", False), "B": ("bridge_ew", "water", False),
    "U": ("wall_upper", None, True), "L": ("wall_lower", None, True), "T": ("wall_top", None, True),
    "N": ("window_upper", None, True), "K": ("tools_upper", None, True),
    "J": ("scroll_upper", None, True), "D": ("door_upper", None, True), "d": ("door_lower", None, False),
    "O": ("stone_upper", None, True), "o": ("stone_lower", None, True), "r": ("rug", None, False),
}

# Footprints of the map objects: list of (x offset of the centre, width, depth) in points,
# measured from the middle of the object's base; a depth of 0 means the figures walk over it.
FOOTPRINTS = {
    "house_tile": [(0, 150, 72)], "house_thatch": [(0, 150, 72)], "smithy": [(0, 166, 76)],
    "shop": [(0, 166, 76)], "inn": [(0, 222, 100)], "mayor_house": [(0, 204, 88)],
    "herb_hut": [(0, 126, 62)], "hunter_hut": [(0, 118, 62)], "hall": [(0, 244, 100)],
    "watchtower": [(-34, 16, 14), (34, 16, 14)], "town_gate": [(-84, 26, 16), (84, 26, 16)],
    "stronghold_gate": [(-67, 30, 60), (67, 30, 60)],
    "pine": [(0, 20, 14)], "tree": [(0, 24, 14)], "dark_tree": [(0, 24, 14)], "dead_tree": [(0, 16, 12)],
    "thicket": [(0, 100, 40)], "bamboo": [(0, 60, 16)], "rock_big": [(0, 86, 40)],
    "recovery_stone": [(0, 56, 18)], "willow": [(0, 24, 14)], "stump": [(0, 36, 18)],
    "rocks": [(0, 80, 30)], "herb": [], "ginseng": [], "banner": [(0, 8, 6)], "well": [(0, 64, 30)],
    "trap": [],
    "forge": [(0, 80, 40)], "anvil": [(0, 52, 20)], "bellows": [(0, 50, 24)], "bed": [(0, 72, 66)],
    "table": [(0, 72, 40)], "desk": [(0, 64, 34)], "shelf": [(0, 64, 24)], "medicine_cabinet": [(0, 64, 24)],
    "barrel": [(0, 30, 20)], "crates": [(0, 64, 30)], "weapon_rack": [(0, 68, 16)], "chest": [(0, 52, 28)],
    "lantern": [(0, 10, 8)], "signpost": [(0, 8, 8)], "cart": [(0, 80, 30)], "quench_tub": [(0, 56, 26)],
    "house_white": [(0, 150, 72)], "river_inn": [(0, 210, 96)], "salt_hall": [(0, 200, 86)],
    "blood_altar": [(0, 220, 70)], "boat": [(0, 100, 24)], "reed_bed": [(0, 90, 20)], "lotus": [], "stone_lantern": [(0, 28, 12)],
    "sect_gate": [(-96, 64, 40), (96, 64, 40)], "demon_throne": [(0, 208, 56)], "stone_hut": [(0, 150, 70)],
    "blood_banner": [(0, 24, 10)], "brazier": [(0, 40, 14)], "demon_pillar": [(0, 44, 18)], "red_moon": [],
}
DIRECTIONS = {"n": 0, "s": 1, "w": 2, "e": 3, "nw": 4, "ne": 5, "sw": 6, "se": 7}
SHEETS = ["terrain", "structures", "buildings", "nature", "furniture", "jiangnan", "waterside", "zongtan_ground",
          "zongtan", "zongtan_props"]
OBJECT_SHEETS = ("buildings", "nature", "furniture", "jiangnan", "waterside", "zongtan", "zongtan_props")


def load_sheets():
    with open(os.path.join(ROOT, "tools", "assetgen", "manifest.json"), encoding="utf-8") as f:
        manifest = json.load(f)
    sheets = {}
    for p in manifest["pictures"]:
        name = os.path.splitext(os.path.basename(p["name"]))[0]
        if name not in SHEETS:
            continue
        w, h = p["size"]
        if p["recipe"] == "terrain":
            cell, names = (TILE, TILE), [f"{t}:{m}" for t in p["terrains"] for m in range(16)]
        else:
            cell, names = tuple(p["cell"]), p["tiles"]
        pad = p.get("extrude", 0)  # edge pixels repeated around each cell: margin pad, spacing 2 pad
        columns, rows = w // (cell[0] + 2 * pad), h // (cell[1] + 2 * pad)
        sheets[name] = {"size": (w, h), "cell": cell, "columns": columns, "names": names, "pad": pad,
                        "count": columns * rows, "terrains": p.get("terrains", [])}
    first = 1
    for name in SHEETS:
        sheets[name]["firstgid"] = first
        first += sheets[name]["count"]
    return sheets


def gid(sheets, sheet, name):
    s = sheets[sheet]
    if name not in s["names"]:
        sys.exit(f"make_maps: the {sheet} sheet has no picture '{name}'")
    return s["firstgid"] + s["names"].index(name)


def ground_gid(sheets, terrain, mask):
    """A ground's tile from whichever terrain sheet draws that ground."""
    sheet = next((n for n in SHEETS if terrain in sheets[n]["terrains"]), "terrain")
    return gid(sheets, sheet, f"{terrain}:{mask}")


def animations(sheet):
    """Terrains drawn in several frames ("water", "water2", "water3") play them on the first's tiles."""
    lines = []
    for t in sheet["terrains"]:
        frames = [t]
        while f"{t}{len(frames) + 1}" in sheet["terrains"]:
            frames.append(f"{t}{len(frames) + 1}")
        if len(frames) == 1:
            continue
        for m in range(16):
            lines += [f' <tile id="{sheet["names"].index(f"{t}:{m}")}">', '  <animation>']
            lines += [f'   <frame tileid="{sheet["names"].index(f"{f}:{m}")}" duration="{FRAME_MS}"/>' for f in frames]
            lines += ['  </animation>', ' </tile>']
    return lines


def write_tilesets(sheets):
    for name in SHEETS:
        s = sheets[name]
        (w, h), (cw, ch) = s["size"], s["cell"]
        lines = [f'<?xml version="1.0" encoding="UTF-8"?>',
                 f'<tileset version="1.8" tiledversion="1.8.2" name="{name}" tilewidth="{cw}" tileheight="{ch}" '
                 f'spacing="{2 * s["pad"]}" margin="{s["pad"]}" tilecount="{s["count"]}" columns="{s["columns"]}">',
                 f' <image source="../tiles/{name}.png" width="{w}" height="{h}"/>']
        lines += animations(s)
        lines.append('</tileset>')
        write(os.path.join(OUT, f"{name}.tsx"), "\n".join(lines) + "\n")


CHECK = "--check" in sys.argv[1:]
STALE = []


def write(path, text):
    if CHECK:
        try:
            with open(path, encoding="utf-8", newline="\n") as f:
                if f.read() == text:
                    return
        except OSError:
            pass
        STALE.append(os.path.relpath(path, ROOT))
        return
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def parse_plan(path):
    plan = {"objects": [], "triggers": [], "entries": [], "fires": [], "details": [], "grid": []}
    section = None
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.rstrip("\n")
            if section == "grid" and line and not line.startswith("["):
                plan["grid"].append(line)
                continue
            line = line.split("#", 1)[0].strip() if section != "grid" else line.strip()
            if not line:
                continue
            if line.startswith("[") and line.endswith("]"):
                section = line[1:-1]
                continue
            words = line.split()
            if section is None:
                plan[words[0]] = " ".join(words[1:])
            elif section == "objects":
                label = words[3] if len(words) > 3 else None
                plan["objects"].append((words[0], float(words[1]), float(words[2]), label))
            elif section == "triggers":
                # either a rectangle in tiles, or "@label [margin]": the footprint of the labelled
                # object grown by a margin in points (10 by default), so that a figure stopped by the
                # object's wall still touches the area
                tid, name, kind = int(words[0]), words[1], words[2]
                if words[3].startswith("@"):
                    area = (words[3][1:], float(words[4]) if len(words) > 4 else 10.0)
                else:
                    area = tuple(float(v) for v in words[3:7])
                plan["triggers"].append((tid, name, kind, area))
            elif section == "entries":
                plan["entries"].append((int(words[0]), float(words[1]), float(words[2]), words[3]))
            elif section == "fires":
                plan["fires"].append((float(words[0]), float(words[1])))
            elif section == "details":
                plan["details"].append((words[0], float(words[1])))
            else:
                sys.exit(f"{path}: unknown section [{section}]")
    width = max(len(r) for r in plan["grid"])
    plan["grid"] = [r.ljust(width, r[-1] if r else ".") for r in plan["grid"]]
    return plan


def structure_piece(grid, x, y, kind):
    h, w = len(grid), len(grid[0])

    def same(dx, dy):
        nx, ny = x + dx, y + dy
        return 0 <= nx < w and 0 <= ny < h and grid[ny][nx] == grid[y][x]

    if kind == "fence":
        if same(-1, 0) or same(1, 0):
            return "fence_h"
        return "fence_v" if same(0, -1) or same(0, 1) else "fence_post"
    if kind == "palisade":
        return "palisade_base" if same(-1, 0) or same(1, 0) or not (same(0, -1) or same(0, 1)) else "palisade_side"
    if kind == "cliff":
        if not same(0, -1):
            return "cliff_top"
        if not same(0, 1):
            return "cliff_base"
        if not same(-1, 0):
            return "cliff_left"
        return "cliff_right" if not same(1, 0) else "cliff_face"
    if kind == "stairs":
        return "stairs_top" if not same(0, -1) else "stairs_base" if not same(0, 1) else "stairs"
    if kind == "bridge_ns":
        return "bridge_l" if not same(-1, 0) else "bridge_r" if not same(1, 0) else "bridge_m"
    if kind == "bridge_ew":
        return "bridge_t" if not same(0, -1) else "bridge_b" if not same(0, 1) else "bridge_c"
    if kind == "rug":
        return "rug_l" if not same(-1, 0) else "rug_r" if not same(1, 0) else "rug_m"
    return kind


def merge_rects(solid):
    """Greedy cover of the solid cells with rectangles (rows first, then grown downwards)."""
    h, w = len(solid), len(solid[0])
    used = [[False] * w for _ in range(h)]
    rects = []
    for y in range(h):
        x = 0
        while x < w:
            if not solid[y][x] or used[y][x]:
                x += 1
                continue
            x1 = x
            while x1 < w and solid[y][x1] and not used[y][x1]:
                x1 += 1
            y1 = y + 1
            while y1 < h and all(solid[y1][i] and not used[y1][i] for i in range(x, x1)):
                y1 += 1
            for j in range(y, y1):
                for i in range(x, x1):
                    used[j][i] = True
            rects.append((x, y, x1 - x, y1 - y))
            x = x1
    return rects


def csv(rows):
    return "\n" + ",\n".join(",".join(str(v) for v in r) for r in rows) + "\n"


def build(plan_path, sheets):
    plan = parse_plan(plan_path)
    name = plan["map"]
    grid = plan["grid"]
    h, w = len(grid), len(grid[0])
    base = plan.get("base", "grass")
    rng = random.Random(zlib.crc32(name.encode()))

    # ground per cell: the plan's ground, or the ground beneath a structure, or the base
    ground = [[base] * w for _ in range(h)]
    solid = [[False] * w for _ in range(h)]
    struct = [[0] * w for _ in range(h)]
    struct_top = [[0] * w for _ in range(h)]
    for y, row in enumerate(grid):
        for x, ch in enumerate(row):
            if ch in GROUNDS:
                ground[y][x] = GROUNDS[ch]
                solid[y][x] = GROUNDS[ch] in LIQUIDS
            elif ch in STRUCTURES:
                kind, beneath, is_solid = STRUCTURES[ch]
                ground[y][x] = beneath or base
                solid[y][x] = is_solid
                piece = structure_piece(grid, x, y, kind)
                struct[y][x] = gid(sheets, "structures", piece)
                if piece == "palisade_base" and y > 0:
                    struct_top[y - 1][x] = gid(sheets, "structures", "palisade_top")
            else:
                sys.exit(f"{plan_path}: unknown character '{ch}' at column {x}, row {y}")

    layers = []
    base_rows = [[ground_gid(sheets, base, 15) if rng.random() > 0.45 else ground_gid(sheets, base, 0)
                  for _ in range(w)] for _ in range(h)]
    layers.append(("ground", base_rows))
    for terrain in LAYER_ORDER:
        if terrain == base or not any(terrain in r for r in ground):
            continue
        rows = [[0] * w for _ in range(h)]
        for y in range(h):
            for x in range(w):
                mask = 0
                # a corner is covered when any of the four cells around it has this ground
                for bit, (cx, cy) in ((1, (x, y)), (2, (x + 1, y)), (4, (x, y + 1)), (8, (x + 1, y + 1))):
                    if any(0 <= cx + dx < w and 0 <= cy + dy < h and ground[cy + dy][cx + dx] == terrain
                           for dx in (-1, 0) for dy in (-1, 0)):
                        mask |= bit
                if mask:
                    rows[y][x] = ground_gid(sheets, terrain, mask)
        layers.append((f"ground_{terrain}", rows))

    details = [[0] * w for _ in range(h)]
    for detail, density in plan["details"]:
        for y in range(h):
            for x in range(w):
                if ground[y][x] == base and not struct[y][x] and not details[y][x] and rng.random() < density:
                    details[y][x] = gid(sheets, "structures", detail)
    layers += [("details", details), ("structures", struct), ("structures_top", struct_top)]

    next_id = [WALL_IDS]

    def new_id():
        next_id[0] += 1
        return next_id[0] - 1

    pw, ph = w * TILE, h * TILE
    objects, walls, labelled = [], [], {}
    for kind, col, row, label in plan["objects"]:
        sheet = next((s for s in OBJECT_SHEETS if kind in sheets[s]["names"]), None)
        if sheet is None:
            sys.exit(f"{plan_path}: no picture for the object '{kind}'")
        cw, ch = sheets[sheet]["cell"]
        cx, bottom = (col + 0.5) * TILE, (row + 1) * TILE
        # figures are drawn at their middle, 21 points above their feet: the sort line lies that
        # far (and a little more) above the object's base
        z = -int(ph - bottom + 24)
        objects.append((new_id(), kind, gid(sheets, sheet, kind), cx - cw / 2, bottom, cw, ch, z))
        parts = [(cx + dx - fw / 2, bottom - fd, fw, fd) for dx, fw, fd in FOOTPRINTS[kind] if fd]
        walls += parts
        if label:
            x0, y0 = min(p[0] for p in parts), min(p[1] for p in parts)
            labelled[label] = (x0, y0, max(p[0] + p[2] for p in parts) - x0, max(p[1] + p[3] for p in parts) - y0)
    for x, y, rw, rh in merge_rects(solid):
        walls.append((x * TILE, y * TILE, rw * TILE, rh * TILE))
    for x, y, rw, rh in ((-TILE, -TILE, pw + 2 * TILE, TILE), (-TILE, ph, pw + 2 * TILE, TILE),
                         (-TILE, 0, TILE, ph), (pw, 0, TILE, ph)):
        walls.append((x, y, rw, rh))

    out = [f'<?xml version="1.0" encoding="UTF-8"?>',
           f'<map version="1.8" tiledversion="1.8.2" orientation="orthogonal" renderorder="right-down" '
           f'width="{w}" height="{h}" tilewidth="{TILE}" tileheight="{TILE}" infinite="0" '
           f'nextlayerid="{len(layers) + 5}" nextobjectid="@NEXT@">',
           ' <properties>',
           f'  <property name="title" value={quoteattr(plan.get("title", name))}/>',
           ' </properties>']
    for s in SHEETS:
        out.append(f' <tileset firstgid="{sheets[s]["firstgid"]}" source="{s}.tsx"/>')
    layer_id = 1
    for lname, rows in layers:
        out.append(f' <layer id="{layer_id}" name="{lname}" width="{w}" height="{h}">')
        out.append(f'  <data encoding="csv">{csv(rows)}</data>')
        out.append(' </layer>')
        layer_id += 1

    def group(gname, items):
        nonlocal layer_id
        out.append(f' <objectgroup id="{layer_id}" name="{gname}">')
        out.extend(items)
        out.append(' </objectgroup>')
        layer_id += 1

    group("objects", [f'  <object id="{oid}" name="{kind}" gid="{g}" x="{x:g}" y="{y:g}" width="{cw}" height="{ch}">'
                      f'<properties><property name="zOrder" type="int" value="{z}"/></properties></object>'
                      for oid, kind, g, x, y, cw, ch, z in objects])
    group("particle", [f'  <object id="{new_id()}" type="Fire" x="{(fx + 0.5) * TILE - 16:g}" '
                       f'y="{(fy + 0.5) * TILE - 16:g}" width="32" height="32"/>' for fx, fy in plan["fires"]])
    items = []
    seen = set()
    for tid, tname, kind, area in plan["triggers"]:
        if tid >= WALL_IDS or tid in seen:
            sys.exit(f"{plan_path}: trigger id {tid} is repeated or not below {WALL_IDS}")
        seen.add(tid)
        if len(area) == 2:
            if area[0] not in labelled:
                sys.exit(f"{plan_path}: trigger {tid} names no labelled object '{area[0]}'")
            (x, y, tw, th), m = labelled[area[0]], area[1]
            x, y, tw, th = x - m, y - m, tw + 2 * m, th + 2 * m
        else:
            x, y, tw, th = (v * TILE for v in area)
        items.append(f'  <object id="{tid}" name="{tname}" type="{kind}" x="{round(x):d}" y="{round(y):d}" '
                     f'width="{round(tw):d}" height="{round(th):d}"/>')
    for eid, x, y, d in plan["entries"]:
        # the foot circle (radius 15) centred in the middle of the tile
        items.append(f'  <object id="{new_id()}" name="entry_{eid}" type="InitPosition" '
                     f'x="{(x + 0.5) * TILE - 15:g}" y="{(y + 0.5) * TILE - 15:g}" width="30" height="30">'
                     f'<properties><property name="direction" type="int" value="{DIRECTIONS[d]}"/>'
                     f'<property name="id" type="int" value="{eid}"/></properties></object>')
    for x, y, rw, rh in walls:
        items.append(f'  <object id="{new_id()}" name="wall" x="{x:g}" y="{y:g}" width="{rw:g}" height="{rh:g}"/>')
    group("collision", items)
    group("border", [f'  <object id="{new_id()}" name="camera" x="0" y="0" width="{pw}" height="{ph}"/>'])
    out.append('</map>')
    text = "\n".join(out) + "\n"
    text = text.replace("@NEXT@", str(next_id[0]))
    write(os.path.join(OUT, f"{name}.tmx"), text)
    return name


def main():
    sheets = load_sheets()
    write_tilesets(sheets)
    plans = sorted(p for p in os.listdir(PLANS) if p.endswith(".txt"))
    for p in plans:
        name = build(os.path.join(PLANS, p), sheets)
        if not CHECK:
            print("make_maps:", name)
    if STALE:
        sys.exit("make_maps: not made from the current plans: " + ", ".join(STALE))


if __name__ == "__main__":
    main()
