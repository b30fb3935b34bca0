#!/usr/bin/env python3
"""Win rates of chapter one's, two's and five's battles, the tower floors and the later bosses, fought by the game's
own combat engine.

Each case is a party (a saved game as the game writes it) and a battle step; lodestar-sim fights
it over the shipped data for many seeds with the careful player (heals below 40 % HP with a
healing skill, else the best medicine, otherwise the strongest attack), or for the unprepared
cases with plain attacks only. Prints a Markdown table.

Run from the repository root after a build:
    scripts/content/winrates.py [--sim build/rel/lodestar-sim] [--runs 200] [--only PREFIX]
    scripts/content/winrates.py --trace N [--seed S]     (one battle of case N, action by action)
"""
import argparse
import glob
import json
import math
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CFG = os.path.join(ROOT, "data", "config")
tower = json.load(open(os.path.join(CFG, "tower.dat"), encoding="utf-8"))
enemies = {e["id"]: e for e in json.load(open(os.path.join(CFG, "enemy.dat"), encoding="utf-8"))}
roles = {r["id"]: r for r in json.load(open(os.path.join(CFG, "role.dat"), encoding="utf-8"))}
missions = json.load(open(os.path.join(CFG, "mission.dat"), encoding="utf-8"))

START_GEAR = {1: [10001, 10301], 2: [10102, 10402], 3: [10221, 10321, 10521]}
# Weapon, clothes (by hero), shoes: kinds 0-2 weapons, 3 men's and 4 women's clothes, 5 shoes.
GEAR_KINDS = {1: (0, 3, 5), 2: (1, 4, 5), 3: (2, 3, 5)}
# Acupoint levels that open a move's levels (plus 2 for each later move); taken as the hero's level.
MOVE_STEPS = [1, 6, 12, 20, 30]


def gear(hero, level):
    """One piece of each kind at the highest equipment level (10b or 10b + 5) the hero may wear."""
    b = min(6, level // 10)
    n = 2 if level % 10 >= 5 else 1
    return [10000 + 100 * k + 10 * b + n for k in GEAR_KINDS[hero]]


def moves(hero, level, count):
    """The hero's first `count` moves at the level their acupoints allow by `level`."""
    out = []
    for j in range(count):
        lv = sum(1 for t in MOVE_STEPS if t + 2 * j <= level)
        if lv:
            out.append((1000 * hero + 100 + j + 1, lv))
    return out


def hero(hid, level, equipment, skills):
    return {"id": hid, "attributes": {"Level": level, "HP": 10 ** 6, "MP": 10 ** 6, "AP": 0},
            "skills": [{"id": s, "level": l} for s, l in skills],
            "equipments": [{"id": e, "characterId": hid} for e in equipment] + [{}] * (5 - len(equipment)),
            "inTeam": 1}


def pet(pid, level):
    """A pet at `level` with every skill learnt by then, all switched on."""
    learnt = [s["id"] for s in roles[pid]["skills"] if s["list"][0].get("levelRequirement", 0) <= level]
    return {"id": pid, "attributes": {"Level": level}, "skills": [{"id": s, "inUse": 1} for s in learnt],
            "inWar": 1}


def game(heroes, package=(), pets=(), mode=0, blood_moon=False):
    """A saved game of those heroes; with `blood_moon` the blood moon has risen (20022 done), so
    enemies carry 血月之力 unless a pet among `pets` is one of the divine beasts (13-15)."""
    return {"roles": heroes, "pets": [pet(p, l) for p, l in pets],
            "package": [{"id": i, "amount": n} for i, n in package], "money": 0, "mode": mode,
            "mission": {"20022": 3} if blood_moon else {}}


def battle(ids, boss_index=0):
    return {"enemy": [{"id": e, "position": i} for i, e in enumerate(ids)], "canEscape": 0,
            "bossIndex": boss_index}


def pair(level, equip, extra2=(), package=(), pets=((11, 3),), mode=0, moves1=1):
    """Heroes 1 and 2 at one level, with the given gear ("start", "shop") and package."""
    g1, g2 = (START_GEAR[1], START_GEAR[2]) if equip == "start" else (gear(1, level), gear(2, level))
    return game([hero(1, level, g1, moves(1, level, moves1)),
                 hero(2, level, g2, moves(2, level, moves1) + list(extra2))], package, pets, mode)


TWINS = battle([190001, 191002], boss_index=1)
CASES = [
    # The first battle: 柳含烟 (level 5) joins hero 1, who has met no enemy yet, for the fight.
    ("10004 山贼 ×2", "hero 1 level 1 and 柳含烟 level 5, starting gear, 5 止血散",
     game([hero(1, 1, START_GEAR[1], [(1101, 1)]), hero(2, 5, START_GEAR[2], [(2101, 1)])], [(30001, 5)]),
     battle([110004, 110004])),
    ("10010 狼王", "pair level 6, level-5 gear, 3 止血散",
     pair(6, "shop", package=[(30001, 3)]), battle([110006])),
    ("10011 夜袭 1 (山贼 ×3)", "pair level 7, level-5 gear, 2 金创药",
     pair(7, "shop", package=[(30002, 2)]), battle([110004, 110004, 110004])),
    ("10011 夜袭 2 (头目 + 山贼 ×2)", "pair level 7, level-5 gear, 2 金创药",
     pair(7, "shop", package=[(30002, 2)]), battle([110005, 110004, 110004])),
    ("10012 刀手 ×2", "pair level 8, level-5 gear, 2 金创药",
     pair(8, "shop", package=[(30002, 2)]), battle([110007, 110007])),
    ("10013 狼王 + 灰狼 ×2", "pair level 8, level-5 gear, 2 金创药",
     pair(8, "shop", package=[(30002, 2)]), battle([110006, 110001, 110001])),
    ("89121 林中伏击 (山贼 ×2 + 刀手)", "pair level 8, level-5 gear, 2 金创药",
     pair(8, "shop", package=[(30002, 2)]), battle([110004, 110007, 110004])),
    ("10017 寨门之战", "pair level 9, level-5 gear, 3 金创药",
     pair(9, "shop", package=[(30002, 3)]), battle([110007, 110007, 110008, 110009])),
    ("10018 黑风双煞", "prepared: pair level 10, level-10 gear, 回春曲, 3 金创药",
     pair(10, "shop", [(2201, 1)], [(30002, 3)], pets=((11, 5),)), TWINS),
    ("10018 黑风双煞", "level 10, level-10 gear, 回春曲, no medicine",
     pair(10, "shop", [(2201, 1)], pets=((11, 5),)), TWINS),
    ("10018 黑风双煞", "unprepared: pair level 8, starting gear, no 回春曲, 5 止血散",
     pair(8, "start", package=[(30001, 5)]), TWINS),
    ("10018 黑风双煞 (hell)", "pair level 14, level-10 gear, 回春曲, 6 金创药",
     pair(14, "shop", [(2201, 1)], [(30002, 6)], pets=((11, 5),), mode=1), TWINS),
    ("10018 黑风双煞 (hell)", "pair level 16, level-15 gear, 回春曲 2, 6 金创药",
     pair(16, "shop", [(2201, 2)], [(30002, 6)], pets=((11, 5),), mode=1), TWINS),
    ("10018 黑风双煞 (hell)", "pair level 10, level-10 gear, 回春曲, 3 金创药",
     pair(10, "shop", [(2201, 1)], [(30002, 3)], pets=((11, 5),), mode=1), TWINS),
    ("10019 黑风老祖 (hell)", "pair level 14, level-10 gear, 回春曲, 6 金创药",
     pair(14, "shop", [(2201, 1)], [(30002, 6)], pets=((11, 5),), mode=1), battle([192001])),
    ("10019 黑风老祖 (hell)", "pair level 14, level-10 gear, 回春曲, no medicine",
     pair(14, "shop", [(2201, 1)], pets=((11, 5),), mode=1), battle([192001])),
    ("10019 黑风老祖 (hell)", "pair level 12, level-10 gear, 回春曲, 3 金创药",
     pair(12, "shop", [(2201, 1)], [(30002, 3)], pets=((11, 5),), mode=1), battle([192001])),
]


def tower_party(level, medicines=5, heroes=None, mode=0, blood_moon=False, pet_id=11):
    """The party a floor or boss is meant for: heroes at that level (hero 3 from level 24), the
    shop's gear of their bracket, the moves their level allows, the healer's magic, medicine of
    the level and one pet."""
    heal = [(2201, min(3, 1 + level // 20)), (2202, 1)] if level >= 20 else [(2201, 2)]
    medicine = 30002 if level < 30 else 30003 if level < 50 else 30004
    members = [hero(1, level, gear(1, level), moves(1, level, 4)),
               hero(2, level, gear(2, level), moves(2, level, 4) + heal)]
    if (heroes or (3 if level >= 24 else 2)) == 3:
        members.append(hero(3, level, gear(3, level), moves(3, level, 4)))
    return game(members, [(medicine, medicines)] if medicines else [], [(pet_id, min(40, level))], mode, blood_moon)


def scene_fights(*names):
    """The fixed (not random) mission fights of the given scenes, by mission id, as the scenes start them."""
    found = {}

    def walk(node):
        if isinstance(node, dict):
            if node.get("type") == "Combat" and node.get("missions") and not node.get("random"):
                found.setdefault(node["missions"][0]["id"],
                                 {k: v for k, v in node.items() if k in ("enemy", "canEscape", "canLose", "bossIndex")})
            for v in node.values():
                walk(v)
        elif isinstance(node, list):
            for v in node:
                walk(v)
    for name in names:
        walk(json.load(open(os.path.join(ROOT, "data", "scenes", name + ".dat"), encoding="utf-8")))
    return found


def fight_name(mission, step):
    """"20007 空船 (蛇蝎女 + 河妖 ×2)": the mission and its enemies, the first one's kind first."""
    kinds = []
    for e in step["enemy"]:
        if e["id"] not in kinds:
            kinds.append(e["id"])
    count = lambda k: sum(1 for e in step["enemy"] if e["id"] == k)
    who = " + ".join(enemies[k]["name"] + (" ×%d" % count(k) if count(k) > 1 else "") for k in kinds)
    return "%d %s (%s)" % (mission, missions[str(mission)]["name"], who)


# Chapter two's fixed fights at the level the story brings the pair to each (docs/story.md), with
# the tower's party of two and three medicines; 20021 is hell mode's alone.
CH2 = scene_fights("jiangnan_town", "jiangnan_marsh", "jiangnan_altar")
for mission, level, mode in [(20002, 14, 0), (20006, 16, 0), (20007, 18, 0), (20011, 20, 0), (20016, 22, 0),
                             (20018, 24, 0), (20021, 24, 1)]:
    CASES.append((fight_name(mission, CH2[mission]), "pair level %d, gear, 3 金创药%s" % (level, ", hell" if mode else ""),
                  tower_party(level, 3, 2, mode), CH2[mission]))
# Chapter two's boss: prepared at level 26, the same pair swinging plain attacks, and a prepared pair
# two levels short of the chapter's end (level 24).
BOSS2 = CH2[20023]
CASES.append((fight_name(20023, BOSS2), "prepared: pair level 26, gear, 5 金创药", tower_party(26, 5, 2), BOSS2))
CASES.append((fight_name(20023, BOSS2), "unprepared: same pair, plain attacks, no medicine",
              tower_party(26, 0, 2), BOSS2, "attack"))
CASES.append((fight_name(20023, BOSS2), "low level: pair level 24, gear, 5 金创药", tower_party(24, 5, 2), BOSS2))

# Chapter two after the blood moon (20022): the marsh's and the isle's encounters a pair meets
# there at the chapter's last level (four enemies is the usual band, five the largest), hell
# mode's 20021 that may still be open, and 白无常 as he would be had the moon risen first; each
# without a divine beast (玄龟 12, every enemy with 血月之力) and with one (火凤 13).
MARSH4, MARSH5 = battle([210001, 210002, 210001, 210004]), battle([210001, 210002, 210004, 210002, 210001])
ISLE4, ISLE5 = battle([210005, 210006, 210005, 210006]), battle([210006, 210005, 210006, 210005, 210006])
for pet_id, beast in [(12, "玄龟"), (13, "火凤, a divine beast")]:
    for name, fight, mode in [("芦苇荡 encounter (水匪 ×2 + 河妖 + 蛇蝎女)", MARSH4, 0),
                              ("芦苇荡 encounter (水匪 ×2 + 河妖 ×2 + 蛇蝎女)", MARSH5, 0),
                              ("血祭坛 encounter (铁扇客 ×2 + 血月教徒 ×2)", ISLE4, 0),
                              ("血祭坛 encounter (铁扇客 ×2 + 血月教徒 ×3)", ISLE5, 0),
                              (fight_name(20021, CH2[20021]) + " (hell)", CH2[20021], 1),
                              (fight_name(20023, BOSS2), BOSS2, 0)]:
        CASES.append(("blood moon: " + name, "pair level 26, gear, 5 金创药, %s%s" % (beast, ", hell" if mode else ""),
                      tower_party(26, 5, 2, mode, blood_moon=True, pet_id=pet_id), fight))


# Chapter three's fixed fights under the blood moon, without a divine beast (玄龟 12 with the party),
# at the level the story brings the party to each: the pair at 26 before 沈孤鸿 joins, then three;
# 30013 is hell mode's alone, for its party a few levels higher. The random encounters' strongest
# groups too (three of the place's toughest kind), since they follow one another between stones.
CH3 = scene_fights("saibei_town", "saibei_steppe", "saibei_camp")
for mission, level, count, mode in [(30003, 26, 2, 0), (30006, 28, 3, 0), (30009, 32, 3, 0), (30010, 34, 3, 0),
                                    (30013, 31, 3, 1)]:
    CASES.append((fight_name(mission, CH3[mission]), "%s level %d, gear, 3 medicines, blood moon%s" % (
        "pair" if count == 2 else "three", level, ", hell" if mode else ""),
        tower_party(level, 3, count, mode, blood_moon=True, pet_id=12), CH3[mission]))
for place, level, count, kind in [("steppe", 26, 2, 310002), ("steppe", 28, 3, 310005), ("camp", 32, 3, 310006),
                                  ("camp", 32, 3, 310004)]:
    CASES.append(("%s encounter (%s ×3)" % (place, enemies[kind]["name"]),
                  "%s level %d, gear, no medicine, blood moon" % ("pair" if count == 2 else "three", level),
                  tower_party(level, 0, count, 0, blood_moon=True, pet_id=12), battle([kind] * 3)))
KHAN = CH3[30014]
for who, level, medicines, pet_id, policy in [("prepared: three level 36, gear, 5 medicines, 玄龟", 36, 5, 12, "careful"),
                                              ("unprepared: same three, plain attacks, no medicine", 36, 0, 12, "attack"),
                                              ("low level: three level 34, gear, 5 medicines, 玄龟", 34, 5, 12, "careful"),
                                              ("with a divine beast: three level 36, 5 medicines, 火凤", 36, 5, 13,
                                               "careful")]:
    CASES.append((fight_name(30014, KHAN), who + ", blood moon",
                  tower_party(level, medicines, 3, 0, blood_moon=True, pet_id=pet_id), KHAN, policy))


# Chapter four's fixed fights under the blood moon, at the level the story brings the three heroes
# to each (docs/story.md), with 玄龟 and three 续骨膏; 40018 is hell mode's alone, for a party a few
# levels above the story's there.
CH4 = scene_fights("miaojiang_village", "miaojiang_jungle", "miaojiang_cave")
for mission, level, mode in [(40003, 36, 0), (40007, 37, 0), (40010, 40, 0), (40012, 41, 0), (40014, 44, 0),
                             (40018, 44, 1)]:
    CASES.append((fight_name(mission, CH4[mission]), "3 heroes level %d, gear, 3 续骨膏, 玄龟%s" %
                  (level, ", hell" if mode else ""), tower_party(level, 3, 3, mode, True, 12), CH4[mission]))
# The boss at the chapter's last level: prepared, plain attacks without medicine, two levels short,
# and the easier path with a divine beast (火凤), whom the blood moon does not touch.
BOSS4 = CH4[40015]
for who, party, policy in [
        ("prepared: 3 heroes level 46, gear, 5 续骨膏, 玄龟", tower_party(46, 5, 3, 0, True, 12), "careful"),
        ("unprepared: same party, plain attacks, no medicine", tower_party(46, 0, 3, 0, True, 12), "attack"),
        ("low level: 3 heroes level 44, gear, 5 续骨膏, 玄龟", tower_party(44, 5, 3, 0, True, 12), "careful"),
        ("with a divine beast: level 46, 5 续骨膏, 火凤", tower_party(46, 5, 3, 0, True, 13), "careful")]:
    CASES.append((fight_name(40015, BOSS4), who, party, BOSS4, policy))
# Random encounters (a party of three meets four to six): a band of five of each map at the level the
# party enters it with; one after another with the life carried over is the play-through's business.
for name, ids, level in [("jungle band (巨蟒 + 苗寨武士 + 蛊师 + 瘴气鬼 ×2)", [410002, 410001, 410003, 410004, 410002], 37),
                         ("cave band (毒娘子 + 尸傀 ×2 + 蛊师 ×2)", [410001, 410005, 410006, 410005, 410001], 41)]:
    CASES.append((name, "3 heroes level %d, gear, no medicine, 玄龟" % level, tower_party(level, 0, 3, 0, True, 12),
                  battle(ids)))


# Chapter five's fixed fights under the blood moon, by the party of three with 玄龟 and no divine beast,
# at the level the story brings it to each (docs/story.md), with three medicines; 50013 is hell mode's
# alone, fought by hell mode's party at the chapter's last level.
CH5 = scene_fights("kunlun_foot", "kunlun_path", "kunlun_sect")
for mission, level, mode in [(50002, 46, 0), (50006, 47, 0), (50005, 48, 0), (50007, 50, 0), (50008, 52, 0),
                             (50010, 54, 0), (50011, 55, 0), (50013, 56, 1)]:
    CASES.append((fight_name(mission, CH5[mission]), "3 heroes level %d, 玄龟, gear, 3 medicines%s" %
                  (level, ", hell" if mode else ""), tower_party(level, 3, 3, mode, True, 12), CH5[mission]))
# The boss at the chapter's last level: prepared, plain attacks without medicine, two levels short,
# and the easier path of a divine beast (火凤, which keeps the blood moon off the enemies).
BOSS5 = CH5[50014]
for who, party, *policy in [
        ("prepared: 3 heroes level 56, 玄龟, gear, 5 medicines", tower_party(56, 5, 3, 0, True, 12)),
        ("unprepared: same party, plain attacks, no medicine", tower_party(56, 0, 3, 0, True, 12), "attack"),
        ("low level: 3 heroes level 54, 玄龟, gear, 5 medicines", tower_party(54, 5, 3, 0, True, 12)),
        ("with a divine beast: level 56, 火凤, gear, 5 medicines", tower_party(56, 5, 3, 0, True, 13)),
        ("hell: 3 heroes level 64, 玄龟, gear, 5 medicines", tower_party(64, 5, 3, 1, True, 12))]:
    CASES.append((fight_name(50014, BOSS5), who, party, BOSS5, *policy))


# Chapter six under the blood moon, three heroes without a divine beast (玄龟), as docs/story.md
# balances chapters three to six: the fixed fights at the story's level with three medicines, 厉天行
# at 66 prepared, with plain attacks and no medicine, two levels short, and with a divine beast;
# hell mode's 天魔 (after 厉天行, at once) for its party at 70.
CH6 = scene_fights("zongtan_gate", "zongtan_tianchi", "zongtan_hall")
for mission, level in [(60002, 56), (60004, 58), (60006, 60), (60008, 62), (60010, 64), (60011, 65)]:
    CASES.append((fight_name(mission, CH6[mission]), "3 heroes level %d, gear, 3 大还丹, blood moon, 玄龟" % level,
                  tower_party(level, 3, 3, blood_moon=True, pet_id=12), CH6[mission]))
BOSS6, DEMON = CH6[60012], CH6[60013]
for who, party, *policy in [
        ("prepared: 3 heroes level 66, gear, 5 大还丹, blood moon, 玄龟", tower_party(66, 5, 3, blood_moon=True, pet_id=12)),
        ("unprepared: same party, plain attacks, no medicine", tower_party(66, 0, 3, blood_moon=True, pet_id=12),
         "attack"),
        ("low level: 3 heroes level 64, gear, 5 大还丹, blood moon, 玄龟", tower_party(64, 5, 3, blood_moon=True, pet_id=12)),
        ("with a divine beast: level 66, 5 大还丹, 火凤", tower_party(66, 5, 3, blood_moon=True, pet_id=13))]:
    CASES.append((fight_name(60012, BOSS6), who, party, BOSS6, *policy))


def hell_party(level, medicines, pet_id=12):
    """Hell mode's party at the raised cap: the top gear there is, of level 65."""
    party = tower_party(level, medicines, 3, 1, True, pet_id)
    for member in party["roles"]:
        member["equipments"] = [{"id": e, "characterId": member["id"]} for e in gear(member["id"], 65)] + [{}] * 2
    return party


for who, party, *policy in [
        ("hell: 3 heroes level 70, level-65 gear, 5 大还丹, blood moon, 玄龟", hell_party(70, 5)),
        ("hell: same party, plain attacks, no medicine", hell_party(70, 0), "attack"),
        ("hell: 3 heroes level 67, level-65 gear, 5 大还丹, blood moon, 玄龟", hell_party(67, 5))]:
    CASES.append((fight_name(60013, DEMON), who, party, DEMON, *policy))
for who, party in [
        ("hell: 3 heroes level 70, level-65 gear, 5 大还丹, blood moon, 玄龟", hell_party(70, 5)),
        ("hell: 3 heroes level 67, level-65 gear, 5 大还丹, blood moon, 玄龟", hell_party(67, 5)),
        ("hell: level 70, level-65 gear, 5 大还丹, with a divine beast (火凤)", hell_party(70, 5, 13))]:
    CASES.append((fight_name(60012, BOSS6) + " (hell)", who, party, BOSS6))
CASES.append((fight_name(60013, DEMON), "hell: level 70, level-65 gear, 5 大还丹, with a divine beast (火凤)",
              hell_party(70, 5, 13), DEMON))


for f in tower:
    lead = max(f["combat"]["enemy"], key=lambda e: enemies[e["id"]]["attributes"]["MaxHP"])
    level = enemies[lead["id"]]["attributes"]["Level"]
    CASES.append(("tower floor %d" % f["floor"], "party at level %d (%d heroes), gear, 5 medicines" %
                  (level, 3 if level >= 24 else 2), tower_party(level), dict(f["combat"], towerFloor=f["floor"])))
    CASES.append(("tower floor %d" % f["floor"], "party 5 levels lower", tower_party(level - 5),
                  dict(f["combat"], towerFloor=f["floor"])))


def level_curve():
    """How chapter one's experience reaches the boss level (the battle rewards are the engine's)."""
    max_exp = lambda L: int(2.7485 * L * L + 28.68 * L + 47.8)
    need = sum(max_exp(L) for L in range(1, 10))
    before_boss = [m for k, m in missions.items() if 10001 <= int(k) <= 10017]
    main = sum(m["reward"].get("exp", 0) for m in before_boss if m["isMain"])
    side = sum(m["reward"].get("exp", 0) for m in before_boss if not m["isMain"])
    # A typical battle: the band's middle enemy, 2.5 of them, shared by a party of two.
    per_battle = 2.5 * enemies[110004]["exp"] / 2
    print("level 1 -> 10 needs %d exp; missions before the boss give %d (main) + %d (side);" % (need, main, side))
    print("the rest is about %d battles of 2.5 level-5 enemies shared by two heroes" %
          math.ceil((need - main - side) / per_battle))
    print()


def find_sim():
    """The newest built simulator, an optimised build before the sanitizer one (which is far slower)."""
    found = sorted(glob.glob(os.path.join(ROOT, "build", "*", "lodestar-sim")),
                   key=lambda p: ("/check/" not in p, os.path.getmtime(p)))
    return found[-1] if found else None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--sim", default=find_sim())
    ap.add_argument("--runs", type=int, default=200)
    ap.add_argument("--only", default="", help="only the cases whose battle name starts with this")
    ap.add_argument("--trace", type=int, help="print the log of case N (counted from 0) for --seed")
    ap.add_argument("--seed", type=int, default=1)
    args = ap.parse_args()
    if not args.sim:
        sys.exit("winrates: no lodestar-sim built; give --sim")
    if args.trace is None:
        level_curve()
        print("| Battle | Party | Runs | Win rate (95 % interval) | Mean actions (10th–90th percentile) |")
        print("|---|---|---|---|---|")
    with tempfile.TemporaryDirectory() as tmp:
        for n, (name, who, party, fight, *policy) in enumerate(CASES):
            if not name.startswith(args.only):
                continue
            pf, bf = os.path.join(tmp, "p%d.json" % n), os.path.join(tmp, "b%d.json" % n)
            json.dump(party, open(pf, "w"), ensure_ascii=False)
            json.dump(fight, open(bf, "w"), ensure_ascii=False)
            command = [args.sim, "--data", ROOT, "--party", pf, "--battle", bf, "--policy", policy[0] if policy else "careful",
                       "--seed", str(args.seed)]
            if args.trace is not None:
                if n == args.trace:
                    subprocess.run(command)
                continue
            out = subprocess.run(command + ["--runs", str(args.runs), "--json"], capture_output=True, text=True)
            try:
                r = json.loads(out.stdout)
            except ValueError:
                sys.exit("winrates: %s: %s" % (name, out.stderr.strip() or out.stdout.strip()))
            print("| %s | %s | %d | %.1f %% (%.1f–%.1f) | %.1f (%d–%d) |" % (
                name, who, r["runs"], 100 * r["winRate"], 100 * r["winRateLow"], 100 * r["winRateHigh"],
                r["meanLength"], r["lengthP10"], r["lengthP90"]), flush=True)


if __name__ == "__main__":
    main()
