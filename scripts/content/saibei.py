#!/usr/bin/env python3
"""Writes chapter three's scenes (data/scenes/saibei_*.dat) and its cut-scenes (ids 3001-3999 of
data/config/scene_animation.dat, merged by id) from the story below: 朔风镇, the frontier town the
party reaches at its south road; 黄沙草原, the steppe beyond the gate; 金帐大营, the khan's camp.

Run it after changing the story:  python3 scripts/content/saibei.py
The scenes' trigger ids are the map plans' (scripts/maps/saibei_*.txt); figures stand where the
plans put their persons (a figure's y counts upwards from the map's foot, as the map draws it).
"""

import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TILE = 32
YUNFAN, HANYAN, GUHONG, TELL = 1, 2, 3, 0  # speakers: the heroes and the narrator

# ---------------------------------------------------------------------------------------------
# Scene steps.


def cond(step, gt=(), lt=()):
    if gt:
        step["greaterCondition"] = list(gt)
    if lt:
        step["lessCondition"] = list(lt)
    return step


def at(mission, status):
    """Conditions of a mission standing exactly at `status`."""
    return {"gt": ["%d:%d" % (mission, status)], "lt": ["%d:%d" % (mission, status)]}


def say(*lines, missions=None):
    d = {"type": "Dialog", "content": [{"id": who, "content": text} for who, text in lines]}
    if missions:
        d["missions"] = missions
    return d


def message(text, mission=None, success=3):
    m = {"type": "Message", "content": text, "width": max(300, 28 * len(text) + 40), "height": 60}
    if mission:
        m["missions"] = [{"id": mission, "success": success, "updateList": 1}]
    return m


def taken(mission, name):
    return message("接到任务：" + name, mission, 1)


def seq(*steps, gt=(), lt=()):
    return cond({"type": "Sequence", "list": list(steps)}, gt, lt)


def states(*alternatives):
    return {"type": "States", "states": list(alternatives)}


def script(sid, gt=(), lt=()):
    return cond({"type": "Script", "scriptId": sid}, gt, lt)


def fight(mission, enemy_ids, music="bgm11", success=3):
    # positions 2, 0, 4, 1, 3: the first enemy in the middle, the others round it
    places = [2, 0, 4, 1, 3]
    return {"type": "Combat", "canEscape": 0, "music": music,
            "missions": [{"id": mission, "success": success, "failure": 1, "updateList": 1}],
            "enemy": [{"id": e, "position": places[n]} for n, e in enumerate(enemy_ids)]}


def hide(tag):
    return {"type": "MapObj", "tag": tag, "isVisible": 0}


def transform(scene, entry):
    return {"type": "Transform", "targetSceneId": scene, "targetInitPositionId": entry}


def click(tid, tag, child):
    return {"type": "Click", "id": tid, "relativeTag": tag, "child": child}


def touch(tid, child):
    return {"type": "Collision", "id": tid, "child": child}


def stone(tid=301):
    return {"type": "Click", "id": tid, "child": seq(
        {"type": "CharacterRehabilitate", "attributes": ["HP", "MP"]},
        message("恢复石泛起青光，全队的气血与内力都恢复了。"))}


REMIND = {"type": "RemindComment"}

# ---------------------------------------------------------------------------------------------
# Cut-scenes: figures placed, and walked with their stepping frames.

animations = {}


def figure(tag, x, y, frame, scale=None, opacity=None, relative=None, anchor=None):
    content = {"x": x, "y": y, "tag": tag, "frame": frame}
    if scale:
        content["scale"] = scale
    if opacity is not None:
        content["opacity"] = opacity
    a = {"type": "AddChild", "content": content}
    if relative is not None:
        a["relativeTag"] = relative
    if anchor:
        a["anchorPoint"] = {"x": 0.5, "y": anchor}
    return a


def walk(tag, dx, dy, duration, frames):
    """Moves a figure by (dx, dy) points (y upwards) stepping through `frames` ("npc_2_n")."""
    steps = max(1, round(duration / 0.36))
    step = {"type": "Animation", "content": {frames + "1.png": 1, frames + "0.png": 1, frames + "2.png": 1},
            "interval": round(duration / steps / 3, 3)}
    return {"type": "Spawn", "children": [
        {"type": "Move", "tag": tag, "content": {"x": dx, "y": dy, "duration": duration}},
        {"type": "MapRoleInterval", "tag": tag, "action": {"type": "Sequence", "children": [step] * steps}}]}


def glide(tag, dx, dy, duration):
    return {"type": "Move", "tag": tag, "content": {"x": dx, "y": dy, "duration": duration}}


def together(*actions):
    return {"type": "Spawn", "children": list(actions)}


def after(delay, action):
    return {"type": "Sequence", "children": [{"type": "Delay", "time": delay}, action]}


def shake(times=2, dx=4, dy=0):
    return {"type": "Shake", "times": times, "deltaX": dx, "deltaY": dy, "duration": 0.05}


def sound(name):
    return {"type": "SoundEffect", "path": name}


def delay(t):
    return {"type": "Delay", "time": t}


def fade_in(tag, duration=0.4):
    return {"type": "FadeIn", "tag": tag, "duration": duration, "to": 255}


def remove(tag):
    return {"type": "RemoveChild", "tag": tag}


def animation(aid, paths, *actions):
    animations[str(aid)] = {"paths": list(paths),
                            "actions": actions[0] if len(actions) == 1 else {"type": "Sequence",
                                                                             "children": list(actions)}}
    return aid


def spot(plan_height, tx, ty):
    """Where a person standing on the trigger area at tile (tx, ty) is drawn: its middle, y up."""
    return round((tx + 0.4) * TILE, 1), round(plan_height * TILE - ty * TILE, 1)


NPC_PLIST, ENEMY_PLIST = "data/images/npc.plist", "data/images/combat_enemy.plist"
HERO_PLISTS = ["data/images/role_1.plist", "data/images/role_2.plist", "data/images/role_3.plist"]
WIND = animation(3003, [], sound("amb_wind"))


def enemy_figure(tag, x, y, enemy, scale=0.6, opacity=None):
    return figure(tag, x, y, "enemy_%d_stand_1.png" % enemy, scale, opacity, anchor=0.15)


STALE = []  # with --check: the files that differ from what this story makes


def write_text(path, text):
    """Writes a file of the story, or with --check notes it when the committed one differs."""
    if "--check" in sys.argv:
        try:
            with open(path, encoding="utf-8") as f:
                same = f.read() == text
        except OSError:
            same = False
        if not same:
            STALE.append(os.path.relpath(path, ROOT))
        return
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def write_scene(name, scene):
    write_text(os.path.join(ROOT, "data", "scenes", name + ".dat"),
               json.dumps(scene, ensure_ascii=False, indent=1) + "\n")


# =============================================================================================
# 朔风镇 (the frontier town, 40 x 28 tiles).

TOWN_H = 28
A_YI, MA, QIN, CAO, WIFE, BOY, DRIVER = 3001, 3002, 3003, 3006, 3007, 3008, 3009
BATU, QIQIGE, STEWARD = 3004, 3005, 3010
KHAN, BANDIT, WOLF, MONK, GUARD, SCORPION, RIDER = 390001, 310002, 310001, 310003, 310004, 310005, 310006

town_people = [(3011, 8.1, 11.2, "npc_3_s0.png"), (3012, 30.1, 11.2, "npc_4_s0.png"),
               (3013, 16.6, 7.2, "npc_2_s0.png"), (3014, 26.6, 19.6, "npc_4_w0.png"),
               (3015, 11.6, 19.6, "npc_3_e0.png"), (3016, 22.6, 14.6, "npc_1_s0.png"),
               (3017, 34.6, 12.6, "npc_2_w0.png")]
animation(3001, [NPC_PLIST], *[figure(tag, *spot(TOWN_H, x, y), frame, scale=0.8 if tag == 3016 else None)
                               for tag, x, y, frame in town_people])
# The arrival: the pair walks up the south road into the town, and a string of camels passes
# the other way towards the gate.
animation(3002, HERO_PLISTS[:2] + [NPC_PLIST],
          figure(3018, 60, -40, "npc_2_n0.png", relative=100), figure(3019, 90, -80, "npc_2_n0.png", relative=100),
          together(walk(100, 0, 110, 1.8, "1_n"), walk(101, 0, 110, 1.8, "2_n"),
                   walk(3018, 0, 380, 2.6, "npc_2_n"), after(0.3, walk(3019, 0, 380, 2.6, "npc_2_n"))),
          remove(3018), remove(3019))

inn_rest = {"type": "OptionResponse", "child": {"type": "PayMoney", "money": 60, "child": seq(
    {"type": "CharacterRehabilitate", "attributes": ["HP", "MP"]},
    say((A_YI, "热炕烧了一夜，骨头都暖透了吧？路上带两块馕，关外可没地方买。")))}}
GOODS_25 = [30002, 30003, 30011, 30012, 30101, 30102, 10022, 10122, 10222, 10322, 10422, 10522]
GOODS_30 = [10031, 10131, 10231, 10331, 10431, 10531]
GOODS_35 = [10032, 10132, 10232, 10332, 10432, 10532]


def business(goods, gt=()):
    return cond({"type": "Business", "items": [{"id": i} for i in goods]}, gt)


# Hell mode: 曹老卒 served on this wall twenty years ago, beside the white-robed swordsman and the
# man with the iron blade; he knows the blade's way at once, and its owner's name.
CAO_STORY = [
    say((CAO, "（老卒放下酒壶，盯着云帆背上的刀看了半天）……小子，你这口刀，是哪个铁匠打的？"),
        (YUNFAN, "是我师父，青石镇的韩铁山。"),
        (CAO, "韩铁山……哈哈，韩铁山！铁刀韩！他还活着！"),
        (CAO, "二十年前，血月教的狼骑扣关，三天三夜。守在城门洞里的，就两个人——一个白衣裳的剑客，一个使铁刀的汉子。"),
        (CAO, "白衣裳的叫萧长风；使刀的，我们都叫他铁刀韩。他大名就叫韩铁山！"),
        (HANYAN, "师父……韩师父也在那一仗里？"),
        (CAO, "何止在！萧长风倒下以后，是铁刀韩一个人把狼骑砍退了，背着个包袱，头也不回地往南去了。从此江湖上再没有铁刀韩这个人。"),
        (CAO, "小子，拔刀！让老头子看看，铁刀韩的刀，你学到了几成——正好，城外那几个狼骑的探子，跟了你们一路了。")),
    fight(30013, [GUARD, RIDER, RIDER], music="bgm12", success=2),
    states(seq(say((CAO, "好！好刀！这一刀'开山'，和当年城门洞里一模一样！"),
                   (CAO, "回去告诉铁刀韩：朔风关的曹瘸子还欠他一条命，酒给他留着呢。"),
                   (YUNFAN, "师父他……从来没说过这些。"),
                   (GUHONG, "有些人，把一辈子的事都埋在炉火里。")),
               message("铁刀韩（地狱）", 30013), gt=["30013:2"]), REMIND)]
CAO_PLAIN = say((CAO, "（老卒抱着酒壶靠在井边）二十年前，我这条腿就丢在关外……那一仗，嘿，你们年轻人不会懂。"),
                (CAO, "守关？守什么关。人守住了，关就守住了。"))


town = {
    "sceneId": 301, "name": "朔风镇", "path": "../maps/saibei_town.tmx",
    "musics": [{"type": "Music", "path": "bgm10"}],
    "child": {"type": "Plain", "child": seq(
        script(3001), script(WIND),
        states(seq(script(3002), say(
            (TELL, "出了长城，天一下子就大了。风从北边刮过来，卷着沙，打在脸上生疼。"),
            (TELL, "土黄的城墙下，一座小镇趴在风里，城门楼上写着三个字：朔风关。"),
            (HANYAN, "这就是塞北……江南的雨，到这里全变成了沙子。"),
            (YUNFAN, "白无常临死说，教主要你的血去开封印。我这半块玉佩，是师父在炉灰里捡到我时就带着的。"),
            (YUNFAN, "它和你的玉佩纹路一样。要弄清这两块玉的来历，只能顺着它往北找。"),
            (HANYAN, "先找个地方落脚吧。你看那边，挂着酒旗的土楼。")),
            message("第三章 塞北狼烟", 30001, 1), lt=["30001:0"]), REMIND))},
    "triggers": [
        click(101, 3011, states(
            seq(say((A_YI, "哎哟，两位是关内来的吧？这细皮嫩肉的，被风沙吹坏了可怎么好。"),
                    (YUNFAN, "老板娘，我们要两间房，住几天。"),
                    (A_YI, "有！朔风客栈别的没有，热炕管够。一晚六十文，奶茶白送。"),
                    (HANYAN, "我们还想打听一件事……有人认得这样的玉佩吗？"),
                    (A_YI, "（凑近看了看）玉我不懂。可要问二十年前关上来往的人，得去问守关的秦校尉，他在这关上待了半辈子。"),
                    (A_YI, "还有——这几天夜里，有个黑衣裳的剑客一个人出关去杀马贼，回来时满身是血，一句话也不说。你们要出关，当心些。")),
                message("朔风客栈可以住宿了（找阿依）", 30001),
                taken(30002, "关前问玉"), **at(30001, 1)),
            seq(say((A_YI, "金刀可汗倒了？怪不得今早的驼队都敢出关了。"),
                    (A_YI, "两位的房我一直留着，炕是热的。")), inn_rest, gt=["30014:3"]),
            seq(say((A_YI, "那个黑衣剑客跟你们一道了？进门连刀都不解，倒是头一回在我这儿吃完了一整碗面。"),
                    (A_YI, "三位的房挨着，六十文一晚，热炕、奶茶都有。")), inn_rest, gt=["30006:3"]),
            seq(say((A_YI, "客官回来了？还是那间朝南的屋，六十文。"),
                    (A_YI, "关外风硬，睡一觉热炕，明早又是一条好汉。")), inn_rest, gt=["30001:3"]))),
        click(102, 3012, states(
            seq(say((MA, "驼队刚到，货还没卸完呢！客官过会儿再来。")), lt=["30001:1"]),
            seq(states(
                    cond(say((MA, "驼队的人都回来了！几位是驼队的恩人，往后来买东西，马某少赚一点也认了。"),
                             (MA, "新到的几副好甲好刀，给恩人先挑。")), gt=["30011:3"]),
                    say((MA, "金创药、续骨膏、解毒丹，关外走一趟，这几样少不得。"),
                        (MA, "刀剑甲胄也有几副，都是从关内驮来的好货。出了关，价钱可就是这个数了。"))),
                states(business(GOODS_25 + GOODS_30 + GOODS_35, gt=["30010:3"]),
                       business(GOODS_25 + GOODS_30, gt=["30006:3"]),
                       business(GOODS_25))))),
        click(103, 3013, states(
            seq(say((TELL, "守关的校尉靠着城门，须发都被风吹成了一个方向。"),
                    (QIN, "关内来的？出关要有路引。……没有？那就说说，出关做什么。"),
                    (YUNFAN, "校尉，我们来打听一块玉。二十年前，可有人佩着这样的半块玉出过关？"),
                    (QIN, "（接过玉佩，手停住了）……这云纹，我见过。"),
                    (QIN, "二十年前，一个白衣剑客带着另外半块这样的玉，从这道门出关，去追血月教的人。同去的还有一个使刀的汉子。"),
                    (QIN, "那一仗打了三天三夜。后来……白衣剑客没有回来。"),
                    (HANYAN, "昆仑的云纹……他是昆仑的人？"),
                    (QIN, "我只是个守门的，不知道那么多。关外的事，去问牧人巴图——他一家在草原上放了三代羊。"),
                    (QIN, "不过最近马贼闹得凶，巴图的帐篷就在道边。你们去得正好，替我看看他一家还平安不。")),
                message("朔风关的城门开了", 30002), taken(30003, "马贼劫帐"), **at(30002, 1)),
            seq(say((QIN, "金刀可汗一倒，草原上能太平好几年。"),
                    (QIN, "那位白衣剑客要是知道有人替他把这条路走完了，也该瞑目了。")), gt=["30014:3"]),
            seq(say((QIN, "你们和那个黑衣剑客走到一起了？好，三个人出关，总比一个人强。"),
                    (QIN, "金刀可汗的大营在草原东北，金刀卫个个是好手，别硬闯，先摸清楚营里的路数。")), gt=["30006:3"]),
            seq(say((QIN, "关外风大，马贼、沙狼、沙蝎，哪一样都能要人命。天黑之前回来。")), gt=["30002:3"]),
            say((QIN, "关内来的？先找地方住下吧，阿依的客栈在街口。")))),
        click(104, 3014, states(
            seq({"type": "GameModeCheck", "missions": [{"id": 30013, "success": 1, "failure": 0, "updateList": 1}]},
                states(seq(*CAO_STORY, **at(30013, 1)), CAO_PLAIN), gt=["30006:3"], lt=["30013:0"]),
            seq(*CAO_STORY, **at(30013, 1)),
            seq(say((CAO, "铁刀韩的徒弟，来，陪老头子喝一口。等你见了你师父，替我敬他一碗。")), gt=["30013:2"]),
            CAO_PLAIN)),
        click(105, 3015, states(
            seq(say((WIFE, "马贼走了？巴图家的人都还好？……长生天保佑，长生天保佑。"),
                    (WIFE, "我家男人也在草原上放羊，今晚总算能睡个踏实觉了。")), gt=["30003:3"], lt=["30013:3", "30014:2"]),
            seq(say((WIFE, "金帐都塌了？那些金刀卫再也不来收羊税了！"),
                    (WIFE, "姑娘，这块奶豆腐你拿着，路上吃。")), gt=["30014:3"]),
            say((WIFE, "你们是关内来的吧？关外的马贼见帐篷就抢，见人就砍，千万别一个人走。"),
                (WIFE, "我男人说，马贼背后有人撑腰——是北边的金刀可汗。")))),
        click(106, 3016, states(
            seq(say((BOY, "我看见了！你们和那个黑衣服的叔叔一起回来的！他的剑好快，比风还快！"),
                    (GUHONG, "……")), gt=["30006:3"]),
            say((BOY, "你们有马吗？没有马，在草原上走三天也走不到头。"),
                (BOY, "阿爹说，狼骑骑的狼比马还大，我才不信。")))),
        click(107, 3017, states(
            seq(say((DRIVER, "东家的商队回来了！一路上都在说，是三个关内的侠客把他们从笼子里放出来的。"),
                    (DRIVER, "您几位往后过关，驼队的酒肉管够！")), gt=["30011:3"]),
            seq(say((DRIVER, "我们东家的商队出关半个月了，一个人都没回来……"),
                    (DRIVER, "有人说，在金刀可汗的大营里见过我们的骆驼。")), gt=["30006:3"]),
            say((DRIVER, "骆驼这东西，渴三天不要紧，就怕沙蝎。被沙蝎蜇了，连人带骆驼都得躺下。"),
                (DRIVER, "出关前去马掌柜那儿多备几颗解毒丹，准没错。")))),
        stone(),
        touch(401, say((HANYAN, "回关内的路还长着呢。玉佩的线索在北边，先往北走吧。"))),
        touch(402, states(
            transform("saibei_steppe.dat", 1) | {"greaterCondition": ["30002:3"]},
            say((3003, "（城门紧闭，守门的兵卒摇摇头）没有秦校尉的话，这门不能开。")))),
    ],
}

# =============================================================================================
# 黄沙草原 (the steppe, 48 x 32 tiles).

STEPPE_H = 32
BATU_AT, QIQIGE_AT, GUHONG_AT = spot(STEPPE_H, 10.1, 10.6), spot(STEPPE_H, 13.6, 10.6), spot(STEPPE_H, 29, 9)
animation(3021, [NPC_PLIST], figure(3021, *BATU_AT, "npc_4_s0.png"),
          figure(3022, *QIQIGE_AT, "npc_3_s0.png", scale=0.75))
# 沈孤鸿 stands among the wolf riders until he joins.
animation(3023, HERO_PLISTS[2:] + [ENEMY_PLIST], figure(3023, *GUHONG_AT, "3_s0.png"),
          enemy_figure(3024, GUHONG_AT[0] - 60, GUHONG_AT[1] + 20, RIDER),
          enemy_figure(3025, GUHONG_AT[0] + 64, GUHONG_AT[1] + 16, RIDER))
# The raid: three horse bandits ride down on the yurts from the east, and 巴图 steps back before
# them.
animation(3022, [ENEMY_PLIST, NPC_PLIST],
          *[enemy_figure(3026 + k, 720 + 40 * k, 690 - 30 * k, BANDIT, opacity=0) for k in range(3)],
          sound("sound47"), together(*[fade_in(3026 + k, 0.3) for k in range(3)]),
          together(*[glide(3026 + k, -200 - 20 * k, 10, 1.0 + 0.15 * k) for k in range(3)],
                   walk(3021, 0, 30, 0.8, "npc_4_n")),
          shake(3, 5, 2), delay(0.3))
animation(3024, [NPC_PLIST], *[remove(3026 + k) for k in range(3)], walk(3021, 0, -30, 0.8, "npc_4_s"))
# 孤鸿 against the wolf riders: he darts between them, they reel back, and he turns to the party.
animation(3025, HERO_PLISTS[2:],
          together(glide(3024, 40, 0, 0.2), glide(3025, -40, 0, 0.2)), sound("sound16"), shake(3, 6),
          walk(3023, -30, 0, 0.3, "3_w"), together(glide(3024, -50, 10, 0.3), glide(3025, 50, 10, 0.3)),
          sound("sound17"), walk(3023, 0, -40, 0.5, "3_s"), delay(0.3))
animation(3026, [], remove(3024), remove(3025), {"type": "FadeOut", "tag": 3023, "duration": 0.4},
          remove(3023))

steppe = {
    "sceneId": 302, "name": "黄沙草原", "path": "../maps/saibei_steppe.tmx", "CombatInterval": 12,
    "musics": [{"type": "Music", "path": "bgm07"}],
    "child": {"type": "Plain", "child": seq(
        script(3021), script(WIND), script(3023, lt=["30006:2"]),
        states(seq(say((TELL, "城门在身后合上。眼前是望不到头的草，风一吹，草浪一层一层地往天边滚。"),
                       (HANYAN, "你听……风里有马蹄声。"),
                       (YUNFAN, "西边！那几顶帐篷——是巴图家！")), **at(30003, 1)), REMIND))},
    "combat": {"type": "Plain", "child": {"type": "Combat", "random": 1, "enemy": [
        {"id": WOLF, "probability": 45}, {"id": BANDIT, "probability": 35}, {"id": SCORPION, "probability": 20}]}},
    "triggers": [
        touch(501, states(seq(
            script(3022),
            say((BANDIT, "羊赶走，帐篷烧了！老东西，敢拦着，连你一块儿砍！"),
                (BATU, "长生天在上！你们这些狼崽子——"),
                (YUNFAN, "住手！"),
                (BANDIT, "哪来的关内小白脸？兄弟们，连他们一块儿收拾！")),
            fight(30003, [BANDIT, BANDIT, BANDIT]),
            states(seq(script(3024),
                       say((BATU, "好身手！关内来的朋友，巴图欠你们一条命。"),
                           (YUNFAN, "老人家，秦校尉让我们来看看你们一家。"),
                           (BATU, "秦校尉？那个倔老头……进帐篷喝碗奶茶，有话慢慢说。")), gt=["30003:3"]), REMIND),
            **at(30003, 1)), REMIND)),
        click(101, 3021, states(
            seq(say((BATU, "（老人护着羊群，脸色铁青）")), lt=["30003:2"]),
            seq(say((BATU, "玉佩？让我看看。……二十年前，那个白衣人在我家帐篷里喝过一碗奶茶。"),
                    (BATU, "他说他追的人，手背上刺着一轮血月亮。他走的那条路，就是往东北的狼山口。"),
                    (BATU, "这几天，又有个黑衣裳的年轻人一个人去了那边，也是追一个手背刺着血月的人。"),
                    (HANYAN, "血月……又是血月教。"),
                    (BATU, "马贼抢走了我家三把祖传的弯刀；狼也夜夜来咬羊。你们要是顺手，替老头子出口气。")),
                taken(30004, "马贼的刀"), taken(30005, "狼群"), taken(30006, "孤鸿"), gt=["30003:3"], lt=["30006:0"]),
            seq(say((BATU, "这位就是那个黑衣剑客？好！好！草原上的汉子，最敬重不怕死的人。"),
                    (GUHONG, "老人家，手背刺着血月的人，往哪里去了？"),
                    (BATU, "那人骑着金刀卫的马，进了金刀可汗的大营。可汗的金帐在狼山口北边，营门外是金刀卫，营里还有替他念咒的胡僧。"),
                    (BATU, "狼山口的路，我给你们画在羊皮上。"),
                    (GUHONG, "……多谢。")),
                message("狼山口的路通了", 30007), taken(30009, "营门"), **at(30007, 1)),
            seq(say((BATU, "三把刀！一把不少！这是我阿爷传下来的……"),
                    (BATU, "这几贴续骨膏是萨满给的，你们路上用得着。")),
                message("马贼的刀", 30004), **at(30004, 2)),
            seq(say((BATU, "八只沙狼！今晚羊圈总算能安静了。"),
                    (BATU, "这些钱你们拿着，草原上的人，不欠人情。")), message("狼群", 30005), **at(30005, 2)),
            seq(say((BATU, "狼山口那边，刀光闪了一夜。那个黑衣剑客怕是遇上狼骑了。")), **at(30006, 1)),
            seq(say((BATU, "金刀可汗死了？长生天开眼！"),
                    (BATU, "往后你们来草原，巴图的帐篷就是你们的家。")), gt=["30014:3"]),
            seq(say((BATU, "东北的狼山口，过去就是金帐大营。路上小心狼骑。")), gt=["30007:3"]),
            say((BATU, "马贼的刀找回来了吗？沙狼还在咬羊呢。")))),
        click(102, 3022, states(
            seq(say((QIQIGE, "（小姑娘缩在阿爷身后，不敢出声）")), lt=["30003:2"]),
            seq(say((QIQIGE, "姐姐……我的脚好疼……昨天放羊的时候，被沙蝎蜇了一下。"),
                    (HANYAN, "伤口都发黑了！云帆，得找解毒丹。"),
                    (YUNFAN, "镇上马掌柜那儿有卖。三颗，够把毒拔干净。")),
                taken(30008, "沙蝎之毒"), gt=["30003:3"], lt=["30008:0"]),
            seq(say((HANYAN, "来，把药吃了，一颗化水敷在伤口上。"),
                    (QIQIGE, "……不疼了！姐姐，你吹笛子给我听好不好？"),
                    (HANYAN, "好，吹一支江南的曲子给你听。")),
                message("沙蝎之毒", 30008), **at(30008, 2)),
            seq(say((QIQIGE, "姐姐，江南真的有那么多水吗？比天上的云还多？")), gt=["30008:3"]),
            say((QIQIGE, "姐姐，解毒丹……找到了吗？")))),
        touch(502, states(seq(
            script(3025),
            say((TELL, "狼山口下，一个黑衣剑客背靠着巨石，脚下倒着三四个狼骑。剩下的狼骑围着他打转，狼眼在暮色里发绿。"),
                (RIDER, "沈家的小崽子，追了三千里，就为了送死？"),
                (GUHONG, "……让开。"),
                (YUNFAN, "以多欺少，算什么本事！这位兄台，我们来帮你！"),
                (GUHONG, "不必。……也罢，随你。")),
            {"type": "CharacterJoin", "characterId": 3, "level": 28},
            message("沈孤鸿加入了队伍"),
            fight(30006, [RIDER, BANDIT, BANDIT], success=2),
            states(seq(script(3026),
                       say((GUHONG, "在下沈孤鸿。"),
                           (GUHONG, "十年前，沈家上下三十七口，一夜之间死在一个人手里。那人手背上，刺着一轮血月。"),
                           (GUHONG, "我追了他十年，从江南追到塞北。他进了金刀可汗的大营。"),
                           (HANYAN, "血月教……我们也在找他们。他们要的是我。"),
                           (YUNFAN, "那就一起走。仇人是同一伙人，路也是同一条。"),
                           (GUHONG, "……好。")),
                       message("孤鸿", 30006), taken(30007, "血月刺青"), gt=["30006:2"]), REMIND),
            **at(30006, 1)), REMIND)),
        stone(),
        touch(401, transform("saibei_town.dat", 2)),
        touch(402, states(
            transform("saibei_camp.dat", 1) | {"greaterCondition": ["30007:3"]},
            say((HANYAN, "前面就是狼山口了。山口那边是什么地方，我们还不知道……先去问问巴图老人。")))),
    ],
}

# =============================================================================================
# 金帐大营 (the khan's camp, 40 x 30 tiles).

CAMP_H = 30
KHAN_AT = spot(CAMP_H, 19.1, 9.2)
animation(3031, [ENEMY_PLIST], enemy_figure(3031, *KHAN_AT, KHAN, scale=0.75))
animation(3032, [ENEMY_PLIST], enemy_figure(3032, *spot(CAMP_H, 18.4, 21.2), GUARD),
          enemy_figure(3033, *spot(CAMP_H, 21.4, 21.2), GUARD))
animation(3034, [ENEMY_PLIST], enemy_figure(3034, *spot(CAMP_H, 8.4, 17.2), MONK))
animation(3035, [NPC_PLIST], figure(3035, *spot(CAMP_H, 31.1, 18.6), "npc_1_s0.png"))
# At the gate the two guards step out and cross their blades.
animation(3036, [], together(glide(3032, 20, -24, 0.4), glide(3033, -20, -24, 0.4)), sound("sound16"),
          shake(2, 4))
# The khan comes out of the golden tent, and the ground shakes at each step.
animation(3037, [], *[x for k in range(3) for x in (glide(3031, 0, -18, 0.35), sound("sound45"), shake(2, 5, 2))],
          delay(0.3))
# The oath: 云帆 and 孤鸿 walk up the rise to the cairn, side by side, and kneel; 含烟 follows.
OATH_AT = spot(CAMP_H, 30.5, 10)
animation(3038, HERO_PLISTS,
          figure(3039, OATH_AT[0] - 24, OATH_AT[1] - 70, "1_n0.png"),
          figure(3040, OATH_AT[0] + 24, OATH_AT[1] - 70, "3_n0.png"),
          figure(3041, OATH_AT[0] + 60, OATH_AT[1] - 110, "2_n0.png"),
          together(walk(3039, 0, 60, 1.4, "1_n"), walk(3040, 0, 60, 1.4, "3_n"), after(0.4, walk(3041, 0, 50, 1.2, "2_n"))),
          delay(0.4), together(glide(3039, 0, -6, 0.3), glide(3040, 0, -6, 0.3)), sound("sound24"), delay(0.8))
animation(3039, [], remove(3039), remove(3040), remove(3041))

camp = {
    "sceneId": 303, "name": "金帐大营", "path": "../maps/saibei_camp.tmx", "CombatInterval": 14,
    "musics": [{"type": "Music", "path": "bgm09"}],
    "child": {"type": "Plain", "child": seq(
        script(WIND), script(3031, lt=["30014:2"]), script(3032, lt=["30009:2"]), script(3034, lt=["30010:2"]),
        script(3035, lt=["30011:2"]),
        states(seq(say((TELL, "过了狼山口，草原中间立着一圈木栅，栅里白帐连片，正中一顶金帐在夕阳下晃得人睁不开眼。"),
                       (GUHONG, "金刀卫守着营门。硬闯，就得一路杀进去。"),
                       (YUNFAN, "那就杀进去。")), **at(30009, 1)), REMIND))},
    "combat": {"type": "Plain", "child": {"type": "Combat", "random": 1, "enemy": [
        {"id": MONK, "probability": 35}, {"id": GUARD, "probability": 35}, {"id": RIDER, "probability": 30}]}},
    "triggers": [
        touch(501, states(seq(
            script(3036),
            say((GUARD, "站住！金帐重地，关内的汉人也敢闯？"),
                (GUHONG, "我找一个人。手背上刺着血月的人。"),
                (GUARD, "可汗的贵客，也是你配找的？拿下！")),
            fight(30009, [GUARD, GUARD, RIDER]),
            states(seq(hide(3032), hide(3033),
                       say((HANYAN, "营西有火光，还有人在念经……"),
                           (GUHONG, "胡僧。可汗的咒师，也是血月教的传信人。先去那里。")),
                       taken(30010, "火坛胡僧"), gt=["30009:3"]), REMIND),
            **at(30009, 1)), REMIND)),
        touch(502, states(seq(
            say((TELL, "火坛上烧着羊骨，一个红袍胡僧对着火念念有词，火苗一跳一跳，竟是血红色的。"),
                (MONK, "血月当空，万邪归宗……来得正好，你的血，可汗也要，教主也要。"),
                (HANYAN, "他说的是我。"),
                (YUNFAN, "那就先过我这一关。")),
            fight(30010, [MONK, MONK, GUARD]),
            states(seq(hide(3034),
                       say((TELL, "胡僧倒在火坛边，怀里掉出一封信，封口印着一轮血月。"),
                           (HANYAN, "“金刀可汗亲启：柳氏女北上，截之，取其血，黄金千两为酬。”"),
                           (YUNFAN, "原来马贼劫道、狼骑拦路，都是冲着你来的。"),
                           (GUHONG, "写信的人……信末画着一只蝎子。"),
                           (GUHONG, "金帐里，有人等着我们。")),
                       taken(30014, "金刀可汗"), gt=["30010:3"]), REMIND),
            **at(30010, 1)), REMIND)),
        {"type": "Click", "id": 201, "child": states(
            seq(say((TELL, "木笼里挤着十几个汉人，衣裳破烂，嘴唇干裂。")), lt=["30009:2"]),
            seq(say((STEWARD, "是……是关内的人？快，快放我们出去！"),
                    (YUNFAN, "别出声，我来劈开笼门。"),
                    (STEWARD, "我是朔风镇驼队的管事。可汗抢了我们的货，还要拿我们去喂狼……"),
                    (STEWARD, "营里的狼骑日夜巡逻，我们这么多人，跑不出去。几位要是能除掉几个狼骑，我们就能从后栅溜回关内。")),
                hide(3035), message("囚帐", 30011), taken(30012, "狼骑"), gt=["30009:3"], lt=["30011:0"]),
            seq(say((STEWARD, "狼骑少了，后栅那边空出一条路来。"),
                    (STEWARD, "大恩不言谢。这些钱和药，是驼队仅剩的一点家当，几位收下。")),
                message("狼骑", 30012), **at(30012, 2)),
            say((TELL, "木笼空了，笼门上挂着半截劈断的铁链。")))},
        touch(503, states(seq(
            script(3037),
            say((TELL, "金帐的门帘掀开，一个比门框还高的汉子走了出来，手里的金刀比门板还宽。"),
                (KHAN, "砍了我的胡僧，杀了我的金刀卫，就为了进我的金帐？好胆子！"),
                (KHAN, "血月教出了一箱黄金，要那个女娃的血。黄金我收了，人，我也要。"),
                (GUHONG, "手背刺着血月的那个人，在哪里？"),
                (KHAN, "哈哈哈！他早就走了，带着我的黄金往南去了！你们打得过我，再去追他吧！"),
                (YUNFAN, "他在攒力气——一会儿那一刀下来，大家散开，含烟留着内力给大家治伤！")),
            fight(30014, [KHAN], music="bgm08"),
            states(seq(
                say((KHAN, "……好刀，好剑……长生天……")),
                hide(3031),
                say((TELL, "金刀可汗跪倒在金帐前，金刀插进土里，半截没入地下。"),
                    (KHAN, "血月教……是南边的人……信上画蝎子的那个长老，去了苗疆……他说，那女娃的血，一滴也不能浪费……"),
                    (GUHONG, "苗疆……"),
                    (HANYAN, "他们要我的血开封印。白无常是这样说，这封信也是这样说。"),
                    (YUNFAN, "那就不让他们得手。苗疆也好，昆仑也好，我们一起去。")),
                message("截杀之约", 30015), taken(30016, "结义"), gt=["30014:3"]), REMIND),
            **at(30014, 1)),
            seq(say((TELL, "金帐里空荡荡的，只剩一地撒落的金叶子。")), gt=["30014:3"]),
            say((GUHONG, "金帐外面全是金刀卫的眼睛。先把营里的事料理干净。")))),
        touch(504, states(seq(
            script(3038),
            say((TELL, "营东的高坡上有一座敖包，五色的布条在风里猎猎作响。天边，血红的月亮刚刚升起来。"),
                (GUHONG, "云帆。"),
                (YUNFAN, "嗯？"),
                (GUHONG, "我沈家只剩我一个人。这十年，我没有跟人并肩打过一场架。"),
                (GUHONG, "今天在狼山口，你们冲上来的时候，我……"),
                (YUNFAN, "孤鸿兄，不用说了。敖包前面，草原上的人拜天地、结兄弟。我们也拜一拜。"),
                (HANYAN, "我来做个见证。"),
                (TELL, "两人在敖包前跪下，撮土为香，对着血月叩了三个头。"),
                (GUHONG, "我沈孤鸿，今日与萧云帆结为兄弟。此后有仇同报，有难同当。"),
                (YUNFAN, "我萧云帆，今日与沈孤鸿结为兄弟。此后生死与共，绝不相负。"),
                (GUHONG, "……大哥。"),
                (YUNFAN, "二弟。"),
                (HANYAN, "（笑着抹了抹眼角）好了，两位兄长，下一站是苗疆。那个画蝎子的长老，还欠沈家三十七条人命。")),
            script(3039),
            message("第三章 塞北狼烟 完", 30016), transform("miaojiang_village.dat", 1), **at(30016, 1)),
            seq(say((TELL, "敖包上的布条在风里飘着。南边的天空，隐隐透着红光。")), gt=["30016:3"]),
            say((TELL, "高坡上立着一座敖包，五色的布条在风里猎猎作响。")))),
        stone(),
        touch(401, transform("saibei_steppe.dat", 2)),
    ],
}


def main():
    for name, scene in (("saibei_town", town), ("saibei_steppe", steppe), ("saibei_camp", camp)):
        write_scene(name, scene)
    path = os.path.join(ROOT, "data", "config", "scene_animation.dat")
    with open(path, encoding="utf-8") as f:
        table = json.load(f)
    table = {k: v for k, v in table.items() if not 3001 <= int(k) <= 3999}
    table.update(animations)
    table = dict(sorted(table.items(), key=lambda kv: int(kv[0])))
    write_text(path, json.dumps(table, ensure_ascii=False, indent=1) + "\n")
    if STALE:
        sys.exit("saibei: not made from the current story: " + ", ".join(STALE))


if __name__ == "__main__":
    main()
