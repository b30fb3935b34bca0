#!/usr/bin/env python3
"""Writes a saved game at the start of a later chapter, for the play-through's first stage of that
chapter while the chapter before it is still being written: every earlier main mission done (the
hell-only ones left alone), the party at the chapter's level in the shop gear of that level with
the moves it allows (as scripts/content/winrates.py's tower party), the free pets, money and
medicine, in the chapter's first scene at entry point 1. Life and inner strength are left at 1:
the first stage rests at the scene's recovery stone, and the game it saves has them full.

    scripts/content/chapter_start.py 5 > tests/playthrough/saves/ch5_start.json
"""
import json
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import winrates  # noqa: E402  (its party helpers and the shipped data it reads)

# chapter: (first mission, level, first scene, its id and name, money, medicine)
CHAPTERS = {
    5: (50001, 46, "data/scenes/kunlun_foot.dat", 501, "雪松村", 20000,
        [(30003, 10), (30004, 5), (30013, 5), (30101, 3)]),
}
HELL_ONLY = {10019, 20021}


def main():
    first, level, path, scene_id, name, money, medicine = CHAPTERS[int(sys.argv[1])]
    party = winrates.tower_party(level, 0, 3, blood_moon=True, pet_id=12)
    heroes = []
    for h in party["roles"]:
        wearing = [dict(e, star=0) if e else {} for e in h["equipments"]]
        heroes.append({"id": h["id"], "attributes": {"Level": level, "Exp": 0, "HP": 1, "MP": 1, "AP": 0,
                                                     "TalentPoint": 3 * (level - 1), "Energy": 0},
                       "acupoints": {}, "talents": {}, "skills": h["skills"], "equipments": wearing, "inTeam": 1,
                       "shortcutSkillId": 0, "shortcutMagicId": 0, "shortcutItemId": 0})
    done = {k: 3 for k, m in winrates.missions.items()
            if m["isMain"] and int(k) < first and int(k) not in HELL_ONLY and not 60000 <= int(k)}
    done.update({"89003": 3, "89004": 3})
    pets = [dict(winrates.pet(p, min(40, level)), inWar=1 if p == 12 else 0) for p in (11, 12)]
    game = {"roles": heroes, "pets": pets,
            "scene": {"id": scene_id, "path": path, "initPositionId": 1, "name": name,
                      "position": {"x": 0, "y": 0, "direction": 0}},
            "mission": dict(sorted(done.items(), key=lambda kv: int(kv[0]))), "VisibleMission": [],
            "package": [{"id": i, "amount": n} for i, n in medicine], "money": money, "towerFloor": 1,
            "time": "0", "version": "1.3.0", "mode": 0}
    print(json.dumps(game, ensure_ascii=False, indent=1))


if __name__ == "__main__":
    main()
