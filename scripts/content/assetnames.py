#!/usr/bin/env python3
"""Lists every picture and sound the shipped data names (and every one the game's code builds from a
data id) that an asset manifest does not draw, grouped by family.

The names follow docs/content-ids.md ("Picture and sound names taken from data"). The manifest is
the asset generator's list: {"pictures": [{"name", "atlases": [...]}], "sounds": [{"name"}]};
pictures with no atlas are files under the asset root.

Run from the repository root: scripts/content/assetnames.py [MANIFEST] (default
tools/assetgen/manifest.json). Exit status 1 when anything is missing.
"""
import collections
import json
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DATA = os.path.join(ROOT, "data")
ANY = "any atlas"


def load(name):
    return json.load(open(os.path.join(DATA, name), encoding="utf-8"))


def needed():
    """(family, atlas or "" for a file or ANY, name) of everything the data names."""
    need = []
    add = lambda family, atlas, name: name and need.append((family, atlas, name))
    for r in load("config/role.dat") + load("config/enemy.dat"):
        kind = r.get("type")
        add("queue heads (%s)" % kind, "data/images/battle_queue.plist", r.get("combatQueueHeadPath"))
        stance = r.get("fightPrepare") or {}
        for frame in stance.get("list", []):
            add("stance frames (%s)" % kind, stance.get("path", ""), frame)
        add("photos (%s)" % kind, "", r.get("photo"))
        add("big portraits (%s)" % kind, "", r.get("avatarBig"))
        if kind == "Player":
            for k in (1, 2, 3):
                add("hero death frames", "data/images/battle_common.plist", "battle_%d_4_%d.png" % (r["id"], k))
            for s in r.get("skills", []):
                add("combat skill icons", "data/images/skill_icon.plist", "combat_skill_%d.png" % s["id"])
                add("system skill icons", "data/images/skill_icon.plist", "system_skill_%d.png" % s["id"])
                add("system skill icons (small)", "data/images/skill_icon.plist", "system_skill_%d_s.png" % s["id"])
            for t in r.get("talents", []):
                add("talent nodes", "data/images/system_talent.plist", "system_talent_%d.png" % t["id"])
        if kind == "Pet":
            for s in r.get("skills", []):
                add("pet skill icons", ANY, "pet_skill_%d.png" % s["id"])
    for b in load("config/buff.dat"):
        add("buff icons", "data/images/battle_common.plist", b.get("path"))
    for iid, item in load("config/item.dat").items():
        add("item icons", "data/images/itemIcon.plist", item.get("imagePath"))
    for page, offers in load("config/market.dat").items():
        for o in offers:
            add("market icons", ANY, o.get("imagePath"))
    for e in load("config/enchanting.dat"):
        add("enchantment titles", "data/images/affix.plist", "title_affix_%d.png" % e["id"])
    for c in load("config/cg.dat").get("list", []):
        add("picture story", "", c.get("path"))
    for f in load("config/tower.dat"):
        add("music", "sound", f.get("combat", {}).get("music"))
    return need


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "tools", "assetgen", "manifest.json")
    manifest = json.load(open(path, encoding="utf-8"))
    in_atlas = collections.defaultdict(set)
    files, anywhere = set(), set()
    for p in manifest.get("pictures", []):
        anywhere.add(p["name"])
        if not p.get("atlases"):
            files.add(p["name"])
        for a in p.get("atlases", []):
            in_atlas[a].add(p["name"])
    sounds = {s["name"] for s in manifest.get("sounds", [])}

    missing = collections.OrderedDict()
    total = collections.Counter()
    for family, atlas, name in needed():
        total[family] += 1
        if atlas == "sound":
            ok = name in sounds
        elif atlas == ANY:
            ok = name in anywhere
        elif atlas == "":
            ok = name in files
        else:
            ok = name in in_atlas[atlas]
        if not ok:
            where = "" if atlas in ("", ANY, "sound") else " in " + atlas
            if name in anywhere and atlas not in ("", ANY, "sound"):
                where += " (drawn, but in another atlas)"
            missing.setdefault(family, []).append(name + where)
    for family, names in missing.items():
        shown = sorted(set(names), key=lambda n: [int(x) if x.isdigit() else x for x in re.split(r"(\d+)", n)])
        print("%s: %d of %d missing, e.g. %s" % (family, len(shown), total[family], ", ".join(shown[:4])))
    if not missing:
        print("every named picture and sound is in the manifest")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
