#!/usr/bin/env python3
"""A quick Monte Carlo of the chapter-one battles, by the game's combat formulas (turn queue by
action time and speed, hit, dodge, critical, defence, damage spread, AP gain, heals, the twin
bosses' logic and the survivor's rage). It reads the generated data, so it checks the shipped
numbers. It leaves out what these battles do not need (most buffs, pets' rarer skills); the full
combat simulator replaces it once the combat engine exists.

Run from the repository root: scripts/content/simulate.py [battles per case]
"""
import json
import math
import os
import random
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CFG = os.path.join(ROOT, "data", "config")
items = json.load(open(os.path.join(CFG, "item.dat"), encoding="utf-8"))
roles = {r["id"]: r for r in json.load(open(os.path.join(CFG, "role.dat"), encoding="utf-8"))}
enemies = {r["id"]: r for r in json.load(open(os.path.join(CFG, "enemy.dat"), encoding="utf-8"))}


def basic(L):
    return {"MaxHP": int(1.2 * L * L + 99), "MaxMP": int(1.1 * L * L + 79), "PhysicalAttack": int(0.15 * L * L + 10),
            "PhysicalDefense": int(0.2 * L * L + 2), "MagicAttack": int(0.15 * L * L + 2),
            "MagicDefense": int(0.2 * L * L + 1), "Speed": int(0.1 * L * L + 2), "Crit": 0, "Dodge": 0, "APGain": 7}


class Unit:
    def __init__(self, name, attrs, side, skills=None, rid=0):
        self.name, self.side, self.rid = name, side, rid
        self.a = dict(attrs)
        self.base = dict(attrs)
        self.a.setdefault("HP", self.a["MaxHP"])
        self.a.setdefault("MP", self.a.get("MaxMP", 0))
        self.a["AP"] = 0
        self.skills = skills or {}
        self.buffs = {}  # id -> remaining rounds

    def alive(self):
        return self.a["HP"] > 0


def hero(hid, L, equip, talents=None):
    attrs = basic(L)
    for iid in equip:
        for k, v in items[str(iid)]["attributes"].items():
            if k != "Level":
                attrs[k] = attrs.get(k, 0) + v + max(1, int(v * 0 * 0.1))
    for k, v in (talents or {}).items():
        attrs[k] = attrs.get(k, 0) + v
    skills = {s["id"]: s for s in roles[hid]["skills"]}
    return Unit(roles[hid]["name"], attrs, 0, skills, hid)


def enemy(eid):
    e = enemies[eid]
    return Unit(e["name"], e["attributes"], 1, {s["id"]: s for s in e["skills"]}, eid)


def first_effect(skill, level=1):
    lv = skill["list"][level - 1]
    return lv, (lv.get("effects") or [{}])[0].get("factors", {})


def value(factors, src):
    return sum(f if k == "Constant" else src.a.get(k, 0) * f for k, f in factors.items())


def strike(actor, target, factors, magic, dodge=True):
    if dodge and random.randint(0, 999) < target.a.get("Dodge", 0):
        return 0
    base = value(factors, actor)
    if random.randint(0, 999) < actor.a.get("Crit", 0):
        base *= 1.5
    d = target.a["MagicDefense" if magic else "PhysicalDefense"]
    base *= 1 - math.sqrt(d) / 100
    x = abs(base + base * target.a.get("DamageTakenPercent", 0) / 100)
    dmg = max(1, random.randint(int(x * 0.9), int(x * 1.1)))
    target.a["HP"] = max(0, target.a["HP"] - dmg)
    target.a["AP"] = min(100, target.a["AP"] + int(target.a.get("APGain", 0) * 0.6))
    return dmg


def battle(party, foes, potions=0, boss_index=1):
    units = party + foes
    queue = [[u, random.randint(1800, 2300)] for u in units]
    rounds = 0

    def ticks(e):
        return e[1] // (e[0].a["Speed"] + 20)

    while any(u.alive() for u in party) and any(u.alive() for u in foes):
        rounds += 1
        if rounds > 400:
            return False
        queue = [e for e in queue if e[0].alive()]
        queue.sort(key=lambda e: (ticks(e), e[1]))
        front = queue[0]
        n = ticks(front)
        for e in queue:
            e[1] -= n * (e[0].a["Speed"] + 20)
        u = front[0]
        for bid in list(u.buffs):
            u.buffs[bid] -= 1
            if u.buffs[bid] <= 0:
                del u.buffs[bid]
                if bid == 69003:
                    u.a["PhysicalAttack"] -= int(u.base["PhysicalAttack"] * 0.3)
        cost = act(u, party, foes, potions_left=potions)
        if cost < 0:
            potions -= 1
            cost = 2000
        front[1] += cost
        # The twin bosses: the last one standing rages.
        living = [f for f in foes if f.alive()]
        if boss_index == 1 and len(living) == 1 and 100010 not in living[0].buffs:
            living[0].buffs[100010] = 10 ** 9
            living[0].a["PhysicalAttack"] += int(living[0].base["PhysicalAttack"] * 0.5)
    return any(u.alive() for u in party)


def act(u, party, foes, potions_left):
    allies = party if u.side == 0 else foes
    opponents = [f for f in (foes if u.side == 0 else party) if f.alive()]
    living_allies = [a for a in allies if a.alive()]
    if u.side == 0:
        weakest = min(living_allies, key=lambda a: a.a["HP"] / a.a["MaxHP"])
        if potions_left > 0 and weakest.a["HP"] < weakest.a["MaxHP"] * 0.35:
            weakest.a["HP"] = min(weakest.a["MaxHP"], weakest.a["HP"] + 400)
            return -1
        heal = u.skills.get(2201)
        if heal and weakest.a["HP"] < weakest.a["MaxHP"] * 0.55 and u.a["MP"] >= 40:
            lv, f = first_effect(heal, 3)
            u.a["MP"] -= lv["consume"]["MP"]
            x = value(f, u)
            weakest.a["HP"] = min(weakest.a["MaxHP"], weakest.a["HP"] + random.randint(int(x * 0.9), int(x * 1.1)))
            return lv["ST"]
        move = u.skills.get(1101) or u.skills.get(2101)
        target = min(opponents, key=lambda o: o.a["HP"])  # focus the weakest
        if move and u.a["AP"] >= 30:
            lv, f = first_effect(move)
            u.a["AP"] -= 30
            if strike(u, target, f, move["type"] == "Magic" or "MagicAttack" in f):
                u.a["AP"] = min(100, u.a["AP"] + u.a["APGain"])
            return lv["ST"]
        if strike(u, target, {"PhysicalAttack": -1}, False):
            u.a["AP"] = min(100, u.a["AP"] + u.a["APGain"])
        return 2000
    # Boss1 logic for the twins, the weighted draw for everyone else.
    cands = []
    if u.rid in (190001, 191002) and 69001 not in u.buffs:
        cands = [u.skills[190003], u.skills[190004]]
    cands += [s for s in u.skills.values() if s["id"] not in (190003, 190004)]
    r = random.randint(0, 99)
    chosen = cands[-1]
    for s in cands:
        if r < s.get("weight", 100):
            chosen = s
            break
        r -= s.get("weight", 100)
    lv, f = first_effect(chosen)
    if chosen["id"] == 190003:
        mates = [a for a in living_allies]
        m = random.choice(mates)
        m.buffs[69001] = 3
        if 69003 not in m.buffs:
            m.a["PhysicalAttack"] += int(m.base["PhysicalAttack"] * 0.3)
        m.buffs[69003] = 3
    elif chosen["id"] == 190004:
        for m in living_allies:
            m.a["HP"] = min(m.a["MaxHP"], m.a["HP"] + int(m.a["MaxHP"] * 0.12))
        random.choice(living_allies).buffs[69001] = 3
    elif chosen["category"] == "Rehabilitate":
        for m in living_allies:
            m.a["HP"] = min(m.a["MaxHP"], m.a["HP"] + int(value(f, u)))
    elif chosen["category"] == "Attack":
        targets = opponents if chosen.get("targetAll") else [random.choice(opponents)]
        magic = "MagicAttack" in f
        for _ in range(lv.get("times", 1)):
            for t in targets:
                if t.alive():
                    strike(u, t, f, magic)
    return lv["ST"]


def hell(unit):
    """The hell-mode bonus set every enemy carries."""
    for k, f in (("MaxHP", 0.5), ("HP", 0.5), ("PhysicalAttack", 0.5), ("Speed", 0.2)):
        unit.a[k] += int(unit.base[k] * f)
    unit.a["DamageTakenPercent"] = -20
    unit.a["Crit"] += 50
    unit.a["Dodge"] += 50
    return unit


def rate(make_party, make_foes, potions, n):
    wins = sum(battle(make_party(), make_foes(), potions) for _ in range(n))
    return 100.0 * wins / n


def level_curve():
    """How chapter one's experience reaches the boss level."""
    missions = json.load(open(os.path.join(CFG, "mission.dat"), encoding="utf-8"))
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


def main():
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 2000
    level_curve()
    twins = lambda: [enemy(190001), enemy(191002)]
    cases = [
        ("10018 黑风双煞, prepared: level 10, level-10 gear, talents, 3 金创药",
         lambda: [hero(1, 10, [10011, 10311, 10511], {"PhysicalAttack": 12}),
                  hero(2, 10, [10111, 10411, 10511], {"MagicAttack": 12})], twins, 3),
        ("10018 黑风双煞, level 10, level-10 gear, no medicine",
         lambda: [hero(1, 10, [10011, 10311]), hero(2, 10, [10111, 10411])], twins, 0),
        ("10018 黑风双煞, level 10, level-10 gear, 1 金创药",
         lambda: [hero(1, 10, [10011, 10311]), hero(2, 10, [10111, 10411])], twins, 1),
        ("10018 黑风双煞, unprepared: level 8, starting gear, no medicine",
         lambda: [hero(1, 8, [10001, 10301]), hero(2, 8, [10102, 10402])], twins, 0),
        ("10018 黑风双煞 in hell mode, prepared at level 10, 3 金创药",
         lambda: [hero(1, 10, [10011, 10311, 10511], {"PhysicalAttack": 12}),
                  hero(2, 10, [10111, 10411, 10511], {"MagicAttack": 12})], lambda: [hell(e) for e in twins()], 3),
        ("10018 黑风双煞 in hell mode, level 12, level-10 gear, talents, 6 金创药",
         lambda: [hero(1, 12, [10011, 10311, 10511], {"PhysicalAttack": 16}),
                  hero(2, 12, [10111, 10411, 10511], {"MagicAttack": 16})], lambda: [hell(e) for e in twins()], 6),
        ("10004 山贼 x2, level 4 hero alone, starting gear",
         lambda: [hero(1, 4, [10001, 10301])], lambda: [enemy(110004), enemy(110004)], 0),
        ("10011 夜袭 (头目 + 山贼 x2), level 7 pair, level-5 gear, 2 金创药",
         lambda: [hero(1, 7, [10002, 10302]), hero(2, 7, [10102, 10402])],
         lambda: [enemy(110005), enemy(110004), enemy(110004)], 2),
        ("10017 寨门之战 (刀手 x2, 弓手, 巫医), level 9 pair, level-5 gear, 3 金创药",
         lambda: [hero(1, 9, [10002, 10302]), hero(2, 9, [10102, 10402])],
         lambda: [enemy(110007), enemy(110007), enemy(110008), enemy(110009)], 3),
    ]
    for name, party, foes, potions in cases:
        print("%-70s %5.1f%%" % (name, rate(party, foes, potions, n)))


if __name__ == "__main__":
    main()
