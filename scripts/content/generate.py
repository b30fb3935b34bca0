#!/usr/bin/env python3
"""Writes the game's rules data (the files of GENERATED under data/) from the tables and formulas
below, so that balance changes stay one edit. Everything else under data/ (combat and scene
animation scripts, scenes, maps) is written by hand or by its own generator and never touched here;
skills and items only name their combat scripts (data/animations/combat/).

    scripts/content/generate.py [--out DATA_FOLDER]     (default: the repository's data/)
"""
import argparse
import json
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# Every file this generator owns, relative to the data folder.
GENERATED = ["config/buff.dat", "config/role.dat", "config/enemy.dat", "config/item.dat",
             "config/enchanting.dat", "config/enchantAttr.dat", "config/market.dat", "config/mission.dat",
             "config/tower.dat", "config/cg.dat", "default.dat"]


def write(path, value):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(value, f, ensure_ascii=False, indent=1)
        f.write("\n")


# ---------------------------------------------------------------------------------------------
# Hero growth (the game's fixed formulas), used to size everything else.

def max_exp(level):
    return int(2.7485 * level * level + 28.68 * level + 47.8)


def hero_basic(level):
    return {
        "MaxHP": int(1.2 * level * level + 99), "MaxMP": int(1.1 * level * level + 79),
        "PhysicalAttack": int(0.15 * level * level + 10), "PhysicalDefense": int(0.2 * level * level + 2),
        "MagicAttack": int(0.15 * level * level + 2), "MagicDefense": int(0.2 * level * level + 1),
        "Speed": int(0.1 * level * level + 2),
    }


# ---------------------------------------------------------------------------------------------
# Buffs.

buffs = []


def buff(id, name, flag, times=-1, modes=(), effects=None, can_immunity=1, can_remove=1):
    b = {"id": id, "name": name, "flag": flag, "times": times, "canImmunity": can_immunity,
         "canRemove": can_remove, "path": "buff_%d.png" % id, "exeModes": list(modes)}
    if effects is not None:
        b["effects"] = effects
    buffs.append(b)


def eff(factors, target, from_target=0):
    return {"factors": factors, "targetAttribute": target, "fromTarget": from_target}


buff(10001, "阵亡", "Death", can_immunity=0)
# Skill and item buffs; values read from the bearer (fromTarget) so they scale with who wears them.
buff(11001, "虎威", "PhysicalAttack", 3, ["Round"], [eff({"PhysicalAttack": 0.25}, "PhysicalAttack", 1)], 0)
buff(11002, "灵台清明", "MagicAttack", 3, ["Round"], [eff({"MagicAttack": 0.25}, "MagicAttack", 1)], 0)
buff(11003, "金刚护体", "AllDefense", 3, ["Round"],
     [eff({"PhysicalDefense": 0.4}, "PhysicalDefense", 1), eff({}, "MagicDefense", 1)], 0)
buff(11004, "疾风", "Speed", 3, ["Round"], [eff({"Speed": 0.3}, "Speed", 1)], 0)
buff(11005, "回春", "Status", 3, ["Round"], [eff({"MaxHP": 0.08}, "HP", 1)], 0)
buff(11011, "虚弱", "PhysicalAttack", 2, ["Round"], [eff({"PhysicalAttack": -0.2}, "PhysicalAttack", 1)])
buff(11012, "乱神", "MagicAttack", 2, ["Round"], [eff({"MagicAttack": -0.2}, "MagicAttack", 1)])
buff(11013, "破甲", "AllDefense", 3, ["Round"],
     [eff({"PhysicalDefense": -0.4}, "PhysicalDefense", 1), eff({}, "MagicDefense", 1)])
buff(11014, "迟缓", "Speed", 2, ["Round"], [eff({"Speed": -0.3}, "Speed", 1)])
buff(11015, "中毒", "Status", 3, ["Round"], [eff({"MaxHP": -0.05}, "HP", 1)])
buff(11016, "灼烧", "Status", 2, ["Round"], [eff({"MaxHP": -0.08}, "HP", 1)])
buff(11020, "麻痹", "Paralysis", 1, ["Round"])
buff(11021, "昏睡", "Sleep", 2, ["Round"])
# Own buffs of talents: permanent, valued from the owner.
buff(11101, "疾风剑意", "Speed", -1, [], [eff({"Speed": 0.2}, "Speed")], 0, 0)
# Pet buffs: valued from the pet's spirit.
buff(12001, "灵狐之速", "Speed", 3, ["Round"], [eff({"Spirit": 0.12}, "Speed")], 0)
buff(12002, "玄龟之甲", "AllDefense", 3, ["Round"],
     [eff({"Spirit": 0.35}, "PhysicalDefense"), eff({}, "MagicDefense")], 0)
buff(12003, "火凤之灵", "MagicAttack", 3, ["Round"], [eff({"Spirit": 0.3}, "MagicAttack")], 0)
buff(12004, "金猊之怒", "PhysicalAttack", 3, ["Round"], [eff({"Spirit": 0.3}, "PhysicalAttack")], 0)
# Boss markers and boss self-buffs.
buff(69001, "蓄势", "Unique", 3, ["Round"], can_immunity=0)
buff(69002, "血煞", "Unique", 2, ["Round"], can_immunity=0)
buff(69003, "狂暴", "PhysicalAttack", 3, ["Round"], [eff({"PhysicalAttack": 0.3}, "PhysicalAttack", 1)], 0)
# Buffs whose behaviour is the combat code's own (special classes chosen by id).
buff(100002, "凤凰涅槃", "Unique", 1, ["Death"], can_immunity=0)
buff(100003, "狂战意", "Unique", -1, ["Round", "HPDown"], can_immunity=0, can_remove=0)
buff(100004, "不动如山", "Unique", -1, ["Round", "HPDown"], can_immunity=0, can_remove=0)
buff(100005, "金钟罩", "Unique", 1, [], can_immunity=0)
buff(100006, "蛰伏", "Unique", 20, ["Round"], can_immunity=0)
buff(100007, "蓄力", "Unique", -1, ["Round"], can_immunity=0, can_remove=0)
buff(100008, "蚀骨", "Unique", 3, ["Round"])
buff(100009, "噬魂印", "Unique", -1, [])
buff(100010, "悲愤", "Unique", -1, [], can_immunity=0, can_remove=0)
buff(100011, "破绽", "Unique", 2, ["Round"], can_immunity=0)
buff(100012, "碎甲", "Unique", 2, ["Round"])
buff(100013, "催命符", "Unique", 3, ["Round", "HPUp"])
buff(100014, "回天", "Unique", 1, ["Round"], can_immunity=0)
buff(100015, "血蛊", "Unique", 3, ["Round"])
buff(100016, "聚灵", "Unique", -1, ["Round"], can_immunity=0, can_remove=0)
buff(100017, "夺魄", "Unique", 6, ["Round"])
buff(100018, "寒毒", "Unique", 3, ["Round"])
buff(100019, "天魔解体", "Unique", 20, ["Round"], can_immunity=0)
buff(100020, "焚心", "Unique", 2, ["Round"])
buff(100021, "傀儡反噬", "Unique", 15, ["Round"], can_immunity=0)
buff(100022, "铁傀之壁", "AllDefense", -1, [],
     [eff({"PhysicalDefense": 1.0}, "PhysicalDefense"), eff({}, "MagicDefense")], 0)
buff(100023, "血刃", "PhysicalAttack", 1, ["Round"], [eff({"PhysicalAttack": 0.5}, "PhysicalAttack")], 0)
buff(900001, "地狱之力", "Unique", -1, [], can_immunity=0, can_remove=0)
buff(900002, "血月之力", "Unique", -1, [], can_immunity=0, can_remove=0)

# ---------------------------------------------------------------------------------------------
# Skills.


def level_obj(effects, times=1, st=2000, consume=None, acupoints=None, level_req=0, summon=None):
    obj = {"times": times, "ST": st}
    if consume:
        obj["consume"] = consume
    if acupoints:
        obj["acupoints"] = [{"id": a, "level": l} for a, l in acupoints]
    if level_req:
        obj["levelRequirement"] = level_req
    if summon is not None:
        obj["summonRoleId"] = summon
    else:
        obj["effects"] = effects
    return obj


# Skills with a script of their own (data/animations/combat/<id>.dat): the moves chapter one's
# fighters can use. Every other skill shows one of the shared scripts by its category until the
# table of the later fighters' scripts (MOVE_SCRIPTS, below) names its own.
OWN_SCRIPTS = {1101, 1102, 1103, 1104, 1201, 1202, 1203,
               2101, 2102, 2103, 2104, 2201, 2202, 2203, 2204, 2205, 2206, 4101, 4102, 4103, 4104}


def skill(id, name, type, category, levels, target="Enemy", all=0, dodge=1, add=(), remove=(),
          anim=None, desc=""):
    if anim is None and id in OWN_SCRIPTS:
        anim = "%d.dat" % id
    if anim is None:
        anim = {"Attack": "melee.dat", "Summon": "summon.dat"}.get(category, "ranged.dat")
        if category == "Attack" and all:
            anim = "ranged.dat"
    s = {"id": id, "name": name, "type": type, "category": category, "targetType": target,
         "targetAll": all, "canDodge": dodge if category == "Attack" else 0, "animationName": anim,
         "description": desc or name, "list": levels}
    if add:
        s["addBuffs"] = [{"id": b, "probability": p} for b, p in add]
    if remove:
        s["removeBuffs"] = [{"flag": f, "probability": p} for f, p in remove]
    return s


def dmg(attr, factor):
    return [{"factors": {attr: -factor}, "targetAttribute": "HP"}]


def heal(factors):
    return [{"factors": factors, "targetAttribute": "HP"}]


# Move level thresholds: move j of a hero is learnt through acupoints 2j+1 and 2j+2 of its chain.
MOVE_STEPS = [1, 6, 12, 20, 30]


def move_levels(hero, j, make):
    first, second = 10 * hero + 1 + 2 * j, 10 * hero + 2 + 2 * j
    levels = []
    for i, t in enumerate(MOVE_STEPS):
        req = [(first, t + 2 * j)]
        if i:
            req.append((second, t + 2 * j - 1))
        lv = make(i)
        lv["acupoints"] = [{"id": a, "level": l} for a, l in req]
        levels.append(lv)
    return levels


def magic_levels(make, count=3):
    return [make(i) for i in range(count)]


hero_skills = {1: [], 2: [], 3: []}
# Hero 1: the broadsword, heavy blows, self-reliance.
hero_skills[1] += [
    skill(1101, "开山斩", "Skill", "Attack", move_levels(1, 0, lambda i: level_obj(
        dmg("PhysicalAttack", 1.6 + 0.2 * i), 1, 2200, {"AP": 30})), desc="举刀过顶，一斩开山。"),
    skill(1102, "横扫千军", "Skill", "Attack", move_levels(1, 1, lambda i: level_obj(
        dmg("PhysicalAttack", 0.8 + 0.12 * i), 1, 2600, {"AP": 50})), all=1, desc="大刀横扫，敌阵皆伤。"),
    skill(1103, "破甲刀", "Skill", "Attack", move_levels(1, 2, lambda i: level_obj(
        dmg("PhysicalAttack", 1.2 + 0.15 * i), 1, 2000, {"AP": 40})), add=[(11013, 70)],
        desc="专破护体真气，使敌防御大减。"),
    skill(1104, "狂刀连斩", "Skill", "Attack", move_levels(1, 3, lambda i: level_obj(
        dmg("PhysicalAttack", 0.75 + 0.1 * i), 3, 2800, {"AP": 80})), desc="怒刀连劈三记。"),
    skill(1201, "虎啸", "Magic", "Assist", magic_levels(lambda i: level_obj(
        [], 1, 1600, {"MP": 25 + 10 * i})), target="Player", all=1, add=[(11001, 100)],
        desc="一声虎啸，全队攻击提升。"),
    skill(1202, "金刚体", "Magic", "Assist", magic_levels(lambda i: level_obj(
        [], 1, 1600, {"MP": 30 + 10 * i})), target="Player", add=[(11003, 100)], desc="护体真气，防御大增。"),
    skill(1203, "烈焰刀气", "Magic", "Attack", magic_levels(lambda i: level_obj(
        dmg("MagicAttack", 1.4 + 0.25 * i) , 1, 2200, {"MP": 40 + 15 * i})), add=[(11016, 40)],
        desc="刀气化火，灼伤敌人。"),
]
# Hero 2: the flute, healing and songs.
hero_skills[2] += [
    skill(2101, "音刃", "Skill", "Attack", move_levels(2, 0, lambda i: level_obj(
        dmg("MagicAttack", 1.3 + 0.2 * i), 1, 1800, {"AP": 30})), desc="以音化刃。"),
    skill(2102, "清音破", "Skill", "Attack", move_levels(2, 1, lambda i: level_obj(
        dmg("MagicAttack", 0.7 + 0.12 * i), 1, 2400, {"AP": 50})), all=1, desc="清音震荡，遍袭敌阵。"),
    skill(2103, "断肠曲", "Skill", "Attack", move_levels(2, 2, lambda i: level_obj(
        dmg("MagicAttack", 1.0 + 0.15 * i), 2, 2400, {"AP": 60})), add=[(11012, 60)],
        desc="曲声凄绝，乱人心神。"),
    skill(2104, "天籁", "Skill", "Rehabilitate", move_levels(2, 3, lambda i: level_obj(
        heal({"MagicAttack": 1.2 + 0.2 * i, "Constant": 60}), 1, 2400, {"AP": 70})), target="Player", all=1,
        add=[(11005, 100)], desc="天籁之音，愈合全队伤势。"),
    skill(2201, "回春曲", "Magic", "Rehabilitate", magic_levels(lambda i: level_obj(
        heal({"MagicAttack": 1.8 + 0.4 * i, "Constant": 40}), 1, 1800, {"MP": 20 + 10 * i})),
        target="Player", desc="治疗一名同伴。"),
    skill(2202, "万物生", "Magic", "Rehabilitate", magic_levels(lambda i: level_obj(
        heal({"MagicAttack": 1.0 + 0.25 * i, "Constant": 30}), 1, 2400, {"MP": 45 + 15 * i})),
        target="Player", all=1, desc="治疗全队。"),
    skill(2203, "金钟引", "Magic", "Assist", magic_levels(lambda i: level_obj(
        [], 1, 2000, {"MP": 50 + 10 * i})), target="Player", all=1, add=[(100005, 100)],
        desc="为全队挡下下一次攻击。"),
    skill(2204, "安魂曲", "Magic", "Rehabilitate", magic_levels(lambda i: level_obj(
        heal({"MaxHP": 0.3 + 0.15 * i}), 1, 2400, {"MP": 80 + 20 * i})), target="Player",
        remove=[("Death", 100)], desc="唤回倒下的同伴。"),
    skill(2205, "迷魂调", "Magic", "Attack", magic_levels(lambda i: level_obj(
        dmg("MagicAttack", 0.5 + 0.1 * i), 1, 2000, {"MP": 30 + 10 * i})), all=1,
        add=[(11021, 45)], desc="使敌人昏睡。"),
    skill(2206, "清心咒", "Magic", "Assist", magic_levels(lambda i: level_obj(
        [], 1, 1600, {"MP": 25 + 10 * i})), target="Player", all=1,
        remove=[("Status", 100), ("Sleep", 100), ("Paralysis", 100), ("PhysicalAttack", 50)],
        desc="驱散全队的不良状态。"),
]
# Hero 3: the sword, speed and critical blows.
hero_skills[3] += [
    skill(3101, "流星剑", "Skill", "Attack", move_levels(3, 0, lambda i: level_obj(
        dmg("PhysicalAttack", 0.9 + 0.12 * i), 2, 1600, {"AP": 30})), desc="剑如流星，连刺两记。"),
    skill(3102, "剑雨", "Skill", "Attack", move_levels(3, 1, lambda i: level_obj(
        dmg("PhysicalAttack", 0.85 + 0.12 * i), 1, 2400, {"AP": 50})), all=1, desc="剑光如雨。"),
    skill(3103, "一剑封喉", "Skill", "Attack", move_levels(3, 2, lambda i: level_obj(
        dmg("PhysicalAttack", 2.4 + 0.3 * i), 1, 2600, {"AP": 70})), desc="一剑直取要害。"),
    skill(3104, "疾风步", "Skill", "Assist", move_levels(3, 3, lambda i: level_obj(
        [], 1, 1200, {"AP": 20})), target="Player", all=1, add=[(11004, 100)], desc="全队身法提升。"),
    skill(3201, "剑气纵横", "Magic", "Attack", magic_levels(lambda i: level_obj(
        dmg("MagicAttack", 1.0 + 0.2 * i), 1, 2400, {"MP": 45 + 15 * i})), all=1, desc="剑气纵横，遍伤敌阵。"),
    skill(3202, "破军", "Magic", "Assist", magic_levels(lambda i: level_obj(
        [], 1, 1800, {"MP": 35 + 10 * i})), all=1, add=[(11013, 80), (11011, 60)], desc="削弱全体敌人。"),
    skill(3203, "定身诀", "Magic", "Attack", magic_levels(lambda i: level_obj(
        dmg("MagicAttack", 0.6 + 0.1 * i), 1, 2000, {"MP": 40 + 10 * i})), add=[(11020, 60)],
        anim="ranged.dat", desc="定住一名敌人。"),
]

# Acupoints: eight per hero in one chain, each listing the moves it can complete.
ACU_NAMES = ["百会", "膻中", "气海", "关元", "命门", "涌泉", "劳宫", "神阙"]
ACU_ATTRS = {
    1: [("MaxHP", 0.4), ("PhysicalAttack", 0.4), ("PhysicalDefense", 0.4), ("Crit", 1.0),
        ("MaxHP", 0.3), ("PhysicalAttack", 0.3), ("MagicDefense", 0.4), ("Speed", 0.3)],
    2: [("MaxMP", 0.4), ("MagicAttack", 0.4), ("MagicDefense", 0.4), ("Dodge", 1.0),
        ("MaxHP", 0.4), ("MagicAttack", 0.3), ("PhysicalDefense", 0.4), ("Speed", 0.3)],
    3: [("PhysicalAttack", 0.4), ("Crit", 1.2), ("Speed", 0.4), ("Dodge", 1.0),
        ("MaxHP", 0.35), ("PhysicalAttack", 0.3), ("MagicAttack", 0.3), ("PhysicalDefense", 0.35)],
}


def acupoints(hero):
    out = []
    for k in range(8):
        aid = 10 * hero + 1 + k
        attr, value = ACU_ATTRS[hero][k]
        skills = [s["id"] for s in hero_skills[hero] if s["type"] != "Magic" and any(
            r["id"] == aid for lv in s["list"] for r in lv.get("acupoints", []))]
        a = {"id": aid, "name": ACU_NAMES[k], "attribute": attr, "value": value,
             "description": "运行%s穴，%s随之精进。" % (ACU_NAMES[k], ATTR_CN[attr]), "skills": skills}
        if k:
            a["parents"] = [aid - 1]
        out.append(a)
    return out


# Talents. Rows of each hero's tree (ids fixed by the tree screen); each talent is
# (id, name, type, payload, levels). Attribute/Pet payload: (attribute, step, valueType).
def attr_t(id, name, attr, step, vt="Value", levels=5, kind="Attribute"):
    return (id, name, kind, (attr, step, vt), levels)


TALENTS = {
    1: [
        [attr_t(10001, "刀意", "PhysicalAttack", 4), attr_t(10002, "铁骨", "MaxHP", 3, "Percent")],
        [(10011, "虎啸", "Skill", 1201, 3), (10012, "金刚体", "Skill", 1202, 3),
         (10013, "百炼", "Archive", ("ForgeSuccessRate", 8), 1)],
        [attr_t(10021, "坚壁", "PhysicalDefense", 4, "Percent"), attr_t(10022, "锋芒", "Crit", 10),
         (10023, "开山精要", "Strengthen", ([1101], 1800, 0), 1), (10024, "烈焰刀气", "Skill", 1203, 3),
         (10025, "省料", "Archive", ("ForgeSynthesisCost", -1), 1), attr_t(10026, "步法", "Speed", 2)],
        [(10031, "饮血横扫", "Strengthen", ([1102], 0, 8), 1), attr_t(10032, "战意", "APGain", 1, levels=3),
         (10033, "破甲精要", "Strengthen", ([1103], 1600, 0), 1), attr_t(10034, "不坏身", "MaxHP", 4, "Percent")],
        [(10041, "狂战意", "Buff", 100003, 1), (10042, "不动如山", "Buff", 100004, 1),
         (10043, "连斩精要", "Strengthen", ([1104], 2300, 5), 1),
         attr_t(10044, "霸刀", "PhysicalAttack", 4, "Percent"), attr_t(10045, "灵动", "Dodge", 10)],
    ],
    2: [
        [attr_t(20001, "音律", "MagicAttack", 4), attr_t(20002, "灵韵", "MaxMP", 4, "Percent")],
        [(20011, "回春曲", "Skill", 2201, 3), (20012, "迷魂调", "Skill", 2205, 3),
         attr_t(20013, "清心", "MagicDefense", 4, "Percent"), attr_t(20014, "轻盈", "Speed", 2),
         attr_t(20015, "灵兽通心", "Spirit", 6, "Percent", kind="Pet")],
        [(20021, "万物生", "Skill", 2202, 3), (20022, "清心咒", "Skill", 2206, 3),
         attr_t(20023, "柔韧", "MaxHP", 4, "Percent"), (20024, "回春精要", "Strengthen", ([2201], 1400, 0), 1),
         (20025, "御兽", "Archive", ("PetMaxInWar", 1), 1), attr_t(20026, "身如柳絮", "Dodge", 12),
         attr_t(20027, "灵兽疾行", "Speed", 6, "Percent", kind="Pet")],
        [(20031, "金钟引", "Skill", 2203, 3), (20032, "音刃精要", "Strengthen", ([2101], 1400, 0), 1),
         attr_t(20033, "妙音", "MagicAttack", 4, "Percent"), attr_t(20034, "激昂", "APGain", 1, levels=3),
         attr_t(20035, "灵光", "Crit", 10), (20036, "清音精要", "Strengthen", ([2102], 2000, 0), 1),
         attr_t(20037, "护心", "PhysicalDefense", 4, "Percent"),
         (20038, "万兽归心", "Archive", ("PetMaxInWar", 1), 1)],
        [(20041, "凤凰涅槃", "Buff", 100002, 1), (20042, "安魂曲", "Skill", 2204, 3),
         attr_t(20043, "灵泉", "MaxMP", 5, "Percent"), (20044, "万物精要", "Strengthen", ([2202], 2000, 0), 1),
         attr_t(20045, "静心", "MagicDefense", 6)],
    ],
    3: [
        [attr_t(30001, "剑意", "PhysicalAttack", 4), attr_t(30002, "剑心", "Crit", 10)],
        [(30011, "剑气纵横", "Skill", 3201, 3), attr_t(30012, "身法", "Speed", 2),
         attr_t(30013, "闪身", "Dodge", 10), (30014, "流星精要", "Strengthen", ([3101], 1300, 0), 1)],
        [(30021, "破军", "Skill", 3202, 3), attr_t(30022, "锐锋", "PhysicalAttack", 4, "Percent"),
         (30023, "剑雨精要", "Strengthen", ([3102], 2000, 0), 1), attr_t(30024, "强身", "MaxHP", 4, "Percent"),
         attr_t(30025, "饮血剑", "PhysicalVampire", 2, levels=3), attr_t(30026, "剑胆", "APGain", 1, levels=3)],
        [(30031, "定身诀", "Skill", 3203, 3), (30032, "封喉精要", "Strengthen", ([3103], 2200, 10), 1),
         attr_t(30033, "必杀", "Crit", 12), attr_t(30034, "电掣", "Speed", 4, "Percent"),
         (30035, "疾风精要", "Strengthen", ([3104], 900, 0), 1),
         attr_t(30036, "剑罡", "MagicAttack", 4, "Percent"), attr_t(30037, "剑甲", "PhysicalDefense", 4, "Percent")],
        [(30041, "疾风剑意", "Buff", 11101, 1), attr_t(30042, "坚毅", "MaxHP", 30),
         (30043, "纵横精要", "Strengthen", ([3201], 2000, 0), 1),
         attr_t(30044, "天外飞仙", "PhysicalAttack", 5, "Percent"), attr_t(30045, "剑魄", "Crit", 15)],
    ],
}


ATTR_CN = {"MaxHP": "生命上限", "MaxMP": "内力上限", "PhysicalAttack": "物理攻击", "PhysicalDefense": "物理防御",
           "MagicAttack": "法术攻击", "MagicDefense": "法术防御", "Crit": "暴击", "Dodge": "闪避", "Speed": "速度",
           "APGain": "怒气获得", "PhysicalVampire": "吸血", "Spirit": "灵力",
           "ForgeSuccessRate": "强化成功率", "ForgeSynthesisCost": "合成消耗", "PetMaxInWar": "宠物出战数"}


def talents(hero):
    rows = TALENTS[hero]
    out = []
    for r, row in enumerate(rows):
        for i, (tid, name, kind, payload, count) in enumerate(row):
            parents = []
            if r:
                prev = rows[r - 1]
                p = prev[min(len(prev) - 1, i * len(prev) // len(row))]
                parents = [{"id": p[0], "level": 1}]
            levels = []
            for lv in range(1, count + 1):
                obj = {"cost": 1 if count > 1 else 3}
                if parents:
                    obj["parents"] = parents
                if kind in ("Attribute", "Pet"):
                    attr, step, vt = payload
                    obj.update({"attribute": attr, "value": step * lv, "valueType": vt})
                    obj["description"] = "%s提升%d%s" % (ATTR_CN[attr], step * lv, "%" if vt == "Percent" else "点")
                elif kind == "Skill":
                    obj.update({"skillId": payload, "level": lv})
                    obj["description"] = "领悟%s第%d重" % (name, lv)
                elif kind == "Archive":
                    attr, value = payload
                    obj.update({"attribute": attr, "value": value})
                    obj["description"] = "%s %+d" % (ATTR_CN[attr], value)
                elif kind == "Buff":
                    obj.update({"buffId": payload})
                    obj["description"] = "常驻%s" % name
                elif kind == "Strengthen":
                    ids, st, vampire = payload
                    obj.update({"skillIds": ids, "st": st, "vampire": vampire, "effects": []})
                    obj["description"] = "强化招式：出招更快或吸取气血"
                levels.append(obj)
            out.append({"id": tid, "name": name, "type": kind, "isPassive": 1 if kind != "Skill" else 0,
                        "list": levels})
    return out


def fight(prefix, atlas, count=4, interval=0.15, pose="1"):
    """A stance animation: frames <prefix>_<pose>_<k>.png, k = 1 … count, in one atlas."""
    return {"interval": interval, "path": atlas,
            "list": ["%s_%s_%d.png" % (prefix, pose, i) for i in range(1, count + 1)]}


HEROES = {
    1: ("萧云帆", "青石镇铁匠韩铁山收养的孤儿，使一口厚背大刀，性子憨直，重情重义。"),
    2: ("柳含烟", "来历成谜的吹笛少女，笛声能愈伤，也能杀人，似乎在躲避什么人。"),
    3: ("沈孤鸿", "独来独往的年轻剑客，剑快如风，背负着灭门的旧仇。"),
}
roles = []
for hero, (name, desc) in HEROES.items():
    roles.append({
        "id": hero, "name": name, "type": "Player", "avatarBig": "data/images/avatar_%d.png" % hero,
        "combatQueueHeadPath": "queue_head_%d.png" % hero,
        "fightPrepare": fight("battle_%d" % hero, "data/images/battle_common.plist"),
        "photo": "data/images/photo_%d.png" % hero, "description": desc,
        "useItemAnimationId": 9100 + hero,
        "skills": hero_skills[hero], "talents": talents(hero), "acupoints": acupoints(hero)})

# Pets: (id, name, description, [skills]); pet skill level 1's levelRequirement is the pet level
# at which the pet learns it. Pets fight with their spirit.
def pskill(id, name, learn, category, target, all, factors=None, add=(), desc=""):
    if category == "Attack":
        lv = level_obj(dmg("Spirit", factors), 1, 2000, level_req=learn)
    elif category == "Rehabilitate":
        lv = level_obj(heal(factors), 1, 2000, level_req=learn)
    else:
        lv = level_obj([], 1, 2000, level_req=learn)
    return skill(id, name, "Skill", category, [lv], target=target, all=all, add=add,
                 anim=None if id in OWN_SCRIPTS else "ranged.dat", desc=desc or name)


PETS = [
    (11, "小白狐", "青石镇后山救下的灵狐，机灵敏捷，能治伤。", [
        pskill(4101, "狐火", 1, "Attack", "Enemy", 0, 1.2), pskill(4102, "灵狐舔伤", 5, "Rehabilitate", "Player", 0,
                                                                   {"Spirit": 2.2, "Constant": 30}),
        pskill(4103, "幻影", 15, "Attack", "Enemy", 1, 0.7), pskill(4104, "灵狐之速", 30, "Assist", "Player", 1,
                                                                 add=[(12001, 100)])]),
    (12, "玄龟", "寿逾百年的玄龟，背甲坚不可摧。", [
        pskill(4201, "龟息冲撞", 1, "Attack", "Enemy", 0, 1.0),
        pskill(4202, "玄龟之甲", 5, "Assist", "Player", 1, add=[(12002, 100)]),
        pskill(4203, "灵泉", 15, "Rehabilitate", "Player", 1, {"Spirit": 1.0, "Constant": 20}),
        pskill(4204, "镇岳", 30, "Attack", "Enemy", 1, 0.8)]),
    (13, "火凤", "浴火而生的神鸟，羽翼所过烈焰滔天。", [
        pskill(4301, "凤鸣", 1, "Attack", "Enemy", 0, 1.3), pskill(4302, "火凤之灵", 5, "Assist", "Player", 1,
                                                                  add=[(12003, 100)]),
        pskill(4303, "焚天", 15, "Attack", "Enemy", 1, 0.9),
        pskill(4304, "涅槃之羽", 30, "Rehabilitate", "Player", 1, {"Spirit": 1.2, "Constant": 30})]),
    (14, "金猊", "金毛狻猊，百兽之王，一吼震山林。", [
        pskill(4401, "猊爪", 1, "Attack", "Enemy", 0, 1.4), pskill(4402, "金猊之怒", 5, "Assist", "Player", 1,
                                                                  add=[(12004, 100)]),
        pskill(4403, "狮吼", 15, "Attack", "Enemy", 1, 0.9, add=[(11011, 40)]),
        pskill(4404, "王者之佑", 30, "Rehabilitate", "Player", 1, {"Spirit": 1.1, "Constant": 30})]),
    (15, "青鸾", "传说中的青色神鸾，鸣声清越，羽刃锋利。", [
        pskill(4501, "羽刃", 1, "Attack", "Enemy", 0, 1.5), pskill(4502, "青鸾风暴", 10, "Attack", "Enemy", 1, 1.0)]),
]
for pid, name, desc, skills in PETS:
    roles.append({"id": pid, "name": name, "type": "Pet", "combatQueueHeadPath": "queue_head_pet_%d.png" % pid,
                  "fightPrepare": fight("pet_%d" % pid, "data/images/combat_pet.plist", pose="stand"),
                  "photo": "data/images/photo_pet_%d.png" % pid,
                  "description": desc, "skills": skills})

# Story persons (plain roles: name and portrait).
NPCS = [
    (1001, "韩铁山", True), (1002, "钱掌柜", True), (1003, "王婶", True), (1004, "猎户赵大", True),
    (1005, "悦来客栈老板娘", True), (1006, "镖头孙威", True), (1007, "神秘黑衣人", True),
    (1008, "镇长李慎之", True), (1009, "小石头", False), (1010, "药婆婆", True),
    (1011, "黑风寨喽啰", False), (1012, "青衫书生", False), (1013, "旁白", False),
]
for nid, name, portrait in NPCS:
    r = {"id": nid, "name": name, "type": "NPC"}
    if portrait:
        r["avatarBig"] = "data/images/avatar_%d.png" % nid
    roles.append(r)

# ---------------------------------------------------------------------------------------------
# Items.

items = {}


def item(id, type, name, desc, cost, icon=None, **keys):
    obj = {"type": type, "name": name, "description": desc, "imagePath": icon or "item_%d.png" % id,
           "cost": cost}
    obj.update(keys)
    items[str(id)] = obj


# Equipment: id 10000 + 100 k + 10 b + n (kind k, level bracket b, piece n = 1 or 2).
EQUIP_KINDS = [
    ("Broadsword", ["柴刀", "朴刀", "鬼头刀", "斩马刀", "破军刀", "龙脊刀", "开天刀"]),
    ("Flute", ["竹笛", "紫竹笛", "玉笛", "碧海笛", "凤鸣笛", "天籁笛", "九霄笛"]),
    ("Sword", ["铁剑", "青钢剑", "秋水剑", "寒光剑", "流云剑", "紫电剑", "倚天剑"]),
    ("Armor_Man", ["布衣", "皮甲", "锁子甲", "鱼鳞甲", "玄铁甲", "麒麟甲", "金乌战甲"]),
    ("Armor_Woman", ["布裙", "绸衫", "霓裳", "云锦衣", "流仙裙", "月华裳", "凤羽霓衣"]),
    ("Shoes", ["草鞋", "布靴", "快靴", "踏云靴", "追风靴", "凌波履", "登天履"]),
    ("Accessories", ["铜戒", "银戒", "玉扳指", "翡翠戒", "紫金戒", "龙纹戒", "乾坤戒"]),
    ("Accessories", ["木符", "护身符", "玉佩", "灵玉佩", "太极佩", "九龙佩", "女娲佩"]),
]


def equip_attrs(k, L):
    if k == 0:
        return {"PhysicalAttack": int(8 + 2.2 * L), "Crit": 5 + L // 2}
    if k == 1:
        return {"MagicAttack": int(8 + 2.2 * L), "PhysicalAttack": int(2 + 0.6 * L), "MaxMP": int(10 + 3 * L)}
    if k == 2:
        return {"PhysicalAttack": int(6 + 1.9 * L), "Crit": 15 + L, "Speed": 1 + L // 8}
    if k == 3:
        return {"PhysicalDefense": int(4 + 1.3 * L), "MagicDefense": int(2 + 0.9 * L), "MaxHP": int(12 + 5 * L)}
    if k == 4:
        return {"PhysicalDefense": int(3 + 1.0 * L), "MagicDefense": int(4 + 1.2 * L), "MaxHP": int(8 + 4 * L),
                "MaxMP": int(8 + 3 * L)}
    if k == 5:
        return {"Speed": int(1 + 0.3 * L), "Dodge": 5 + L // 2, "PhysicalDefense": int(1 + 0.4 * L)}
    if k == 6:
        return {"Crit": 8 + L // 2, "PhysicalAttack": int(2 + 0.7 * L), "MagicAttack": int(2 + 0.7 * L)}
    return {"MaxHP": int(10 + 4 * L), "MaxMP": int(8 + 3 * L), "MagicDefense": int(2 + 0.6 * L)}


def equip_level(b, n):
    return max(1, 10 * b + (0 if n == 1 else 5))


def equip_price(L):
    return int(30 + 4.5 * L * L)


EQUIP_LEVELS = set()
for k, (kind, names) in enumerate(EQUIP_KINDS):
    for b in range(7):
        for n in (1, 2):
            L = equip_level(b, n)
            EQUIP_LEVELS.add(L)
            attrs = {"Level": L}
            attrs.update(equip_attrs(k, L))
            if n == 2:
                attrs = {a: (v if a == "Level" else int(v * 1.1) + 1) for a, v in attrs.items()}
            name = names[b] + ("" if n == 1 else "·精")
            keys = {"attributes": attrs}
            # Later weapons carry a chance to harm with their plain attack.
            if k in (0, 1, 2) and b >= 3:
                keys["addBuffs"] = [{"id": {0: 11013, 1: 11012, 2: 11015}[k], "probability": 10 + 2 * b}]
            item(10000 + 100 * k + 10 * b + n, kind, name, "%d级%s。" % (L, name), equip_price(L), **keys)

# Forge materials of the chests (four families, grades 1 to 4): sold or handed in for missions.
FAMILIES = [("铁", ["粗铁", "精铁", "玄铁", "陨铁"]), ("木", ["桃木", "沉香木", "紫檀", "万年神木"]),
            ("皮", ["兽皮", "狼皮", "虎皮", "蛟皮"]), ("玉", ["青玉", "白玉", "血玉", "灵玉"])]
for f, (_, names) in enumerate(FAMILIES):
    for m in range(1, 5):
        item(20000 + 100 * f + m, "ForgeMaterial", names[m - 1], "铁匠铺收购的锻造材料，也是委托所需之物。",
             [40, 150, 500, 1500][m - 1])
# Revive elixirs 20401-20404.
for s, (name, frac) in enumerate([("续命丹", 0.2), ("回魂丹", 0.4), ("还魂丹", 0.6), ("九转还魂丹", 1.0)], 1):
    item(20400 + s, "RemoveDebuffMedicine", name, "起死回生，恢复%d%%生命。" % int(frac * 100),
         [150, 500, 1500, 4000][s - 1], targetType="Player", targetAll=0, animationName="item_revive.dat",
         effects=[{"factors": {"MaxHP": frac}, "targetAttribute": "HP"}],
         removeBuffs=[{"flag": "Death", "probability": 100}])
# Medicines.
MEDS = [
    (30001, "止血散", "HP", 120, 20), (30002, "金创药", "HP", 400, 70), (30003, "续骨膏", "HP", 1200, 220),
    (30004, "大还丹", "HP", 3500, 650), (30011, "清心丸", "MP", 90, 25), (30012, "凝神丹", "MP", 300, 80),
    (30013, "玉露丸", "MP", 900, 240), (30014, "紫府丹", "MP", 2500, 700), (30021, "怒气散", "AP", 40, 60),
]
for iid, name, attr, value, cost in MEDS:
    item(iid, "Medicine", name, "恢复%d点%s。" % (value, {"HP": "生命", "MP": "内力", "AP": "怒气"}[attr]), cost,
         targetType="Player", targetAll=0, animationName="item_heal.dat" if attr == "HP" else "item_mana.dat",
         effects=[{"factors": {"Constant": value}, "targetAttribute": attr}])
item(30031, "Medicine", "百草露", "全队恢复三成生命。", 900, targetType="Player", targetAll=1,
     animationName="item_heal.dat",
     effects=[{"factors": {"MaxHP": 0.3}, "targetAttribute": "HP"}])
item(30101, "RemoveDebuffMedicine", "解毒丹", "解除中毒、灼烧。", 40, targetType="Player", targetAll=0,
     animationName="item_cure.dat",
     effects=[], removeBuffs=[{"flag": "Status", "probability": 100}])
item(30102, "RemoveDebuffMedicine", "醒神散", "解除昏睡、麻痹。", 50, targetType="Player", targetAll=0,
     animationName="item_cure.dat",
     effects=[], removeBuffs=[{"flag": "Sleep", "probability": 100}, {"flag": "Paralysis", "probability": 100}])
# Forge stones, the blessing scroll, pet foods, the sweep ticket.
for g, name in enumerate(["一品强化石", "二品强化石", "三品强化石", "四品强化石", "五品强化石"], 1):
    item(50000 + g, "ForgeMaterial", name, "为装备镶嵌强化，品级越高成功率越高。", [100, 300, 900, 2500, 6000][g - 1])
item(50006, "ForgeMaterial", "祝福卷轴", "强化失败时保护装备星级不降。", 2000)
for g, (name, exp) in enumerate([("灵草", 100), ("灵果", 400), ("灵芝", 1200), ("龙涎香", 3000), ("凤髓", 8000)], 1):
    item(50100 + g, "PetFood", name, "宠物食用可获得%d点经验。" % exp, [80, 300, 900, 2200, 5500][g - 1],
         targetType="Pet", targetAll=0, effects=[{"factors": {"Constant": exp}, "targetAttribute": "Exp"}])
item(50301, "Others", "扫荡令", "可直接扫荡已能轻松取胜的战斗与已通关的塔层。", 0)
# Mission items of chapter one.
MISSION_ITEMS = [(40001, "止血草", "后山坡上常见的草药。"), (40002, "狼牙", "灰狼的獠牙，猎户收购。"),
                 (40003, "黑风令", "黑风寨喽啰随身的铁令牌。"), (40004, "赤血参", "黑风林深处的灵参，能续筋接骨。"),
                 (40005, "镖局密信", "孙镖头托付的信，封口完好。"), (40006, "韩家刀谱", "韩铁山珍藏的残缺刀谱。")]
for iid, name, desc in MISSION_ITEMS:
    item(iid, "MissionItem", name, desc, 0)

# ---------------------------------------------------------------------------------------------
# Enchantments: kind × 16 + grade.
ENCHANT_KINDS = [
    ("坚韧", ["MaxHP"]), ("灵泉", ["MaxMP"]), ("锋锐", ["PhysicalAttack"]), ("厚重", ["PhysicalDefense"]),
    ("通玄", ["MagicAttack"]), ("辟邪", ["MagicDefense"]), ("破绽", ["Crit"]), ("飘忽", ["Dodge"]),
    ("迅捷", ["Speed"]), ("战意", ["APGain"]), ("饮血", ["PhysicalVampire"]), ("磐石", ["MaxHP", "PhysicalDefense"]),
    ("杀意", ["PhysicalAttack", "Crit"]), ("灵慧", ["MagicAttack", "MaxMP"]), ("鬼魅", ["Speed", "Dodge"]),
    ("文武", ["PhysicalAttack", "MagicAttack"]), ("金刚", ["PhysicalDefense", "MagicDefense"]),
    ("周天", ["MaxHP", "MaxMP", "Speed"]), ("无双", ["PhysicalAttack", "MagicAttack", "Crit"]),
]
GRADE_RANGES = [(0.3, 0.6), (0.5, 0.8), (0.7, 1.0), (0.9, 1.3)]
GRADE_NAMES = ["", "精良之", "卓越之", "传说之"]
enchanting = []
for kind, (name, attrs) in enumerate(ENCHANT_KINDS, 1):
    for grade in range(1, 5):
        lo, hi = GRADE_RANGES[grade - 1]
        enchanting.append({"id": kind * 16 + grade, "name": GRADE_NAMES[grade - 1] + name,
                           "attributes": [{"type": a, "min": lo, "max": hi} for a in attrs]})

ENCHANT_BASE = {
    "MaxHP": lambda L: 15 + 4 * L, "MaxMP": lambda L: 12 + 3 * L, "PhysicalAttack": lambda L: 3 + L,
    "PhysicalDefense": lambda L: 3 + L, "MagicAttack": lambda L: 3 + L, "MagicDefense": lambda L: 3 + L,
    "Crit": lambda L: 10 + L, "Dodge": lambda L: 10 + L, "Speed": lambda L: 1 + L // 5,
    "APGain": lambda L: 1 + L // 20, "PhysicalVampire": lambda L: 2 + L // 15,
}
used_attrs = sorted({a for _, attrs in ENCHANT_KINDS for a in attrs})
enchant_attr = {a: [{"level": L, "value": ENCHANT_BASE[a](L)} for L in sorted(EQUIP_LEVELS)] for a in used_attrs}

# ---------------------------------------------------------------------------------------------
# Enemies.

def mob_stats(L, hp=1.0, atk=1.0, spd=1.0, magic=False):
    hero_pa = 0.15 * L * L + 2.2 * L + 20
    stats = {
        "Level": L, "MaxHP": int(hp * 2.2 * hero_pa), "MaxMP": 100, "MaxAP": 100,
        "PhysicalAttack": int(atk * 0.065 * (1.2 * L * L + 5 * L + 110)),
        "MagicAttack": int(atk * 0.065 * (1.2 * L * L + 5 * L + 110)) if magic else int(0.05 * L * L + 2),
        "PhysicalDefense": int(0.16 * L * L + 2), "MagicDefense": int(0.16 * L * L + 1),
        "Speed": int(spd * (0.09 * L * L + 3)), "Crit": 30, "Dodge": 30, "APGain": 5,
    }
    stats["HP"] = stats["MaxHP"]
    return stats


def mob_rewards(L, scale=1.0):
    return {"exp": int(scale * max_exp(L) / 10), "money": int(scale * (3 + 1.5 * L)),
            "energy": int(scale * (2 + L / 2))}


enemies = []


def enemy(id, name, L, skills, trophy=(), hp=1.0, atk=1.0, spd=1.0, magic=False, reward=1.0, own=(),
          sprite=None, extra=None):
    e = {"id": id, "name": name, "type": "Enemy",
         "combatQueueHeadPath": "queue_head_enemy_%d.png" % (sprite or id),
         "fightPrepare": fight("enemy_%d" % (sprite or id), "data/images/combat_enemy.plist", pose="stand"),
         "attributes": mob_stats(L, hp, atk, spd, magic),
         "skills": skills, "trophy": [dict(t) for t in trophy]}
    if extra:
        e["attributes"].update(extra)
        e["attributes"]["HP"] = e["attributes"]["MaxHP"]
    if own:
        e["ownBuffs"] = list(own)
    e.update(mob_rewards(L, reward))
    enemies.append(e)
    return e


def es(id, name, factor, weight, attr="PhysicalAttack", all=0, times=1, add=(), target="Enemy", category="Attack",
       st=2000, heal_factors=None, summon=None, remove=(), anim=None):
    """An enemy skill. Target types are absolute: "Player" is the party, "Enemy" the enemy's own side.
    `anim` names its script; without one a strike on one hero lunges from the enemies' side."""
    if category == "Summon":
        lv = level_obj(None, 1, st, summon=summon)
        s = skill(id, name, "Skill", "Summon", [lv], target="Enemy")
    elif category == "Attack":
        s = skill(id, name, "Magic" if attr == "MagicAttack" else "Attack", "Attack",
                  [level_obj(dmg(attr, factor), times, st)], target="Player", all=all, add=add, remove=remove)
    elif category == "Rehabilitate":
        s = skill(id, name, "Skill", "Rehabilitate", [level_obj(heal(heal_factors), 1, st)], target=target, all=all,
                  add=add)
    else:
        s = skill(id, name, "Skill", "Assist", [level_obj([], 1, st)], target=target, all=all, add=add,
                  remove=remove)
    if anim:
        s["animationName"] = anim
    elif s["animationName"] == "melee.dat":
        s["animationName"] = "enemy_melee.dat"
    s["weight"] = weight
    return s


def drop(iid, p, greater=None, less=None):
    t = {"id": iid, "probability": p}
    if greater:
        t["greaterCondition"] = [greater]
    if less:
        t["lessCondition"] = [less]
    return t


# Chapter one, 青石镇 and its hills (levels 1-11).
enemy(110001, "灰狼", 2, [es(1, "撕咬", 1.0, 70, anim="wolf_bite.dat"), es(2, "扑击", 1.4, 30, anim="wolf_pounce.dat")],
      [drop(40002, 35, "10008:1", "10008:2"), drop(30001, 10), drop(20201, 4)], hp=0.8, spd=1.2)
enemy(110002, "野猪", 3, [es(1, "冲撞", 1.0, 60, anim="boar_charge.dat"), es(2, "獠牙挑", 1.5, 40, anim="boar_tusk.dat")],
      [drop(30001, 12), drop(20101, 4)], hp=1.3, spd=0.8)
enemy(110003, "毒蛇", 4, [es(1, "噬咬", 0.9, 60, anim="snake_bite.dat"), es(2, "毒牙", 0.8, 40, add=[(11015, 50)], anim="snake_fang.dat")],
      [drop(30101, 15), drop(40001, 30, "10002:1", "10002:2")], hp=0.7, spd=1.3)
enemy(110004, "山贼", 5, [es(1, "砍杀", 1.0, 70, anim="bandit_slash.dat"), es(2, "乱刀", 0.7, 30, times=2, anim="bandit_flurry.dat")],
      [drop(30001, 12), drop(40003, 40, "10011:1", "10011:2"), drop(20001, 5)])
enemy(110005, "山贼头目", 7, [es(1, "重砍", 1.1, 60, anim="heavy_chop.dat"), es(2, "怒吼", 0, 40, category="Assist", target="Enemy",
                                                     all=1, add=[(11001, 100)], anim="war_cry.dat")],
      [drop(30002, 15), drop(40003, 60, "10011:1", "10011:2"), drop(20001, 8)], hp=1.8, reward=1.6)
enemy(110006, "黑风林狼王", 8, [es(1, "狼噬", 1.1, 60, anim="wolf_bite.dat"), es(2, "嚎月", 0.6, 40, all=1, add=[(11014, 40)], anim="wolf_howl.dat")],
      [drop(40002, 50, "10008:1", "10008:2"), drop(20202, 6), drop(30002, 10)], hp=1.6, spd=1.2, reward=1.5)
enemy(110007, "黑风寨刀手", 8, [es(1, "劈砍", 1.0, 60, anim="bandit_slash.dat"), es(2, "破甲斩", 1.1, 40, add=[(11013, 30)], anim="armour_break.dat")],
      [drop(40003, 40, "10011:1", "10011:2"), drop(30002, 10), drop(20002, 5)])
enemy(110008, "黑风寨弓手", 9, [es(1, "冷箭", 1.2, 70, anim="arrow_shot.dat"), es(2, "连珠箭", 0.6, 30, times=3, anim="arrow_volley.dat")],
      [drop(30011, 15), drop(20102, 5)], hp=0.8, spd=1.1)
enemy(110009, "黑风寨巫医", 9, [es(1, "毒针", 0.9, 50, attr="MagicAttack", add=[(11015, 60)], anim="witch_curse.dat"),
                               es(2, "回血蛊", 0, 50, category="Rehabilitate", target="Enemy", all=1,
                                  heal_factors={"MagicAttack": 1.0}, anim="gu_heal.dat")],
      [drop(30101, 20), drop(30012, 10)], hp=0.9, magic=True)
# The chapter boss: the 黑风双煞 brothers, fought together; whoever is left rages. Tuned with
# winrates.py so that the fight lasts under fifty actions (a few minutes; about sixty in hell
# mode) and a prepared party at level 10 mostly wins, one without medicine wins two times in
# three, and one of level 8 in its starting gear loses: they hit hard rather than last long.
BOSS1 = [es(190001, "双煞刀", 1.2, 100, anim="twin_blade.dat"), es(190003, "猛虎下山", 0, 30, category="Assist", target="Enemy",
                                              add=[(69001, 100), (69003, 100)], anim="tiger_rage.dat"),
         es(190004, "兄弟同心", 0, 20, category="Rehabilitate", target="Enemy", all=1,
            heal_factors={"MaxHP": 0.06}, add=[(69001, 100)], anim="brothers_heal.dat")]
enemy(190001, "黑风大煞·大臭", 11, BOSS1, [drop(50001, 60), drop(10012, 30)],
      hp=3.8, atk=3.5, reward=6.0, sprite=190001)
enemy(191002, "黑风二煞·小宝", 10, [dict(s) for s in BOSS1], [drop(50001, 60), drop(10402, 30)],
      hp=2.8, atk=3.4, spd=1.2, reward=5.0, sprite=191002)
# Hell mode's extra chapter-one boss: the hidden master of 黑风寨 (tuned as the twins: about sixty
# actions; a level-14 party with medicine mostly wins, one of level 12 mostly loses).
enemy(192001, "黑风老祖", 13, [
    es(192001, "黑煞掌", 1.2, 60, attr="MagicAttack", anim="dark_palm.dat"), es(192002, "血煞功", 0, 40, category="Assist", target="Enemy",
                                                        add=[(69002, 100)], anim="blood_gather.dat"),
    es(192003, "血煞千刃", 0.8, 0, all=1, times=2, anim="blood_blades.dat"), es(192004, "吸星回元", 0, 0, category="Rehabilitate",
                                                     target="Enemy", heal_factors={"MaxHP": 0.1}, anim="absorb.dat")],
    [drop(50002, 60), drop(10022, 40), drop(10722, 40)], hp=6.0, atk=6.1, magic=True, reward=8.0)

# Later chapters: one band of ordinary enemies each, and their bosses.
CHAPTERS = [
    (2, "江南水乡", 14, 24, ["水匪", "河妖", "盐帮打手", "蛇蝎女", "铁扇客", "血月教徒"]),
    (3, "塞北荒原", 24, 34, ["沙狼", "马贼", "胡僧", "金刀卫", "沙蝎", "狼骑"]),
    (4, "苗疆", 34, 44, ["蛊师", "瘴气鬼", "巨蟒", "苗寨武士", "尸傀", "毒娘子"]),
    (5, "昆仑", 44, 56, ["雪猿", "冰魄", "昆仑叛徒", "剑奴", "魔教护法", "天池妖"]),
    (6, "魔教总坛", 56, 66, ["血衣卫", "魔音使", "天魔傀儡", "噬魂者", "魔教长老", "血月祭司"]),
]
for ch, area, lo, hi, names in CHAPTERS:
    for i, name in enumerate(names):
        L = lo + (hi - lo) * i // (len(names) - 1)
        magic = i % 3 == 1
        attr = "MagicAttack" if magic else "PhysicalAttack"
        debuff = [11015, 11014, 11013, 11016, 11011, 11012][i]
        enemy(ch * 100000 + 10001 + i, name, L,
              [es(1, "攻击", 1.0, 65, attr=attr), es(2, "绝招", 0.75, 35, attr=attr, all=i % 2, add=[(debuff, 35)])],
              [drop(30002 if L < 40 else 30003, 10), drop(20000 + 100 * (i % 4) + min(4, 1 + L // 20), 5),
               drop(10000 + 100 * (i % 8) + 10 * min(6, L // 10) + 1, 2)], magic=magic,
              hp=[0.9, 1.0, 1.3, 1.0, 1.1, 1.2][i], spd=[1.2, 1.0, 0.8, 1.0, 1.1, 1.0][i])

# The later bosses: tuned with winrates.py so that a prepared party at the level its chapter ends on
# wins about 70-90 % and one swinging plain attacks without medicine loses.
# 白无常 is tuned as the twins: thin life and a heavy hand, so the fight lasts under sixty actions;
# 回天术 is drawn one time in ten once he is below four fifths and gives back a single fifth (回天
# lasts one round), enough to be worth a burst without dragging the fight out.
enemy(291001, "血月教主使·白无常", 26, [
    es(291001, "勾魂索", 1.2, 60), es(291002, "无常夜哭", 0.7, 40, attr="MagicAttack", all=1, add=[(11014, 40)]),
    es(291003, "回天术", 0, 10, category="Assist", target="Enemy", add=[(100014, 100)])],
    [drop(50002, 60), drop(10232, 30)], hp=10, atk=6.5, magic=True, reward=8)
enemy(390001, "金刀可汗", 36, [
    es(390001, "金刀斩", 1.2, 60), es(390002, "碎甲锤", 1.0, 40, add=[(100012, 80)]),
    es(390004, "天崩地裂", 2.2, 0, all=1)], [drop(50003, 60), drop(10042, 30)], hp=40, atk=4.0, reward=9,
    own=[100007])
# 万蛊婆婆 fights under the blood moon (chapter four has no divine beast in mind): thin life and a
# heavy hand, about seventy actions; 催命符 is drawn rarely enough that a careful party that heals
# only below two fifths still mostly wins, and the mark kills those who never heal.
enemy(491001, "万蛊婆婆", 46, [
    es(491001, "蛊噬", 1.1, 40, attr="MagicAttack"), es(491002, "毒雾", 0.6, 25, attr="MagicAttack", all=1,
                                                       add=[(11015, 60)]),
    es(491003, "催命符", 0.5, 8, attr="MagicAttack", add=[(100013, 100)]),
    es(491004, "蚀骨蛊", 0.7, 25, attr="MagicAttack", all=1, add=[(100008, 60)]),
    es(491005, "唤蛊", 0, 15, category="Summon", summon=410005)],
    [drop(50003, 60), drop(10152, 30)], hp=7, atk=5.4, magic=True, reward=9)
enemy(590001, "昆仑叛师·噬魂子", 56, [
    es(590001, "噬魂印", 0.8, 35, add=[(100009, 100)]), es(590002, "血蛊掌", 0.9, 30, add=[(100009, 60), (100015, 50)]),
    es(590003, "追魂", 1.1, 35, add=[(100009, 100)]), es(590004, "万魂噬心", 1.6, 0, all=1),
    es(590005, "召剑奴", 0, 15, category="Summon", summon=510004)],
    [drop(50004, 60), drop(10252, 30)], hp=30, atk=3.0, reward=10)
enemy(690001, "血月教主·厉天行", 64, [
    es(690001, "血月斩", 1.2, 60), es(690002, "魔音灌耳", 0.7, 40, attr="MagicAttack", all=1, add=[(11021, 25)]),
    es(690003, "血月当空", 2.4, 0, all=1)], [drop(50005, 60), drop(10062, 40)], hp=50, atk=5.7, reward=12,
    own=[100016, 100006])
enemy(691001, "天魔·厉天行", 66, [
    es(691001, "天魔掌", 1.2, 40, attr="MagicAttack"), es(691002, "夺魄", 0.8, 30, attr="MagicAttack",
                                                         add=[(100017, 60)]),
    es(691003, "焚心魔火", 0.7, 30, attr="MagicAttack", all=1, add=[(100020, 60)]),
    es(691004, "天魔解体大法", 2.0, 0, attr="MagicAttack", all=1, add=[(100018, 50)]),
    es(691005, "召血衣卫", 0, 15, category="Summon", summon=610001)],
    [drop(50005, 80), drop(10162, 40), drop(10762, 40)], hp=10, atk=0.9, magic=True, reward=15)

# Tower enemies: floors 1-4 ordinary, 5-9 with their own logic. Tuned with winrates.py so that a
# party at a floor's level with medicine wins less often floor by floor (about 100 % down to 80 %)
# and one five levels lower mostly loses.
def tower_mob(id, name, L, magic=False, hp=1.2, atk=1.0, extra_skills=(), reward=1.5):
    attr = "MagicAttack" if magic else "PhysicalAttack"
    return enemy(id, name, L, [es(1, "攻击", 1.05, 70, attr=attr), es(2, "重击", 1.5, 30, attr=attr),
                               *extra_skills], [drop(50301, 15), drop(50001 + min(4, L // 15), 10)],
                 hp=hp, atk=atk, magic=magic, reward=reward)


tower_mob(700011, "试剑傀儡", 15, hp=2, atk=2.2)
tower_mob(700012, "守塔铜人", 16, hp=2.5, atk=2.2)
tower_mob(700021, "幽魂", 20, magic=True, hp=2, atk=2.5)
tower_mob(700022, "石像鬼", 21, hp=2.5, atk=2.5)
tower_mob(700031, "刀魔", 25, hp=2, atk=3.6)
tower_mob(700032, "影刺", 26, hp=1.6, atk=3.6)
tower_mob(700041, "铁甲尸", 30, hp=3.5, atk=3.7)
tower_mob(700042, "噬魂蝠", 31, magic=True, hp=2.5, atk=3.7)
enemy(700051, "狼群首领", 35, [es(1, "群狼噬", 1.0, 100)], [drop(50002, 50), drop(50301, 40)], hp=10, atk=5.75,
      reward=4)
enemy(700052, "毒蛛", 34, [es(1, "蛛丝", 0.8, 100), es(700052, "麻痹毒", 0.6, 0, add=[(11020, 80)])],
      [drop(50301, 20)], hp=2, atk=1.3, reward=2)
enemy(700061, "蛊母", 40, [es(700061, "蛊毒", 1.0, 100, attr="MagicAttack", add=[(11015, 40)]),
                         es(700064, "孵化毒蝎", 0, 30, category="Summon", summon=700062),
                         es(700065, "孵化毒蛛", 0, 30, category="Summon", summon=700063)],
      [drop(50003, 50), drop(50301, 40)], hp=20, atk=9.5, magic=True, reward=5)
enemy(700062, "毒蝎", 38, [es(1, "蝎尾", 1.0, 100)], [drop(50301, 10)], hp=1.2, atk=1.8, reward=1)
enemy(700063, "毒蛛", 38, [es(1, "蛛丝", 0.8, 100), es(700063, "麻痹毒", 0.6, 0, add=[(11020, 80)])],
      [drop(50301, 10)], hp=1.2, atk=1.8, reward=1)
enemy(700071, "炎魔护卫", 46, [es(1, "炎拳", 1.1, 100)], [drop(50301, 15)], hp=3, reward=2)
enemy(700072, "冰魔护卫", 46, [es(1, "冰拳", 1.0, 100, add=[(11014, 30)])], [drop(50301, 15)], hp=3, reward=2)
enemy(700073, "冰火魔君", 48, [es(700073, "冰火两重天", 1.2, 100, attr="MagicAttack", all=1),
                             es(700074, "召炎魔", 0, 35, category="Summon", summon=700071),
                             es(700075, "魔君庇护", 0, 35, category="Rehabilitate", target="Enemy", all=1,
                                heal_factors={"MaxHP": 0.08})],
      [drop(50004, 50), drop(50301, 40)], hp=16, atk=4.4, magic=True, reward=6)
enemy(700082, "机关傀儡", 53, [es(1, "铁拳", 1.0, 100)], [drop(50301, 10)], hp=1.5, reward=1)
enemy(700081, "机关宗师", 55, [
    es(700081, "连弩", 0.7, 40, times=2), es(700082, "火雷", 0.9, 30, attr="MagicAttack", all=1),
    es(700083, "铁锤", 1.4, 30),
    *[es(700083 + n, "机关·%s" % "一二三四五六"[n - 1], 0, 0, category="Summon", summon=700082) for n in (1, 2, 3, 4)],
    es(700088, "铁壁阵", 0, 0, category="Summon", summon=700082), es(700089, "万弩齐发", 1.0, 0, all=1)],
    [drop(50004, 60), drop(50301, 50)], hp=15, atk=11, reward=7)
enemy(710094, "血傀", 60, [es(1, "血爪", 1.1, 100)], [drop(50301, 15)], hp=3, reward=2)
enemy(700091, "塔主·无相", 62, [
    es(700091, "无相掌", 1.2, 40), es(700092, "无相剑气", 0.8, 30, attr="MagicAttack", all=1),
    es(700093, "夺魄指", 0.9, 30, add=[(100017, 25)]), es(700094, "召血傀", 0, 0, category="Summon", summon=710094),
    es(700095, "血祭", 2.0, 0, all=1)], [drop(50005, 60), drop(50301, 60), drop(10062, 20)], hp=10, atk=1.95, reward=9)

# Summoned helpers of the story bosses use ordinary enemies: 410005 (chapter 4), 510004, 610001.

# ---------------------------------------------------------------------------------------------
# Combat scripts of the fighters after chapter one (data/animations/combat/), named here in one
# place after every record is made. Hero 3's and the later pets' skills each show the script named
# after the skill's id; enemy moves show the script of what the move is, (skill 1, skill 2) for the
# ordinary enemies of an area, {skill id: script} for the bosses.
OWN_SCRIPT_FIGHTERS = [3, 12, 13, 14, 15]
MOVE_SCRIPTS = {
    # Chapter two, the water towns.
    210001: ("bandit_slash", "water_blade"), 210002: ("water_bolt", "river_surge"),
    210003: ("fist_blow", "armour_break"), 210004: ("scorpion_sting", "venom_rain"),
    210005: ("fan_gust", "iron_fan"), 210006: ("blood_strike", "blood_chant"),
    # Chapter three, the northern steppe.
    310001: ("wolf_bite", "sand_pounce"), 310002: ("rider_charge", "lasso"),
    310003: ("monk_palm", "monk_chant"), 310004: ("golden_slash", "golden_break"),
    310005: ("scorpion_sting", "sand_sting"), 310006: ("rider_charge", "wolf_riders"),
    # Chapter four, the southern mountains.
    410001: ("gu_bite", "gu_swarm"), 410002: ("ghost_claw", "miasma_cloud"),
    410003: ("python_coil", "snake_bite"), 410004: ("miao_blade", "armour_break"),
    410005: ("corpse_claw", "corpse_gas"), 410006: ("poison_dart", "gu_swarm"),
    # Chapter five, the snow peaks.
    510001: ("ape_smash", "blizzard"), 510002: ("ice_bolt", "frost_seal"),
    510003: ("sword_thrust", "cloud_sword"), 510004: ("sword_thrust", "sword_rain"),
    510005: ("dark_palm", "blood_chant"), 510006: ("cold_tide", "frost_claw"),
    # Chapter six, the sect's stronghold.
    610001: ("blood_strike", "blood_blade"), 610002: ("demon_note", "demon_music"),
    610003: ("puppet_fist", "puppet_crush"), 610004: ("soul_bite", "soul_flames"),
    610005: ("elder_palm", "demon_seal"), 610006: ("blood_curse", "blood_rite"),
    # The bosses (each signature move its own script).
    291001: {291001: "soul_hook", 291002: "night_wail", 291003: "back_from_death"},
    390001: {390001: "khan_blade", 390002: "armour_smash", 390004: "heaven_falls"},
    491001: {491001: "gu_bite", 491002: "gu_mist", 491003: "death_talisman", 491004: "bone_gu",
             491005: "summon_gu"},
    590001: {590001: "soul_mark", 590002: "blood_gu_palm", 590003: "soul_chase", 590004: "myriad_souls",
             590005: "summon_sword_slave"},
    690001: {690001: "blood_moon_slash", 690002: "demon_roar", 690003: "blood_moon_rises"},
    691001: {691001: "demon_palm", 691002: "seize_soul", 691003: "heart_fire", 691004: "demon_unbound",
             691005: "summon_blood_guard"},
    # The tower's floors.
    700011: ("bandit_slash", "heavy_chop"), 700012: ("fist_blow", "puppet_crush"),
    700021: ("demon_seal", "soul_bite"), 700022: ("puppet_fist", "armour_smash"),
    700031: ("heavy_chop", "blood_strike"), 700032: ("sword_thrust", "soul_chase"),
    700041: ("corpse_claw", "puppet_crush"), 700042: ("soul_bite", "seize_soul"),
    700051: {1: "wolf_pounce"},
    700052: {1: "spider_silk", 700052: "snake_fang"},
    700061: {700061: "gu_bite", 700064: "summon_gu", 700065: "summon_gu"},
    700062: {1: "scorpion_sting"},
    700063: {1: "spider_silk", 700063: "snake_fang"},
    700071: {1: "flame_fist"},
    700072: {1: "ape_smash"},
    700073: {700073: "ice_and_fire", 700074: "summon_flame", 700075: "absorb"},
    700082: {1: "puppet_fist"},
    700081: {700081: "arrow_volley", 700082: "fire_thunder", 700083: "armour_smash", 700084: "summon_puppet",
             700085: "summon_puppet", 700086: "summon_puppet", 700087: "summon_puppet",
             700088: "summon_puppet", 700089: "arrow_storm"},
    710094: {1: "corpse_claw"},
    700091: {700091: "formless_palm", 700092: "sword_rain", 700093: "seize_soul", 700094: "summon_blood_guard",
             700095: "blood_rite"},
}


def name_later_scripts():
    """Names the scripts of the table on the records; a fighter or a move the table names that
    does not exist is an error, so the table cannot fall out of step with the records unseen."""
    by_id = {r["id"]: r for r in roles + enemies}
    for fighter in OWN_SCRIPT_FIGHTERS:
        for s in by_id[fighter]["skills"]:
            s["animationName"] = "%d.dat" % s["id"]
    for fighter, scripts in MOVE_SCRIPTS.items():
        if fighter not in by_id:
            raise SystemExit("MOVE_SCRIPTS names fighter %d, which no record has" % fighter)
        if isinstance(scripts, tuple):
            scripts = dict(enumerate(scripts, 1))
        skills = {s["id"]: s for s in by_id[fighter]["skills"]}
        for sid, script in scripts.items():
            if sid not in skills:
                raise SystemExit("MOVE_SCRIPTS names move %d of fighter %d, which it lacks" % (sid, fighter))
            skills[sid]["animationName"] = script + ".dat"


# ---------------------------------------------------------------------------------------------
# Missions: chapter one and the fixed ones.

CH1 = "第一章 青石风云"
missions = {}


def mission(id, main, name, desc, reward, chapter=CH1, items_req=(), kills=()):
    m = {"isMain": 1 if main else 0, "name": name, "description": desc, "chapter": chapter, "reward": reward}
    if items_req:
        m["ItemRequired"] = [{"id": i, "amount": a} for i, a in items_req]
    if kills:
        m["EnemyRequired"] = [{"id": i, "amount": a} for i, a in kills]
    missions[str(id)] = m


# Chapter one pays about 1200 experience through main missions before the boss; battles give the
# rest of the ~2500 that level 10 needs (see docs/story.md).
mission(10001, True, "铁匠铺的早晨", "韩铁山让云帆去镇上杂货铺取回订好的木炭。杂货铺从此开张。", {"exp": 30, "money": 50})
mission(10002, False, "后山采药", "药婆婆需要五株止血草。", {"exp": 60, "money": 80, "items": [{"id": 30001, "amount": 3}]},
        items_req=[(40001, 5)])
mission(10003, False, "狼患", "后山的灰狼伤了镇上的牲口，猎户赵大请你除掉五只。", {"exp": 80, "money": 120, "energy": 30},
        kills=[(110001, 5)])
mission(10004, True, "落难的少女", "后山小路上，一名吹笛少女被山贼追赶。", {"exp": 80, "money": 100})
mission(10005, True, "悦来客栈", "护送柳含烟到悦来客栈暂住。客栈从此可以住宿。", {"exp": 50, "money": 60})
mission(10006, True, "笛声", "柳含烟愿与云帆同行，查探山贼为何追她。", {"exp": 60, "energy": 40})
mission(10007, False, "受伤的白狐", "后山的陷阱里有一只受伤的白狐，用两株止血草为它疗伤。", {"exp": 80, "energy": 30},
        items_req=[(40001, 2)])
mission(10008, False, "狼牙", "猎户赵大收购三枚狼牙。", {"exp": 100, "money": 200, "items": [{"id": 30002, "amount": 2}]},
        items_req=[(40002, 3)])
mission(10009, True, "黑风林", "山贼的踪迹通往镇北的黑风林。", {"exp": 100, "money": 150})
mission(10010, False, "失踪的镖师", "孙镖头的镖师在黑风林失踪，叼走镖旗的狼王就在林中。", {"exp": 150, "money": 250, "energy": 50},
        kills=[(110006, 1)])
mission(10011, True, "夜袭", "黑风寨夜袭青石镇，击退来犯的山贼并缴获黑风令。",
        {"exp": 150, "money": 200, "items": [{"id": 30002, "amount": 3}]}, items_req=[(40003, 3)])
mission(10012, True, "韩铁山负伤", "韩铁山为护镇民被黑风寨刀手所伤。", {"exp": 60})
mission(10013, True, "赤血参", "药婆婆说，只有黑风林深处的赤血参能救韩铁山。", {"exp": 180, "money": 200, "energy": 60},
        items_req=[(40004, 1)])
# Kept as a side mission so that its status follows the iron in the pack: the forge asks for status 2.
mission(10014, False, "炉火未冷", "韩铁山伤愈，要把锻造的手艺传给云帆，先去寻三块粗铁。",
        {"exp": 80, "money": 100}, items_req=[(20001, 3)])
mission(10015, True, "重燃炉火", "在韩铁山指点下打出第一把刀。铁匠铺的锻造从此开放。",
        {"exp": 120, "money": 300, "items": [{"id": 50001, "amount": 5}, {"id": 50006, "amount": 1}]})
mission(10016, True, "山寨探路", "孙镖头带来消息：黑风寨就在黑风林尽头的山崖上。", {"exp": 120, "energy": 60})
mission(10017, True, "寨门之战", "攻破黑风寨的寨门。", {"exp": 200, "money": 400})
mission(10018, True, "黑风双煞", "黑风寨的两位寨主——大臭与小宝。", {"exp": 600, "money": 800, "energy": 120,
                                                             "items": [{"id": 20402, "amount": 2}]})
mission(10019, True, "寨中密室（地狱）", "密室中还藏着一个人……（仅地狱模式）", {"exp": 800, "money": 1000, "energy": 150,
                                                                 "items": [{"id": 50002, "amount": 3}]})
mission(10020, True, "离乡", "柳含烟的身世与血月教有关。云帆辞别韩铁山，南下江南。", {"exp": 150, "money": 500})
mission(20022, True, "血月当空", "血月教在江南完成血祭，血月升起，天下妖邪之力大涨；唯有灵兽护佑之人不受其扰。",
        {"exp": 3000, "money": 2000}, chapter="第二章 江南烟雨")
mission(60014, True, "破境", "在魔教总坛前的天池悟道，突破武学的桎梏（等级上限提升至70）。",
        {"exp": 20000, "energy": 2000}, chapter="第六章 血月终焉")

# ---------------------------------------------------------------------------------------------
# Market: four pages (tabs), offers listed by descending id.

market = {"0": [], "1": [], "2": [], "3": []}


def offer(page, id, name, icon, **keys):
    o = {"id": id, "name": name, "imagePath": icon}
    o.update(keys)
    market[str(page)].append(o)


def offer_ladder(page, first_id, first_item, costs):
    """Consecutive items at consecutive offer ids, each priced in coins or else in diamonds."""
    for n, (cost_coin, cost_dia) in enumerate(costs):
        item = first_item + n
        keys = {"item": {"id": item, "amount": 1}}
        if cost_coin:
            keys["moneyCost"] = cost_coin
        else:
            keys["DiamondCost"] = cost_dia
        offer(page, first_id + n, items[str(item)]["name"], "item_%d.png" % item, **keys)


offer(0, 199, "一袋铜钱", "market_coin.png", money=5000, DiamondCost=20)
offer(0, 200, "扫荡令", "item_50301.png", item={"id": 50301, "amount": 1}, DiamondCost=5)
offer(0, 401, "精元", "market_energy.png", DiamondCost=20)
offer(0, 402, "体力", "market_power.png", DiamondCost=20)
offer(0, 101, "一箱铜钱", "market_coin2.png", money=30000, DiamondCost=100)
offer_ladder(1, 201, 50001, [(300, 0), (900, 0), (0, 10), (0, 25), (0, 60)])
offer(1, 206, "祝福卷轴", "item_50006.png", item={"id": 50006, "amount": 1}, DiamondCost=20)
offer(1, 212, "百草露", "item_30031.png", item={"id": 30031, "amount": 1}, moneyCost=1200)
offer(1, 213, "九转还魂丹", "item_20404.png", item={"id": 20404, "amount": 1}, DiamondCost=15)
offer_ladder(2, 207, 50101, [(120, 0), (450, 0), (0, 8), (0, 20), (0, 45)])
offer(2, 313, "火凤", "pet_13.png", pet=13, DiamondCost=300)
offer(2, 314, "金猊", "pet_14.png", pet=14, DiamondCost=300)
offer(2, 315, "青鸾", "pet_15.png", pet=15, DiamondCost=200)
offer(3, 351, "初入江湖礼包", "market_pack1.png", isPackage=1, money=3000, DiamondCost=60,
      items=[{"id": 30002, "amount": 10}, {"id": 30012, "amount": 10}, {"id": 50301, "amount": 5}])
offer(3, 352, "百炼礼包", "market_pack2.png", isPackage=1, DiamondCost=120,
      items=[{"id": 50003, "amount": 5}, {"id": 50006, "amount": 3}])
offer(3, 353, "灵兽礼包", "market_pack3.png", isPackage=1, DiamondCost=150,
      items=[{"id": 50103, "amount": 5}, {"id": 50104, "amount": 3}])
offer(3, 354, "侠客礼包", "market_pack4.png", isPackage=1, DiamondCost=400, money=10000,
      items=[{"id": 50005, "amount": 3}, {"id": 20404, "amount": 5}, {"id": 50301, "amount": 20}])

# ---------------------------------------------------------------------------------------------
# Tower: nine floors.

def floor(n, name, power, enemy_pairs, shown_items, music="bgm05"):
    ids = []
    for e, _ in enemy_pairs:
        if e not in ids:
            ids.append(e)
    return {"floor": n, "name": name, "power": power, "items": shown_items, "enemy": ids,
            "combat": {"type": "Combat", "canEscape": 0, "music": music,
                       "enemy": [{"id": e, "position": p} for e, p in enemy_pairs]}}


tower = [
    floor(1, "第一层·试剑", 1, [(700011, 0), (700011, 1), (700012, 2)], [50301, 50002]),
    floor(2, "第二层·幽冥", 1, [(700021, 0), (700022, 1), (700021, 2)], [50301, 50002]),
    floor(3, "第三层·刀魔", 2, [(700031, 0), (700032, 1), (700031, 2), (700032, 3)], [50301, 50002]),
    floor(4, "第四层·尸窟", 2, [(700041, 0), (700042, 1), (700041, 2), (700042, 3)], [50301, 50003]),
    floor(5, "第五层·狼穴", 3, [(700051, 0), (700052, 1), (700052, 2)], [50301, 50002]),
    floor(6, "第六层·蛊巢", 3, [(700061, 0)], [50301, 50003]),
    floor(7, "第七层·冰火", 4, [(700073, 0), (700071, 1), (700072, 2)], [50301, 50004]),
    floor(8, "第八层·机关", 4, [(700081, 0)], [50301, 50004]),
    floor(9, "第九层·无相", 5, [(700091, 0), (710094, 1), (710094, 2)], [50301, 50005, 10062], music="bgm06"),
]

# ---------------------------------------------------------------------------------------------
# Picture story of a new game.

def cg(n, lines):
    return {"type": "CG", "path": "data/images/cg_%d.png" % n,
            "child": {"type": "Dialog", "content": [{"id": 0, "content": t} for t in lines]}}


cg_data = {"list": [
    cg(1, ["二十年前，血月当空。", "一夜之间，江湖七大门派折损过半，血月教横行天下。"]),
    cg(2, ["昆仑掌门以身封印血月，教主厉天行坠落深渊，生死不明。", "江湖渐复平静，人们慢慢忘了那一夜。"]),
    cg(3, ["北地小镇青石镇，铁匠韩铁山在风雪夜里捡到一个襁褓中的婴孩。", "孩子的襁褓里，只有半块刻着“萧”字的玉佩。"]),
    cg(4, ["十八年后。", "炉火正旺，少年萧云帆抡起了铁锤——他还不知道，血月又要升起了。"]),
]}

# ---------------------------------------------------------------------------------------------
# The new game.

def panel_full(hero, level, equipment):
    basic = hero_basic(level)
    hp, mp = basic["MaxHP"], basic["MaxMP"]
    for iid in equipment:
        attrs = items[str(iid)]["attributes"]
        for a, v in attrs.items():
            bonus = max(1, int(v * 0 * 0.1))
            if a == "MaxHP":
                hp += v + bonus
            if a == "MaxMP":
                mp += v + bonus
    return hp, mp


def hero_state(hero, level, in_team, equipment, skills):
    hp, mp = panel_full(hero, level, [e for e in equipment if e])
    slots = [({"id": e, "star": 0, "characterId": hero} if e else {}) for e in equipment]
    return {"id": hero, "attributes": {"Level": level, "Exp": 0, "HP": hp, "MP": mp, "AP": 0,
                                       "TalentPoint": 3 * (level - 1), "Energy": 0},
            "acupoints": {}, "talents": {}, "skills": [{"id": s, "level": l} for s, l in skills],
            "equipments": slots, "inTeam": 1 if in_team else 0,
            "shortcutSkillId": 0, "shortcutMagicId": 0, "shortcutItemId": 0}


default = {
    "roles": [
        hero_state(1, 1, True, [10001, 10301, 0, 0, 0], [(1101, 1)]),
        hero_state(2, 5, False, [10102, 10402, 0, 0, 0], [(2101, 1)]),
        hero_state(3, 20, False, [10221, 10321, 10521, 0, 0], [(3101, 1), (3102, 1)]),
    ],
    "pets": [],
    "scene": {"id": 101, "path": "data/scenes/qingshi_smithy.dat", "initPositionId": 1, "name": "韩家铁匠铺",
              "position": {"x": 0, "y": 0, "direction": 1}},
    "mission": {},
    "VisibleMission": [],
    "package": ([{"id": i, "amount": 0} for i in range(50001, 50007)] +
                [{"id": i, "amount": 0} for i in range(50101, 50106)] +
                [{"id": 30001, "amount": 5}, {"id": 30011, "amount": 2}]),
    "money": 300,
    "towerFloor": 1,
    "time": "0",
    "version": "1.3.0",
    "mode": 0,
}

# ---------------------------------------------------------------------------------------------
# Chapter two (江南烟雨, levels 14-26): its story persons and missions; 20022 血月当空 stands with
# the fixed missions above. Levels 14 to 26 need about 21000 experience: the main line below pays
# about 6000 of it with 20022, the rest comes from the marsh's and the altar's battles.

def chapter_two():
    for nid, name, portrait in [(2001, "老船家", True), (2002, "苏三娘", True), (2003, "周掌柜", True),
                                (2004, "陆沧", True), (2005, "阿菱", True), (2006, "龙九", True),
                                (2007, "盐帮伙计", False)]:
        r = {"id": nid, "name": name, "type": "NPC"}
        if portrait:
            r["avatarBig"] = "data/images/avatar_%d.png" % nid
        roles.append(r)
    ch2 = "第二章 江南烟雨"
    for id, main, name, desc, reward, keys in [
        (20001, True, "临波镇", "渡河来到水乡临波镇，找个落脚处，打听血月教的消息。烟雨楼从此可以住宿。",
         {"exp": 200, "money": 200}, {}),
        (20002, True, "码头风波", "苏三娘让去东头盐帮码头找陆沧，正撞上水匪抢盐船。", {"exp": 300, "money": 300}, {}),
        (20003, False, "水匪横行", "盐帮舵主陆沧悬赏：除掉六个水匪。", {"exp": 400, "money": 500, "energy": 60},
         {"kills": [(210001, 6)]}),
        (20004, True, "失踪的渔家", "芦苇荡里接连有渔家失踪，夜里湖心泛着红光。阿菱求云帆去找她爹。",
         {"exp": 200, "money": 200}, {}),
        (20005, True, "芦苇荡", "循着折断的芦苇，找到渔家的船。", {"exp": 300, "money": 200}, {}),
        (20006, False, "荷下玄龟", "荷塘里的老玄龟被渔网缠住，河妖在旁戏弄。",
         {"exp": 400, "energy": 80}, {}),
        (20007, True, "空船", "渔家的空船里有一块绣着血月的红布。", {"exp": 500, "money": 400}, {}),
        (20008, False, "河妖作祟", "阿菱说河妖把渔网都撕烂了，请你除掉五只河妖。",
         {"exp": 500, "money": 400, "items": [{"id": 30002, "amount": 3}]}, {"kills": [(210002, 5)]}),
        (20009, True, "红布", "把红布拿给陆沧看：那是盐帮自家的货布。", {"exp": 200, "money": 200}, {}),
        (20010, True, "盐仓夜话", "夜里守在盐仓，看是谁往湖里放灯。", {"exp": 200}, {}),
        (20011, True, "铁扇客", "放灯的是陆沧的账房，真身是血月教的铁扇客。", {"exp": 600, "money": 600}, {}),
        (20012, True, "供词", "铁扇客招出血月教在湖心石岛设坛祭血。", {"exp": 200, "energy": 80}, {}),
        (20013, False, "盐帮借船", "陆沧要补好盐帮的快船，需要三块桃木。",
         {"exp": 300, "money": 300}, {"items_req": [(20101, 3)]}),
        (20014, False, "阿菱的笛子", "阿菱送含烟一支芦笛，含烟教她一支安神的曲子。", {"exp": 200, "energy": 60}, {}),
        (20015, True, "夜渡", "盐帮的船趁夜把二人送到石岛。", {"exp": 200}, {}),
        (20016, True, "岛口", "岛口的血月教徒守着石阶。", {"exp": 500, "money": 400}, {}),
        (20017, True, "囚笼", "救出关在笼中的渔家。", {"exp": 300, "money": 300}, {}),
        (20018, True, "血池", "祭坛前的血池，铁扇客的同门拦路。", {"exp": 600, "money": 500}, {}),
        (20019, False, "祭坛下的碑", "祭坛下半埋着二十年前的石碑。", {"exp": 300, "energy": 80}, {}),
        (20020, True, "血祭", "白无常站在祭坛上，渔家的血已经流进血池。", {"exp": 200}, {}),
        (20021, True, "铁刀韩（地狱）", "盐帮老帮主龙九认得《韩家刀谱》的刀路。（仅地狱模式）",
         {"exp": 1200, "money": 1200, "energy": 150, "items": [{"id": 50003, "amount": 2}]}, {}),
        (20023, True, "白无常", "血月教主使白无常。", {"exp": 1500, "money": 1500, "energy": 150,
                                                   "items": [{"id": 50002, "amount": 5}]}, {}),
        (20024, True, "昆仑遗孤", "白无常临死前说出含烟的身世：她是昆仑掌门的女儿。", {"exp": 300, "money": 500}, {}),
    ]:
        mission(id, main, name, desc, reward, chapter=ch2, **keys)


chapter_two()


# ---------------------------------------------------------------------------------------------
# Chapter three (塞北狼烟, levels 26-36): the frontier town, the steppe and the khan's camp. The
# party arrives at 26 under the blood moon; 沈孤鸿 joins at 28 (he has fought his way north alone,
# so the story raises him to the party's level when he joins). Levels 26 to 36 need about 31000
# experience per hero: the main line pays about 11000, the steppe's and the camp's battles the rest
# (their enemies pay twice the usual experience: three heroes share it, and heroes two levels
# above an enemy learn only half as much from it).

def replace_enemy(id, *args, **keys):
    """Redefines a generated enemy record in its place."""
    at = next(n for n, e in enumerate(enemies) if e["id"] == id)
    del enemies[at]
    enemy(id, *args, **keys)
    enemies.insert(at, enemies.pop())


def chapter_three():
    for nid, name, portrait in [(3001, "阿依", True), (3002, "马掌柜", True), (3003, "校尉秦戍", True),
                                (3004, "巴图", True), (3005, "其其格", False), (3006, "曹老卒", True),
                                (3007, "牧民妇人", False), (3008, "胡家小儿", False), (3009, "驼队伙计", False),
                                (3010, "商队管事", True)]:
        r = {"id": nid, "name": name, "type": "NPC"}
        if portrait:
            r["avatarBig"] = "data/images/avatar_%d.png" % nid
        roles.append(r)
    # The steppe's band (26-29) and the camp's (32-34); stats tuned with winrates.py for three heroes
    # under the blood moon.
    loot = lambda L, i: [drop(30002, 12), drop(30003, 4), drop(20000 + 100 * (i % 4) + 2, 5),
                         drop(10000 + 100 * (i % 8) + 22 + (L >= 30) * 9, 2)]
    replace_enemy(310001, "沙狼", 26, [es(1, "撕咬", 1.0, 70), es(2, "群狼扑", 0.6, 30, all=1)],
                  loot(26, 0), hp=0.8, atk=0.9, spd=1.2, reward=2.0)
    replace_enemy(310002, "马贼", 27, [es(1, "马刀", 1.0, 65), es(2, "套索", 0.8, 35, add=[(11014, 40)])],
                  loot(27, 1) + [drop(40301, 40, "30004:1", "30004:2")], hp=1.0, atk=0.9, reward=2.0)
    replace_enemy(310005, "沙蝎", 29, [es(1, "蝎钳", 1.0, 60), es(2, "毒尾", 0.8, 40, add=[(11015, 50)])],
                  loot(29, 4), hp=0.9, atk=0.9, spd=1.1, reward=2.0)
    replace_enemy(310003, "胡僧", 32, [es(1, "金刚杵", 1.0, 60, attr="MagicAttack"),
                                      es(2, "梵咒", 0.6, 40, attr="MagicAttack", all=1, add=[(11012, 35)])],
                  loot(32, 2), hp=1.0, atk=0.9, magic=True, reward=2.0)
    replace_enemy(310004, "金刀卫", 33, [es(1, "金刀劈", 1.0, 65), es(2, "破甲斩", 0.9, 35, add=[(11013, 40)])],
                  loot(33, 3), hp=1.1, atk=0.9, reward=2.0)
    replace_enemy(310006, "狼骑", 34, [es(1, "冲阵", 1.0, 60), es(2, "狼骑突袭", 0.6, 40, all=1)],
                  loot(34, 5), hp=1.0, atk=0.9, spd=1.1, reward=2.0)
    # 金刀可汗 (his own logic: 蓄力 grows each round, and when it is full he brings down 天崩地裂 on
    # the whole party). Under the blood moon a prepared three at 36 with 玄龟 win about nine times
    # in ten in some hundred actions, two levels lower one in three, plain attacks never;
    # without the blood moon's share (a divine beast) he falls in half the actions.
    replace_enemy(390001, "金刀可汗", 36, [
        es(390001, "金刀斩", 1.2, 60), es(390002, "碎甲锤", 1.0, 40, add=[(100012, 80)]),
        es(390004, "天崩地裂", 2.2, 0, all=1)], [drop(50003, 60), drop(10042, 30)], hp=15, atk=2.4, reward=9,
        own=[100007])
    ch3 = "第三章 塞北狼烟"
    for id, main, name, desc, reward, keys in [
        (30001, True, "朔风镇", "北出长城，来到边镇朔风镇，先找个落脚处。朔风客栈从此可以住宿。",
         {"exp": 600, "money": 400}, {}),
        (30002, True, "关前问玉", "拿着玉佩去问守关的校尉秦戍：二十年前，可有人佩着这样的玉出过关？",
         {"exp": 600, "money": 300}, {}),
        (30003, True, "马贼劫帐", "关外的牧人巴图一家正遭马贼洗劫。", {"exp": 1200, "money": 800}, {}),
        (30004, False, "马贼的刀", "巴图要讨回马贼抢走的三把弯刀（马贼身上）。",
         {"exp": 1200, "money": 1000, "items": [{"id": 30003, "amount": 3}]}, {"items_req": [(40301, 3)]}),
        (30005, False, "狼群", "沙狼夜夜来咬羊，巴图请你除掉八只沙狼。",
         {"exp": 1500, "money": 1000, "energy": 80}, {"kills": [(310001, 8)]}),
        (30006, True, "孤鸿", "草原深处，一个黑衣剑客正独斗狼骑。", {"exp": 1500, "money": 800}, {}),
        (30007, True, "血月刺青", "沈孤鸿追的仇家手背上刺着血月，那人进了金刀可汗的大营。",
         {"exp": 800, "money": 500}, {}),
        (30008, False, "沙蝎之毒", "其其格被沙蝎蜇伤，要三颗解毒丹。",
         {"exp": 1000, "money": 600, "energy": 80}, {"items_req": [(30101, 3)]}),
        (30009, True, "营门", "金帐大营的营门由金刀卫把守。", {"exp": 1800, "money": 1200}, {}),
        (30010, True, "火坛胡僧", "营西的火坛前，胡僧在替血月教传信。", {"exp": 2000, "money": 1200}, {}),
        (30011, False, "囚帐", "营东的木笼里关着被劫的商队。", {"exp": 1200, "money": 1500, "energy": 100}, {}),
        (30012, False, "狼骑", "商队管事求你除掉六个狼骑，好让商队逃回关内。",
         {"exp": 2000, "money": 1500, "items": [{"id": 30003, "amount": 3}]}, {"kills": [(310006, 6)]}),
        (30013, True, "铁刀韩（地狱）", "关下的曹老卒认出了云帆的刀法。（仅地狱模式）",
         {"exp": 3000, "money": 2000, "energy": 150, "items": [{"id": 50003, "amount": 2}]}, {}),
        (30014, True, "金刀可汗", "金帐里的金刀可汗。", {"exp": 3000, "money": 3000, "energy": 200,
                                                   "items": [{"id": 50003, "amount": 3}]}, {}),
        (30015, True, "截杀之约", "金刀可汗临死说出：血月教出了一箱黄金，要他截杀含烟。", {"exp": 600, "money": 1000}, {}),
        (30016, True, "结义", "敖包前，沈孤鸿与萧云帆结为兄弟。", {"exp": 800, "money": 800}, {}),
    ]:
        mission(id, main, name, desc, reward, chapter=ch3, **keys)
    item(40301, "MissionItem", "牧人的弯刀", "巴图家被马贼抢走的弯刀，刀柄缠着红绳。", 0)


chapter_three()


# ---------------------------------------------------------------------------------------------
# Chapter four, 苗疆蛊影 (levels 36-46, under the blood moon, three heroes): the Miao village, the
# jungle with its poison swamp, the cave of gu. Its ordinary enemies replace the band's plain
# records above; balanced with winrates.py for a party without a divine beast (docs/story.md).
# Levels 36 to 46 need about 57000 experience: the main line pays about 20000 of it before the boss,
# the side missions 5000, and some 35 battles of the jungle and the cave (four to six enemies met by
# three heroes) the rest. The missions pay about 37000 money before the boss: with the battles', enough
# for the peddler's level-45 blades and coats (not the boots).
def chapter_four():
    for nid, name, portrait in [(4001, "阿朵", True), (4002, "寨老·龙岩", True), (4003, "蓝婆", True),
                                (4004, "货郎老杨", True), (4005, "蛊医阿普", True), (4006, "猎人岩坎", True),
                                (4007, "阿妹", True), (4008, "苗家孩子", False), (4009, "阿岩", True)]:
        r = {"id": nid, "name": name, "type": "NPC"}
        if portrait:
            r["avatarBig"] = "data/images/avatar_%d.png" % nid
        roles.append(r)

    replace_enemy(410001, "蛊师", 36, [es(1, "蛊针", 1.0, 60, attr="MagicAttack", add=[(11015, 40)]),
                                     es(2, "金蚕蛊", 0.8, 40, attr="MagicAttack", times=2)],
                  [drop(30003, 10), drop(30101, 15), drop(20103, 4)], magic=True, hp=0.9, atk=1.0)
    replace_enemy(410002, "瘴气鬼", 37, [es(1, "鬼爪", 1.0, 65, attr="MagicAttack"),
                                      es(2, "瘴雾", 0.6, 35, attr="MagicAttack", all=1, add=[(11015, 30)])],
                  [drop(30003, 10), drop(30102, 12)], magic=True, hp=0.9, spd=1.1)
    replace_enemy(410003, "巨蟒", 39, [es(1, "缠绞", 1.0, 60), es(2, "吞噬", 1.5, 40, add=[(11014, 30)])],
                  [drop(30003, 12), drop(20203, 4)], hp=1.5, spd=0.8, reward=1.3)
    replace_enemy(410004, "苗寨武士", 38, [es(1, "苗刀", 1.0, 65), es(2, "破阵斩", 1.2, 35, add=[(11013, 35)])],
                  [drop(30003, 10), drop(20003, 4), drop(10041, 1)], hp=1.1)
    replace_enemy(410005, "尸傀", 42, [es(1, "尸爪", 1.0, 70), es(2, "腐毒", 0.8, 30, add=[(11015, 50)])],
                  [drop(30003, 10), drop(20004, 3)], hp=1.3, spd=0.8)
    replace_enemy(410006, "毒娘子", 44, [es(1, "毒袖", 1.0, 60, attr="MagicAttack", add=[(11015, 40)]),
                                      es(2, "千蛛引", 0.7, 40, attr="MagicAttack", all=1, add=[(11020, 20)])],
                  [drop(30003, 15), drop(30013, 10), drop(10142, 1)], magic=True, hp=1.2, reward=1.3)

    ch4 = "第四章 苗疆蛊影"
    for id, main, name, desc, reward, keys in [
        (40001, True, "入寨", "翻过十万大山，来到苗疆的白水寨。含烟身上的血蛊发作了，去见寨老。",
         {"exp": 800, "money": 1500}, {}),
        (40002, True, "血蛊", "寨里的蛊医阿普认出了血蛊：母蛊在谁手里，子蛊就听谁的。", {"exp": 800, "money": 1500}, {}),
        (40003, True, "鼓楼夜袭", "夜里，被蛊控住的外寨武士闯进了鼓楼坪。", {"exp": 1500, "money": 3000}, {}),
        (40004, False, "蟒患", "猎人岩坎说林子里的巨蟒吞了寨里的牛，请你除掉四条。",
         {"exp": 2000, "money": 1200, "energy": 100}, {"kills": [(410003, 4)]}),
        (40005, False, "阿普的药", "蛊医阿普配解蛊的药，缺三颗解毒丹。",
         {"exp": 1200, "items": [{"id": 30003, "amount": 3}, {"id": 30013, "amount": 2}]},
         {"items_req": [(30101, 3)]}),
        (40006, True, "密林", "穿过寨后的密林，去找万蛊窟。", {"exp": 1000, "money": 2000}, {}),
        (40007, True, "巨蟒拦路", "瘴泽边的独木桥上，盘着一条水桶粗的巨蟒。", {"exp": 2000, "money": 4000}, {}),
        (40008, False, "瘴鬼", "阿妹的阿爹在瘴泽里迷了路再没回来。除掉五只瘴气鬼，让她去找一找。",
         {"exp": 2000, "money": 1000, "items": [{"id": 30003, "amount": 3}]}, {"kills": [(410002, 5)]}),
        (40009, True, "避瘴草", "瘴泽里的毒雾能要人命，阿普说泽边长着避瘴草。", {"exp": 1000, "money": 2000, "energy": 100}, {}),
        (40010, True, "蛊师伏击", "万蛊窟前的蛊师早已等着。", {"exp": 2500, "money": 5000}, {}),
        (40011, True, "万蛊窟", "走进万蛊窟。", {"exp": 1000, "money": 3000}, {}),
        (40012, True, "尸傀", "窟中的尸傀挡住了去路。", {"exp": 2500, "money": 5000}, {}),
        (40013, True, "笼中人", "救出关在竹笼里的阿岩。", {"exp": 1500, "money": 4000}, {}),
        (40014, True, "毒娘子", "蛊池边，万蛊婆婆的徒弟毒娘子拦路。", {"exp": 3000, "money": 6000}, {}),
        (40015, True, "万蛊婆婆", "万蛊窟的主人，血月教的蛊母。", {"exp": 6000, "money": 4000, "energy": 200,
                                                          "items": [{"id": 50003, "amount": 5}]}, {}),
        (40016, True, "灭门真相", "万蛊婆婆临死说出：血蛊是血月教长老给的——正是当年灭了沈家满门的人。",
         {"exp": 1000, "money": 1000}, {}),
        (40017, True, "蛊解", "母蛊一死，含烟身上的血蛊解了。三人辞别苗寨，北望昆仑。", {"exp": 1500, "money": 2000}, {}),
        (40018, False, "刀痕（地狱）", "寨老鼓楼柱上的一道旧刀痕，是二十年前铁刀韩留下的。（仅地狱模式）",
         {"exp": 5000, "money": 3000, "energy": 200, "items": [{"id": 50004, "amount": 2}]}, {}),
    ]:
        mission(id, main, name, desc, reward, chapter=ch4, **keys)


chapter_four()


# ---------------------------------------------------------------------------------------------
# Chapter six (血月终焉, levels 56-66) and both endings: its story persons, its missions (60014
# 破境 stands with the fixed missions above) and its enemies under the blood moon. Levels 56 to
# 66 need about 115000 experience per hero: the main line pays about 60000 of it with 60014, the
# gate's, the lake's and the hall's battles the rest (their enemies pay double: the last chapter
# is not meant to be ground through).

def retune(id, L, hp, atk, spd=1.0, reward=1.0, magic=None):
    """Gives an enemy record of the chapter its level, life, hand and pay again."""
    e = next(e for e in enemies if e["id"] == id)
    was_magic = e["attributes"]["MagicAttack"] > int(0.05 * e["attributes"]["Level"] ** 2 + 2)
    e["attributes"] = mob_stats(L, hp, atk, spd, was_magic if magic is None else magic)
    e.update(mob_rewards(L, reward))


def chapter_six():
    for nid, name, portrait in [(6001, "玄清", True), (6002, "段七娘", True), (6003, "昆仑弟子", False),
                                (6004, "老吴", True), (6005, "守池人", True)]:
        r = {"id": nid, "name": name, "type": "NPC"}
        if portrait:
            r["avatarBig"] = "data/images/avatar_%d.png" % nid
        roles.append(r)
    ch6 = "第六章 血月终焉"
    for id, main, name, desc, reward, keys in [
        (60001, True, "总坛山门", "三人来到血月教总坛的山门下，昆仑的玄清长老已在营中等候。",
         {"exp": 3000, "money": 3000}, {}),
        (60002, True, "血衣卫", "山门前的血衣卫拦住去路。", {"exp": 5000, "money": 3000}, {}),
        (60003, False, "七娘的旧账", "段七娘曾是教中的人。她要你在天魔殿前除掉五个魔教长老，替她了结旧账。",
         {"exp": 6000, "money": 5000, "items": [{"id": 30004, "amount": 5}]}, {"kills": [(610005, 5)]}),
        (60004, True, "魔音阵", "魔音使在山道上布下魔音阵，破阵才能上天池。", {"exp": 6000, "money": 4000}, {}),
        (60005, True, "天池", "总坛后山的天池，血月倒映在湖心。", {"exp": 3000, "money": 2000}, {}),
        (60006, True, "天魔傀儡", "湖岸上，天魔傀儡与噬魂者守着通往石碑的路。", {"exp": 7000, "money": 4000}, {}),
        (60007, True, "守池人", "湖边的老人守着一块刻满剑痕的石碑，二十年没有下山。", {"exp": 3000, "energy": 300}, {}),
        (60008, False, "沈家血债", "当年灭沈家满门的魔教长老，就在天池东岸。", {"exp": 8000, "money": 6000, "energy": 300,
                                                                       "items": [{"id": 50005, "amount": 2}]}, {}),
        (60009, False, "老吴", "被掳上山的铁匠老吴在天池边的石屋里打造傀儡的铁骨。", {"exp": 4000, "money": 3000,
                                                                       "items": [{"id": 50004, "amount": 3}]}, {}),
        (60010, True, "血池", "天魔殿前的血池，血月祭司在池边念咒。", {"exp": 9000, "money": 5000}, {}),
        (60011, True, "殿前", "魔教长老们守在天魔殿的门前。", {"exp": 10000, "money": 6000}, {}),
        (60012, True, "厉天行", "血月教主厉天行。", {"exp": 15000, "money": 10000, "energy": 500,
                                                 "items": [{"id": 50005, "amount": 5}]}, {}),
        (60013, True, "天魔（地狱）", "厉天行以天魔解体大法化为天魔，再战。（仅地狱模式）",
         {"exp": 20000, "money": 20000, "energy": 800}, {}),
        (60015, True, "血月封印", "厉天行伏诛，血月被重新封印。", {"exp": 2000}, {}),
        # The last missions pay nothing: the game ends on them, with no reward boxes left to show.
        (60016, True, "炉火", "云帆回到青石镇，重燃铁匠铺的炉火。", {}, {}),
        (60017, True, "铁刀韩（地狱）", "韩铁山以一身刀意与天魔同归于尽，血月崩碎。（仅地狱模式）", {"exp": 2000}, {}),
        (60018, True, "旧刀", "含烟与云帆同回青石镇；炉边挂着韩铁山的旧刀。（仅地狱模式）", {}, {}),
    ]:
        mission(id, main, name, desc, reward, chapter=ch6, **keys)
    # Balanced under the blood moon for three heroes without a divine beast (docs/story.md): each
    # fixed fight certain at the story's level, the master about four in five at level 66.
    for id, L, hp, atk, spd in [(610001, 56, 1.0, 0.8, 1.2), (610002, 58, 0.9, 0.8, 1.0),
                                (610003, 60, 1.2, 0.75, 0.8), (610004, 62, 1.0, 0.8, 1.0),
                                (610005, 64, 1.1, 0.8, 1.1), (610006, 65, 1.0, 0.8, 1.0)]:
        retune(id, L, hp, atk, spd, reward=2.0)
    retune(690001, 66, 22, 3.0, reward=12)
    retune(691001, 68, 5.5, 0.45, reward=15)


chapter_six()

# ---------------------------------------------------------------------------------------------
# Chapter five (昆仑雪, levels 46-56): its story persons and missions, and its enemies retuned for a
# party of three without a divine beast under the blood moon (血月之力 900002 on every enemy).
# Levels 46 to 56 need about 80000 experience: the main line pays about a quarter, the snow path's
# and the sect's battles the rest.

BOSS5_HP, BOSS5_ATK = 7, 2.2


def chapter_five():
    for nid, name, portrait in [(5001, "葛老爹", True), (5002, "卓大娘", True), (5003, "货郎马三", True),
                                (5004, "阿雪", False), (5005, "采药人老秦", True), (5006, "林青崖", True),
                                (5007, "玄霜长老", True), (5008, "守山弟子", False)]:
        r = {"id": nid, "name": name, "type": "NPC"}
        if portrait:
            r["avatarBig"] = "data/images/avatar_%d.png" % nid
        roles.append(r)
    # The snow path's enemies (44-48) roam it; the sect's (50-53) fill its courts; 天池妖 is the
    # lake's one monster. Two skills each (ids 1 and 2) like every ordinary enemy; stats tuned with
    # winrates.py so that the fixed fights are certain at the story's level and the encounters can
    # be fought one after another with the recovery stones.
    tuned = {e["id"]: e for e in enemies}
    for eid, name, L, (s1, f1), (s2, f2, all_, times, add), magic, hp, atk, spd, trophy in [
        (510001, "雪猿", 44, ("巨掌", 1.0), ("雪崩吼", 0.6, 1, 1, [(11014, 35)]), False, 1.1, 0.9, 1.0,
         [drop(30003, 12), drop(20103, 5), drop(20204, 3)]),
        (510002, "冰魄", 46, ("寒魄刺", 1.0), ("冰封", 0.7, 0, 1, [(11014, 50)]), True, 0.8, 0.9, 1.2,
         [drop(30013, 12), drop(20303, 5)]),
        (510003, "昆仑叛徒", 48, ("昆仑剑", 1.0), ("乱云剑", 0.55, 0, 2, [(11013, 30)]), False, 1.0, 0.9, 1.0,
         [drop(30003, 12), drop(20003, 5), drop(10241, 2)]),
        (510004, "剑奴", 50, ("傀儡剑", 1.0), ("剑阵", 0.55, 1, 1, [(11011, 30)]), False, 0.9, 0.85, 1.0,
         [drop(30003, 12), drop(20004, 4)]),
        (510005, "魔教护法", 53, ("天魔掌", 1.0), ("血煞罡", 0.6, 1, 1, [(11012, 35)]), True, 1.1, 0.85, 1.0,
         [drop(30004, 10), drop(20304, 4), drop(10151, 2)]),
        (510006, "天池妖", 54, ("寒潮", 0.7), ("冰噬", 1.3, 0, 1, [(11014, 50)]), True, 3.5, 1.1, 0.9,
         [drop(30004, 40), drop(50004, 30), drop(10551, 15)]),
    ]:
        attr = "MagicAttack" if magic else "PhysicalAttack"
        e = tuned[eid]
        e["name"] = name
        e["attributes"] = mob_stats(L, hp, atk, spd, magic)
        e["skills"] = [es(1, s1, f1, 60, attr=attr, all=1 if eid == 510006 else 0),
                       es(2, s2, f2, 40, attr=attr, all=all_, times=times, add=add)]
        e["trophy"] = trophy
        # half as much again as the level's usual reward: ten levels in one chapter would otherwise
        # ask for some sixty battles
        e.update(mob_rewards(L, 3.0 if eid == 510006 else 1.5))
    # 噬魂子 under the blood moon: the record's life and hand made smaller by what 血月之力 adds, so
    # that a prepared party at level 56 mostly wins and one without medicine loses.
    tuned[590001]["attributes"] = mob_stats(56, BOSS5_HP, BOSS5_ATK)
    ch5 = "第五章 昆仑雪"
    for id, main, name, desc, reward, keys in [
        (50001, True, "昆仑脚下", "三人来到昆仑山脚的雪松村，要上山寻封印血月之法。雪松客栈从此可以住宿。",
         {"exp": 2000, "money": 1000}, {}),
        (50002, True, "雪猿下山", "雪猿成群下山，闯进了村口的羊圈。", {"exp": 3000, "money": 1500}, {}),
        (50003, False, "猎户的心病", "葛老爹说，雪猿年年下山伤人，请你们除掉五只。",
         {"exp": 3000, "money": 2000, "items": [{"id": 30003, "amount": 5}]}, {"kills": [(510001, 5)]}),
        (50004, True, "上山的路", "葛老爹指了上昆仑的雪径：过了冰桥，才是昆仑的山门。", {"exp": 1500, "money": 800}, {}),
        (50005, True, "冰桥", "冰桥上游荡着冰魄，挡住了去路。", {"exp": 3000, "money": 1500}, {}),
        (50006, False, "采药人", "雪径上的岩洞里困着一个进山采雪莲的老人。", {"exp": 2500, "energy": 200,
                                                               "items": [{"id": 30013, "amount": 3}]}, {}),
        (50007, True, "同门相残", "雪径尽头，几个昆仑弟子正在围杀一个同门。", {"exp": 3500, "money": 2000}, {}),
        (50008, True, "山门", "林青崖带路，昆仑的山门前守着剑奴。", {"exp": 3500, "money": 2000}, {}),
        (50009, True, "玄霜长老", "偏殿的冰室里，关着昆仑仅存的长老。", {"exp": 2000, "energy": 200}, {}),
        (50010, True, "护法", "天池边，魔教的护法守着通往掌门殿的冰阶。", {"exp": 4000, "money": 2500}, {}),
        (50011, True, "天池妖", "天池的冰下醒来了一头妖物。", {"exp": 5000, "money": 3000,
                                                        "items": [{"id": 50004, "amount": 2}]}, {}),
        (50012, False, "剑奴", "林青崖说，剑奴都是被噬魂子夺了魂的师兄弟，请你们让他们安息。",
         {"exp": 4000, "money": 2500, "energy": 200}, {"kills": [(510004, 4)]}),
        (50013, True, "铁刀韩（地狱）", "玄霜长老认出了那口刀。（仅地狱模式）",
         {"exp": 6000, "money": 4000, "energy": 300, "items": [{"id": 50004, "amount": 3}]}, {}),
        (50014, True, "噬魂子", "昆仑叛师噬魂子。", {"exp": 8000, "money": 6000, "energy": 300,
                                                 "items": [{"id": 50004, "amount": 5}]}, {}),
        (50015, True, "玉佩合一", "两块半边的玉佩合成了一块：云帆是萧长风之子。", {"exp": 2000, "money": 2000}, {}),
    ]:
        mission(id, main, name, desc, reward, chapter=ch5, **keys)


chapter_five()

# ---------------------------------------------------------------------------------------------

def main():
    ap = argparse.ArgumentParser(description="Writes the game's rules data.")
    ap.add_argument("--out", default=os.path.join(ROOT, "data"), help="the data folder to write into")
    out = ap.parse_args().out
    name_later_scripts()
    values = dict(zip(GENERATED, [buffs, roles, enemies, items, enchanting, enchant_attr, market, missions,
                                  tower, cg_data, default]))
    for name in GENERATED:
        write(os.path.join(out, name), values[name])


if __name__ == "__main__":
    main()
