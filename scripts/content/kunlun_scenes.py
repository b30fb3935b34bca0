#!/usr/bin/env python3
"""Writes chapter five's scenes (data/scenes/kunlun_*.dat) and their cut-scenes (ids 5001-5999 of
data/config/scene_animation.dat; the other ids are left as they are).

The scenes' story is written here as a tree of story steps with the few helpers below; the figures
stand where the map plans (scripts/maps/kunlun_*.txt) put their trigger areas, so moving a person
on a plan moves the figure too. Run it after changing a plan or a line:
    python3 scripts/content/kunlun_scenes.py
With --check it writes nothing and fails when a file differs from what it makes.
"""
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TILE = 32
YUNFAN, HANYAN, GUHONG, NARRATOR = 1, 2, 3, 0
GE, ZHUO, MA, AXUE, QIN, LIN, XUANSHUANG, DISCIPLE = 5001, 5002, 5003, 5004, 5005, 5006, 5007, 5008
SHIHUN, TRAITOR, GUARDIAN = 590001, 510003, 510005


# ---- the plans: trigger areas and map sizes

def plan(name):
    rows, triggers, section = [], {}, None
    for raw in open(os.path.join(ROOT, "scripts", "maps", name + ".txt"), encoding="utf-8"):
        line = raw.rstrip("\n")
        if line.startswith("["):
            section = line.strip()[1:-1]
            continue
        if section == "grid" and line:
            rows.append(line)
        elif section == "triggers" and line.strip() and not line.startswith("#"):
            w = line.split()
            if not w[3].startswith("@"):
                triggers[int(w[0])] = tuple(float(v) for v in w[3:7])
    return {"height": len(rows) * TILE, "triggers": triggers}


PLANS = {n: plan(n) for n in ("kunlun_foot", "kunlun_path", "kunlun_sect")}


def at(scene, tx, ty):
    """A map point of the cut-scenes (y up) at tile column tx, row ty of the plan (y down)."""
    return {"x": round(tx * TILE, 1), "y": round(PLANS[scene]["height"] - ty * TILE, 1)}


def stand(scene, trigger):
    """Where a person's figure stands: on top of the person's trigger area."""
    x, y, w, _ = PLANS[scene]["triggers"][trigger]
    p = at(scene, x + w / 2, y)
    p["y"] += 4
    return p


# ---- cut-scene nodes

def person(tag, where, frame, scale=1.0):
    content = dict(where, tag=tag, frame=frame)
    if scale != 1.0:
        content["scale"] = scale
    return {"type": "AddChild", "content": content}


def foe(tag, where, enemy, scale=0.6, opacity=None):
    content = dict(where, tag=tag, frame="enemy_%d_stand_1.png" % enemy, scale=scale)
    if opacity is not None:
        content["opacity"] = opacity
    return {"type": "AddChild", "content": content, "anchorPoint": {"x": 0.5, "y": 0.15}}


def move(tag, dx, dy, duration):
    return {"type": "Move", "tag": tag, "content": {"x": dx * TILE, "y": -dy * TILE, "duration": duration}}


def walk(tag, npc, direction, dx, dy, duration):
    """A person walking: the move with the steps of the direction's frames played meanwhile."""
    steps = max(1, int(duration / 0.3))
    frames = {"npc_%d_%s%d.png" % (npc, direction, k): 1 for k in (1, 2, 0)}
    return {"type": "Spawn", "children": [
        move(tag, dx, dy, duration),
        {"type": "MapRoleInterval", "tag": tag, "action": {"type": "Sequence", "children": [
            {"type": "Animation", "interval": 0.1, "content": frames} for _ in range(steps)]}}]}


def seqa(*children):
    return {"type": "Sequence", "children": list(children)}


def spawn(*children):
    return {"type": "Spawn", "children": list(children)}


def delay(t):
    return {"type": "Delay", "time": t}


def sound(path):
    return {"type": "SoundEffect", "path": path}


def remove(*tags):
    return seqa(*[{"type": "RemoveChild", "tag": t} for t in tags])


def fade_out(tag, duration=0.6):
    return {"type": "FadeOut", "tag": tag, "duration": duration}


def shake(times, dx, dy):
    return {"type": "Shake", "times": times, "deltaX": dx, "deltaY": dy, "duration": 0.05}


ANIMATIONS = {}


def cut(id, actions, atlases=("data/images/npc.plist",)):
    assert 5001 <= id <= 5999 and id not in ANIMATIONS
    ANIMATIONS[str(id)] = {"paths": list(atlases), "actions": actions}
    return {"type": "Script", "scriptId": id}


def play(id):
    """A cut-scene made above, played again."""
    assert str(id) in ANIMATIONS
    return {"type": "Script", "scriptId": id}


ENEMY_ATLAS = ("data/images/combat_enemy.plist",)
BOTH = ("data/images/npc.plist", "data/images/combat_enemy.plist")


# ---- story nodes

def cond(node, g=None, l=None):
    if g:
        node["greaterCondition"] = list(g)
    if l:
        node["lessCondition"] = list(l)
    return node


def m(id, status):
    return {"id": id, "success": status, "updateList": 1}


def say(*lines, missions=(), g=None, l=None):
    node = {"type": "Dialog", "content": [{"id": who, "content": text} for who, text in lines]}
    if missions:
        node["missions"] = list(missions)
    return cond(node, g, l)


def seq(*children, g=None, l=None):
    return cond({"type": "Sequence", "list": list(children)}, g, l)


def states(*children):
    return {"type": "States", "states": list(children)}


def remind():
    return {"type": "RemindComment"}


def notice(text, missions=(), width=None):
    node = {"type": "Message", "content": text, "width": width or max(300, 26 * len(text) + 40), "height": 60}
    if missions:
        node["missions"] = list(missions)
    return node


def fight(mission, enemies, music="bgm11", failure=1):
    return {"type": "Combat", "canEscape": 0, "music": music,
            "missions": [{"id": mission, "success": 3, "failure": failure, "updateList": 1}],
            "enemy": [{"id": e, "position": p} for p, e in enemies]}


def won(mission, *children):
    """What follows a fight, once it is won."""
    return states(seq(*children, g=["%d:3" % mission]), remind())


def rest_stone():
    return {"type": "Click", "id": 301, "child": seq(
        {"type": "CharacterRehabilitate", "attributes": ["HP", "MP"]},
        notice("恢复石上的积雪化开，石心透出暖意，全队的气血与内力都恢复了。", width=626))}


def click(id, tag, child):
    node = {"type": "Click", "id": id, "child": child}
    if tag:
        node["relativeTag"] = tag
    return node


def collision(id, child):
    return {"type": "Collision", "id": id, "child": child}


def travel(scene, entry, **c):
    return cond({"type": "Transform", "targetSceneId": scene, "targetInitPositionId": entry}, **c)


def scene(scene_id, name, map_name, music, opening, triggers, combat=None, interval=None):
    s = {"sceneId": scene_id, "name": name, "path": "../maps/%s.tmx" % map_name}
    if interval:
        s["CombatInterval"] = interval
    s["musics"] = [{"type": "Music", "path": music}]
    s["weather"] = [{"type": "Snow"}]
    s["child"] = {"type": "Plain", "child": opening}
    if combat:
        s["combat"] = {"type": "Plain", "child": {"type": "Combat", "random": 1,
                                                  "enemy": [{"id": e, "probability": p} for e, p in combat]}}
    s["triggers"] = triggers
    return s


GEAR45 = [10042, 10142, 10242, 10342, 10442, 10542]
GEAR50 = [10051, 10151, 10251, 10351, 10451, 10551]
GEAR55 = [10052, 10152, 10252, 10352, 10452, 10552]
MEDICINE = [30003, 30004, 30013, 30014, 30031, 30101, 30102]


def business(goods, **c):
    return cond({"type": "Business", "items": [{"id": i} for i in goods]}, **c)


# =============================================================================================
# 雪松村 (kunlun_foot): the village at the mountain's foot. Figures 5011-5014 the villagers,
# 5021-5023 the snow apes in the pen.

F = "kunlun_foot"
APE = [5021, 5022, 5023]
foot = scene(501, "雪松村", F, "bgm05", seq(
    cut(5001, seqa(person(5011, stand(F, 101), "npc_3_s0.png", 1.05),
                   person(5012, stand(F, 102), "npc_1_s0.png"),
                   person(5013, stand(F, 103), "npc_2_s0.png", 0.95),
                   person(5014, stand(F, 104), "npc_4_s0.png", 0.7))),
    cut(5002, sound("amb_wind"), ()),
    states(seq(
        # 阿雪 runs down the road to see who comes up it, and back to the square to tell.
        cut(5003, seqa(walk(5014, 4, "s", -3, 9, 1.8), delay(0.5), walk(5014, 4, "n", 3, -9, 1.5))),
        say((NARRATOR, "西出阳关，又走了整整一个月。路越走越高，风越吹越冷，山脚下终于现出一个小村子，几十户人家的屋顶全压着厚厚的雪。"),
            (NARRATOR, "村后，一座白头的大山直插进云里——昆仑。"),
            (GUHONG, "雪松村。过了这里，再往上就没有人家了。"),
            (HANYAN, "……爹爹当年，就是从这里上山的吗？"),
            (YUNFAN, "含烟，冷不冷？把我的袄子披上。"),
            (HANYAN, "不冷。只是……离山越近，心里越慌。白无常说我是昆仑掌门的女儿，可我连昆仑的雪是什么颜色都不记得。"),
            (GUHONG, "雪都是白的。"),
            (YUNFAN, "孤鸿，你就不能说句软和话？"),
            (GUHONG, "……上了山，自然就记得了。"),
            (AXUE, "阿爷！阿爷！有人从山下来了，三个，背着刀和剑！"),
            (YUNFAN, "小妹妹别怕，我们不是坏人。你阿爷是谁？村里有没有认得上山的路的人？"),
            (AXUE, "我阿爷是葛老爹，村里就数他认得山！他在街东头的屋子门口劈柴呢。")),
        notice("第五章 昆仑雪", [m(50001, 1)]),
        l=["50001:0"]), remind())), [
    rest_stone(),
    click(101, 5011, states(
        seq(say((GE, "三位从山外来？这年月还有人往昆仑走，稀罕。"),
                (YUNFAN, "老人家，我们要上昆仑派去。听说您认得山路。"),
                (GE, "认得是认得，可昆仑派……唉。一年前起，山上就没人下来了。往年每到腊月，昆仑的小道士们下山换盐换米，逢人就笑，今年一个也没见着。"),
                (GE, "倒是有几回夜里，山顶那边亮着红光，跟烧着了似的。"),
                (GUHONG, "红光……和江南血祭坛上的一样。"),
                (HANYAN, "老人家，二十年前的昆仑掌门……您见过吗？"),
                (GE, "见过，怎么没见过！那是个好人，下山给我们村里的娃娃治过痘。他走的那一夜，满天都是红的，月亮像泡在血里。第二天山上敲了一整天的钟。"),
                (GE, "姑娘，你……你这眉眼，怎么看着有点眼熟？"),
                (HANYAN, "我……"),
                (GE, "罢了罢了，老眼昏花。你们先在村里歇歇脚，卓大娘的客栈有热炕，马三的货摊上有山里最好的伤药。"),
                missions=[m(50001, 3)]),
            notice("雪松客栈可以住宿了，货郎马三的货摊也开张了", width=560),
            cut(5004, seqa(sound("sound27"), shake(3, 4, 1)), ()),
            say((AXUE, "阿爷！阿爷！羊圈那边……好大的白毛怪物，把栅栏都拍烂了！"),
                (GE, "雪猿！又下山了！这些畜生，往年只在冬至前后来一回，今年一个月来了三回！"),
                (YUNFAN, "老人家别急，我们去看看！"),
                (GE, "羊圈在村东，路南边。小心它们的爪子，一巴掌能拍碎石头！"),
                missions=[m(50002, 1)]),
            g=["50001:1"], l=["50001:1"]),
        say((GE, "羊圈在村东，大路南边！快去，再晚羊都叫它们叼走了！"), g=["50002:1"], l=["50002:1"]),
        seq(say((GE, "五只！好，好！这个冬天村里的娃娃夜里能睡安稳了。这几瓶续骨膏是我年轻时攒下的，拿着。"),
                (GUHONG, "您留着自己用。"),
                (GE, "山上比山下凶十倍，你们用得着。拿着！"),
                missions=[m(50003, 3)]),
            g=["50003:2"], l=["50003:2"]),
        seq(say((GE, "三位好身手！老汉我打了一辈子猎，没见过谁三两下就把雪猿打回山里的。"),
                (GE, "你们要上山，我就把路指给你们：村北的山口出去，是昆仑雪径。顺着谷底往上走，有条雪水冲出来的涧，涧上冻着一道冰桥，过了桥，再往上就是昆仑的山门。"),
                (GE, "谷口有块恢复石，昆仑的道士们立的，走累了就去摸一摸。"),
                (HANYAN, "冰桥……"),
                (GE, "冰桥上这一年不太平，有过路的说看见白影子在桥上飘，一碰就冻掉半条胳膊。你们当心。"),
                (GE, "还有，雪猿在雪径里多得是。你们要是顺手，替我再收拾五只——它们年年下山，村里的老人孩子受够了。"),
                (YUNFAN, "包在我们身上。"),
                missions=[m(50004, 1), m(50003, 1)]),
            g=["50002:3"], l=["50004:0"]),
        say((GE, "雪径里的雪猿，凑够五只再来找我。山上冷，多备些药。"), g=["50003:1"], l=["50003:1"]),
        say((GE, "你们从山上下来了？昆仑怎样了？……不说也好，老汉看你们的脸色就知道，山上出了大事。"), g=["50007:3"]),
        say((GE, "村北的山口出去就是雪径。过冰桥时，别在桥上停。"), g=["50004:1"]),
        say((GE, "雪大，路滑，走路看着脚下。"))
    )),
    click(102, 5012, states(
        seq(say((ZHUO, "回来了？炕一直烧着呢。一晚一百文，热水、热饭、热被窝，山上冻坏的骨头都给你们焐过来。")),
            {"type": "OptionResponse", "child": {"type": "PayMoney", "money": 100, "child": seq(
                {"type": "CharacterRehabilitate", "attributes": ["HP", "MP"]},
                say((ZHUO, "睡得沉吧？山上的人下来，头一夜都睡得跟石头一样。锅里有羊肉汤，喝一碗再走。")))}},
            g=["50001:3"]),
        say((ZHUO, "哟，稀客！三位先去见见葛老爹吧，他是村里的老猎户，上山的路只有他认得。回头来住店，大娘给你们留最暖的那间。"))
    )),
    click(103, 5013, states(
        seq(say((MA, "续骨膏、大还丹、玉露丸，昆仑山下独一份！刀剑衣裳也有，都是从西边关里背上来的好货。"),
                (MA, "进山的人，哪个不是在我这儿把包袱塞满了才走的？")),
            states(business(MEDICINE + GEAR45 + GEAR50 + GEAR55, g=["50010:3"]),
                   business(MEDICINE + GEAR45 + GEAR50, g=["50005:3"]),
                   business(MEDICINE + GEAR45)),
            g=["50001:3"]),
        say((MA, "货还没摆开呢！等我把驴背上的箱子卸下来，您几位再来瞧。"))
    )),
    click(104, 5014, states(
        say((AXUE, "雪猿……雪猿在羊圈里！大哥哥快去！"), g=["50002:1"], l=["50002:1"]),
        say((AXUE, "山上的林哥哥以前每回下山都给我带松子糖。他说等我长大了，就带我去看天池，天池的冰像镜子一样。"),
            (AXUE, "大哥哥，你们要是在山上见着林哥哥，跟他说阿雪还等着松子糖呢。"), g=["50004:1"], l=["50007:2"]),
        say((AXUE, "你们见着林哥哥了？他还好吗？……那就好。阿爷说，好人会有好报的。"), g=["50007:3"]),
        say((AXUE, "大哥哥，你们是从很远很远的地方来的吗？那边也下雪吗？"),
            (YUNFAN, "我们那儿的雪没这么大。不过我家铁匠铺的炉子一开，满屋子都是暖的。"))
    )),
    collision(501, states(seq(
        cut(5005, seqa(foe(5021, at(F, 29, 22.5), 510001), foe(5022, at(F, 32, 23.5), 510001),
                       foe(5023, at(F, 34.5, 22), 510001),
                       spawn(move(5021, 0, -2.2, 0.8), move(5022, 0, -1.4, 0.8), move(5023, -2, -1, 0.8)),
                       sound("sound27"), shake(2, 3, 0)), BOTH),
        say((NARRATOR, "羊圈的栅栏倒了一片。三头浑身白毛的大猿蹲在羊群当中，一只手里还攥着半只羊，见人来了，捶着胸口“呜呜”地叫。"),
            (YUNFAN, "好大的个子！比黑风林的狼王还高一头！"),
            (GUHONG, "雪猿皮厚。砍它的腿。"),
            (HANYAN, "它们的眼睛……是红的。血月之力，连山里的野兽都疯了。")),
        fight(50002, [(0, 510001), (1, 510001), (2, 510001)]),
        won(50002,
            cut(5006, seqa(spawn(move(5021, 4, 6, 0.9), move(5022, 2, 7, 0.9), move(5023, 3, 6, 0.9)),
                           remove(*APE)), ENEMY_ATLAS),
            say((NARRATOR, "雪猿怪叫着翻过栅栏，一路滚下坡去，钻进了山沟里。"),
                (YUNFAN, "跑了！下回再来，可没这么便宜。"),
                (GUHONG, "去找葛老爹。他该肯指路了。"))),
        g=["50002:1"], l=["50002:1"]), remind())),
    collision(401, states(
        travel("kunlun_path.dat", 1, g=["50004:1"]),
        say((YUNFAN, "山口外头风雪这么大，路都看不见。先找葛老爹问清楚怎么走。"))
    )),
    collision(402, say((NARRATOR, "来时的路已经被大雪埋了。血月还悬在天上，回头是没有路的——只有往上走。"))),
])


# =============================================================================================
# 昆仑雪径 (kunlun_path): the snow path. Figures 5111 老秦, 5112 林青崖, 5121-5123 the ice spirits,
# 5131-5133 the traitors.

P = "kunlun_path"
path = scene(502, "昆仑雪径", P, "bgm06", seq(
    states(cond(cut(5101, person(5111, stand(P, 101), "npc_3_e0.png", 0.95)), l=["50006:2"]), remind()),
    cut(5102, sound("amb_wind"), ()),
    states(seq(
        say((NARRATOR, "出了山口，天地一下子全白了。谷底的雪没过膝盖，两边的山壁像刀削一样，风在谷里打着旋，卷起的雪粒子抽在脸上生疼。"),
            (GUHONG, "恢复石。葛老爹说的就是这块。"),
            (HANYAN, "石头上刻着字……“昆仑弟子某某，某年某月，立石于此，以渡行人”。是昆仑的道士立的。"),
            (YUNFAN, "走，顺着谷底往上。冰桥就在前头。"),
            missions=[m(50004, 3), m(50005, 1)]),
        g=["50004:1"], l=["50004:1"]), remind())),
    [
        rest_stone(),
        click(101, 5111, states(
            seq(say((NARRATOR, "山壁下的岩洞里缩着一个老人，身边的火早就灭了，怀里死死抱着一只药篓。"),
                    (QIN, "谁……谁在那儿？是人……是人就好！"),
                    (HANYAN, "老人家，您的腿……"),
                    (QIN, "我是山下雪松村采药的老秦，进山采雪莲，扭了脚。想出去，洞口偏偏守着两个白影子，一靠近就冻得人骨头疼……我在这洞里困了三天了。"),
                    (YUNFAN, "白影子？"),
                    (NARRATOR, "话音未落，洞口的风雪里浮出两团幽幽的白光，像两张没有脸的人形。"),
                    missions=[m(50006, 1)]),
                cut(5103, seqa(foe(5121, at(P, 11, 21), 510002, 0.55, 0), foe(5122, at(P, 11.5, 24.5), 510002, 0.55, 0),
                               spawn({"type": "FadeIn", "tag": 5121, "duration": 0.6},
                                     {"type": "FadeIn", "tag": 5122, "duration": 0.6}),
                               spawn(move(5121, -1.5, 0.5, 0.8), move(5122, -1.5, -0.8, 0.8))), ENEMY_ATLAS),
                fight(50006, [(0, 510002), (2, 510002)]),
                won(50006,
                    cut(5104, seqa(spawn(fade_out(5121), fade_out(5122)), remove(5121, 5122)), ENEMY_ATLAS),
                    say((QIN, "散了，散了！老天爷……你们是神仙派来的吧？"),
                        (HANYAN, "您的脚我给您包好了。这几天别走远路。"),
                        (QIN, "这几丸玉露丸是我用雪莲配的，回气最灵，你们拿着。"),
                        (QIN, "你们是要上昆仑派？……我跟你们说一件事。一年前，我在这谷里见过一个穿黑袍的人往山上去，脸白得跟纸一样，走过的地方，雪都是黑的。"),
                        (QIN, "后来山上就再没人下来了。"),
                        (GUHONG, "记住了。"),
                        missions=[m(50006, 3)]),
                    cut(5105, seqa(walk(5111, 3, "s", 0, 1, 0.6), walk(5111, 3, "e", 10, 0, 2.4), fade_out(5111, 0.8),
                                   remove(5111))),
                    notice("采药人老秦一瘸一拐地下山去了")),
                l=["50006:1"]),
            say((NARRATOR, "岩洞里只剩一堆熄灭的火，和一只老人忘下的草鞋。"))
        )),
        collision(501, states(seq(
            cut(5106, seqa(foe(5121, at(P, 19, 15.2), 510002, 0.6, 0), foe(5122, at(P, 21, 14.6), 510002, 0.6, 0),
                           foe(5123, at(P, 23, 17.5), 510001),
                           spawn({"type": "FadeIn", "tag": 5121, "duration": 0.8},
                                 {"type": "FadeIn", "tag": 5122, "duration": 0.8}),
                           spawn(move(5121, 0, 0.8, 1.0), move(5122, 0, 1.2, 1.0), move(5123, -1.2, 0, 1.0))),
                ENEMY_ATLAS),
            say((NARRATOR, "涧水在冰层底下轰轰地响。冰桥只有两丈宽，桥面光得照得见人影。"),
                (NARRATOR, "桥当中的寒雾慢慢聚拢，凝成两团人形的白光；坡上一头雪猿嗅到了人味，也跟着扑了下来。"),
                (HANYAN, "冰魄……书上说，冰川深处冻死的怨气，日子久了就会变成这个。"),
                (GUHONG, "怨气也好，妖物也罢，挡路就斩。"),
                (YUNFAN, "含烟，你在后面照应！")),
            fight(50005, [(0, 510002), (2, 510002), (1, 510001)]),
            won(50005,
                cut(5107, seqa(spawn(fade_out(5121), fade_out(5122), fade_out(5123)), remove(5121, 5122, 5123)),
                    ENEMY_ATLAS),
                say((NARRATOR, "白光碎成一地冰屑，被风一吹就散了。"),
                    (GUHONG, "桥上有剑痕。"),
                    (YUNFAN, "这么深……一剑下去，冰裂了半尺。"),
                    (HANYAN, "是昆仑的剑法。爹爹留下的书里画过，这一式叫“雪落千山”。可剑痕旁边……还有血。"),
                    (GUHONG, "有人在这里动过手，昆仑的人。上去看看。"),
                    missions=[m(50007, 1)])),
            g=["50005:1"], l=["50005:1"]), remind())),
        collision(502, states(seq(
            cut(5108, seqa(person(5112, at(P, 26, 1.5), "npc_2_s0.png"),
                           foe(5131, at(P, 24, 0.8), TRAITOR), foe(5132, at(P, 27.5, 0.5), TRAITOR),
                           foe(5133, at(P, 29, 1.2), TRAITOR),
                           spawn(walk(5112, 2, "s", -4, 3.5, 1.4), move(5131, -3, 2.6, 1.4), move(5132, -3.6, 3.0, 1.4),
                                 move(5133, -3.2, 2.4, 1.4)),
                           sound("sound45"), shake(2, 4, 0)), BOTH),
            say((NARRATOR, "山道尽头，一个青衣少年浑身是血，踉踉跄跄地冲下坡来，身后三个同样穿着昆仑道袍的人提剑紧追。"),
                (LIN, "你们……你们是山下来的？快走！他们不是人，他们是噬魂子的狗！"),
                (TRAITOR, "林青崖，跑什么？师父说了，你交出掌门令，还能留一条命。"),
                (LIN, "呸！谁是你们的师父！你们忘了自己是谁教出来的了吗？"),
                (YUNFAN, "同门师兄弟，三个打一个，还要人家的命？这架我管了！"),
                (TRAITOR, "哪里来的野小子——一起杀了！")),
            fight(50007, [(0, TRAITOR), (1, TRAITOR), (2, TRAITOR)]),
            won(50007,
                cut(5109, seqa(spawn(move(5131, 3, -3, 0.8), move(5132, 3.6, -3, 0.8), move(5133, 3, -3, 0.8)),
                               remove(5131, 5132, 5133)), ENEMY_ATLAS),
                say((NARRATOR, "三个叛徒撑不住，丢下一地血点，往山上逃了。"),
                    (LIN, "多……多谢三位。在下昆仑弟子林青崖。"),
                    (HANYAN, "你伤得很重，别说话，我先替你止血。"),
                    (LIN, "姑娘这支笛子……这是昆仑的“寒玉笛”！你……你是什么人？"),
                    (HANYAN, "我叫柳含烟。有人告诉我，我是二十年前昆仑掌门的女儿。"),
                    (LIN, "掌门师祖的……女儿？！"),
                    (LIN, "天意，天意……师祖以身封印血月之后，昆仑一直由玄霜长老主持。一年前，二师伯噬魂子带着一个黑袍客回山，说是找到了重封血月的法子。"),
                    (LIN, "谁知他一回来就动手，长老们死的死，关的关。他在弟子们额头上按一个血印子，被按了印的人就没了魂，只听他一个人的——我们叫他们剑奴。"),
                    (GUHONG, "血月教。"),
                    (LIN, "对，那黑袍客就是血月教的人。玄霜长老被他关在山门里的偏殿，他要长老交出封印的秘法。"),
                    (YUNFAN, "那还等什么？林兄弟，带路！"),
                    (LIN, "山门有剑奴守着，我们从正门杀进去。三位……昆仑上下，拜托了。"),
                    missions=[m(50008, 1)]),
                cut(5110, seqa(walk(5112, 2, "n", 1, -3, 1.2), fade_out(5112, 0.5), remove(5112)))),
            g=["50007:1"], l=["50007:1"]), remind())),
        collision(401, travel("kunlun_foot.dat", 2)),
        collision(402, states(
            travel("kunlun_sect.dat", 1, g=["50007:3"]),
            say((YUNFAN, "上面的雪越来越深，连路都找不着。这一路上一定还有什么，我们漏了。"))
        )),
    ],
    combat=[(510001, 45), (510002, 35), (510003, 20)], interval=12)


# =============================================================================================
# 昆仑派 (kunlun_sect): the sect. Figures 5211 林青崖, 5212 玄霜长老, 5213 the wounded disciple,
# 5221-5223 the sword slaves and guardians, 5231 天池妖, 5241 噬魂子.

S = "kunlun_sect"
sect = scene(503, "昆仑派", S, "bgm06", seq(
    cut(5201, seqa(person(5212, stand(S, 102), "npc_2_s0.png", 1.05), person(5213, stand(S, 103), "npc_2_e0.png", 0.95))),
    states(cond(cut(5202, person(5211, stand(S, 101), "npc_2_s0.png")), g=["50008:3"]), remind()),
    cut(5203, sound("amb_wind"), ()),
    states(seq(
        say((NARRATOR, "石门楼上，“昆仑”两个大字被冰凌挂满了。门里的白玉广场空无一人，只有风卷着雪，一遍遍扫过石阶。"),
            (LIN, "这就是昆仑派。三年前我拜进山门的时候，广场上一早就是上百个师兄弟在练剑……"),
            (HANYAN, "这地方……我好像在梦里见过。那座大殿，殿前的石阶，还有东边那片白得发亮的湖。"),
            (LIN, "那是天池。师祖的衣冠冢就在天池边上。"),
            (GUHONG, "门后有东西在动。"),
            missions=[m(50008, 2)]),
        g=["50008:1"], l=["50008:1"]), remind())),
    [
        rest_stone(),
        collision(501, states(seq(
            cut(5204, seqa(foe(5221, at(S, 19, 24.5), 510004), foe(5222, at(S, 24, 24.5), 510004),
                           foe(5223, at(S, 21.5, 23.5), TRAITOR),
                           spawn(move(5221, 0, 1.6, 1.0), move(5222, 0, 1.6, 1.0), move(5223, 0, 1.8, 1.0))), ENEMY_ATLAS),
            say((NARRATOR, "三个人影从门后走出来，脚步一模一样地齐，手里的剑一模一样地垂着。他们的额头上，都有一块暗红的印子。"),
                (LIN, "大师兄……三师兄……是我啊，青崖！"),
                (NARRATOR, "没有人应他。三柄剑同时抬了起来。"),
                (GUHONG, "没用的。他们已经听不见了。"),
                (YUNFAN, "下手留几分，他们也是被人害的！")),
            fight(50008, [(0, 510004), (2, 510004), (1, TRAITOR)], failure=2),
            won(50008,
                cut(5205, seqa(spawn(fade_out(5221), fade_out(5222), fade_out(5223)), remove(5221, 5222, 5223)),
                    ENEMY_ATLAS),
                say((NARRATOR, "剑奴倒在雪里，额上的血印慢慢褪成了灰色。"),
                    (LIN, "大师兄……"),
                    (HANYAN, "林兄弟，他们额上的印子褪了。被噬魂印夺走的魂，也许还能回来。"),
                    (LIN, "……姑娘说得对。山上还有很多被夺了魂的师兄弟，他们在山里游荡，见人就砍。求三位——让他们安息，别让他们再受噬魂子摆布。"),
                    (LIN, "玄霜长老关在西边的偏殿里。我去守着广场，你们快去见长老！"),
                    missions=[m(50009, 1), m(50012, 1)]),
                play(5202)),
            g=["50008:2"], l=["50008:2"]), remind())),
        click(102, 5212, states(
            seq(say((NARRATOR, "偏殿的门被一层厚冰封着。云帆运起刀劲一劈，冰层裂开，里面盘膝坐着一位须发皆白的老道，手脚都锁着寒铁链。"),
                    (XUANSHUANG, "……噬魂子，你又来做什么？封印的秘法，老道死也不会告诉你。"),
                    (YUNFAN, "道长，我们不是噬魂子的人。是林青崖带我们来的。"),
                    (XUANSHUANG, "青崖？那孩子还活着……好，好。"),
                    (XUANSHUANG, "这位姑娘……你过来，让老道看看。"),
                    (HANYAN, "道长……"),
                    (XUANSHUANG, "像，太像了。你的眉毛，和你娘一模一样；这双眼睛，是掌门师兄的。孩子，你叫什么？"),
                    (HANYAN, "柳……柳含烟。"),
                    (XUANSHUANG, "含烟……对，是这个名字。那年你才两岁，掌门师兄把你交给一个可靠的人送下了山。二十年了，你长这么大了。"),
                    (HANYAN, "道长，血月又升起来了。我来昆仑，是想知道怎样才能把它重新封起来。"),
                    (XUANSHUANG, "封印血月，要靠昆仑的镇派之宝“镇月玉”。二十年前那一夜，掌门师兄以身为祭，用镇月玉封住了血月。封印之后，他把镇月玉一分为二。"),
                    (XUANSHUANG, "一半交给了你，另一半，交给了他的首徒萧长风。两块合一，才能重封血月；少了一块，谁也解不开封印——这是师兄留给昆仑的后手。"),
                    (YUNFAN, "萧……长风？"),
                    (XUANSHUANG, "长风那一夜护着师兄，被血月教围攻，和他的妻子一起死在了山下。他们的孩子，从此下落不明。"),
                    (HANYAN, "我的那半块玉佩……在青石镇被一个黑衣人抢走了。"),
                    (XUANSHUANG, "噬魂子！他已经拿到了一半……他要另一半，是为了把封印彻底毁掉，让血月永不落下！"),
                    (YUNFAN, "……"),
                    (GUHONG, "云帆？"),
                    (YUNFAN, "没、没什么。道长，噬魂子在哪儿？"),
                    (XUANSHUANG, "他在玉虚殿里，日夜炼那块玉。殿前的冰阶有魔教的护法守着；天池里……他用血月之力唤醒了一样东西。你们要小心。"),
                    missions=[m(50009, 3), m(50010, 1)]),
                g=["50009:1"], l=["50009:1"]),
            seq({"type": "GameModeCheck", "missions": [{"id": 50013, "success": 1, "failure": 0, "updateList": 1}],
                 "greaterCondition": ["50009:3"], "lessCondition": ["50013:0"]},
                states(
                    seq(say((XUANSHUANG, "少年人，你留一步。老道方才就想问——你背上那口刀，刀柄上缠的是什么人的手法？"),
                            (YUNFAN, "这是我爹，青石镇的铁匠韩铁山给我打的。刀法也是他教的，是韩家刀谱上的。"),
                            (XUANSHUANG, "韩铁山……韩……铁刀韩！原来他改了这个名字！"),
                            (YUNFAN, "道长认得我爹？"),
                            (XUANSHUANG, "二十年前，江湖上谁不认得“铁刀韩”？他是萧长风的结义兄弟，刀快得像一道闪电。那一夜，他也在昆仑山下。"),
                            (XUANSHUANG, "长风夫妇战死，他从死人堆里抱出一个襁褓，孩子身上只带着半块玉。他跪在山门前对我说：血月教不会放过这孩子，从今往后，世上没有铁刀韩了。"),
                            (XUANSHUANG, "他把名字埋了，把刀法藏了，把一身本事全压进一座打铁的炉子里——就为了让那孩子平平安安地长大，一辈子不知道自己是谁。"),
                            (YUNFAN, "……爹……"),
                            (NARRATOR, "殿外忽然一声冷笑，三道黑影破窗而入。"),
                            (GUARDIAN, "老东西，果然藏着话！铁刀韩的崽子——圣使正要找你！"),
                            (GUHONG, "来得正好。"),
                            missions=[m(50013, 1)]),
                        fight(50013, [(1, GUARDIAN), (0, TRAITOR), (2, TRAITOR)], music="bgm12"),
                        won(50013,
                            say((XUANSHUANG, "好刀法！和当年的铁刀韩，一模一样……"),
                                (XUANSHUANG, "孩子，你爹瞒了你十八年，不是骗你。他是把自己这条命，连名带姓，都押在你身上了。"),
                                (YUNFAN, "我知道。等这里的事了了，我回青石镇，给他磕三个头。"))),
                        g=["50009:3", "50013:1"], l=["50013:1"]),
                    say((XUANSHUANG, "噬魂子已倒，镇月玉合而为一……掌门师兄，你可以安心了。"), g=["50015:3"]),
                    say((XUANSHUANG, "冰阶上的护法、天池里的妖物，都是噬魂子的爪牙。老道的手脚被寒铁锁了一年，帮不上你们，只能在这里为你们念经了。"))),
                g=["50009:3"], l=["50013:0"]),
            seq(say((XUANSHUANG, "年轻时不知道，老了才明白：刀最重的时候，是为一个人把它放下的时候。")), g=["50013:3"]),
            say((NARRATOR, "偏殿的门被一层厚冰封着，门缝里透出一丝寒气。里面有人低低地咳嗽。"))
        )),
        click(101, 5211, states(
            seq(say((LIN, "四个……大师兄他们都安息了吗？多谢三位。等噬魂子伏诛，我亲手把他们葬在天池边上。"),
                    missions=[m(50012, 3)]),
                g=["50012:2"], l=["50012:2"]),
            say((LIN, "被夺了魂的师兄弟还在山里游荡……拜托三位了。"), g=["50012:1"], l=["50012:1"]),
            say((LIN, "噬魂子伏诛了？……师祖，您看见了吗？昆仑的雪，又是白的了。"), g=["50015:3"]),
            say((LIN, "玉虚殿的门开了！噬魂子就在里面，三位务必小心！"), g=["50011:3"]),
            say((LIN, "天池从来不冻的，一年前忽然结了冰，冰底下夜夜有东西在撞。那就是噬魂子唤醒的妖物。"), g=["50010:3"]),
            say((LIN, "长老说了什么？……冰阶在北边，从广场上去。我守着这里，不让山里的剑奴下来。"), g=["50009:3"]),
            say((LIN, "长老就在西边的偏殿，快去！"))
        )),
        click(103, 5213, states(
            say((DISCIPLE, "掌门殿……静下来了。我好像……很久没有睡过一个好觉了。"), g=["50015:3"]),
            say((DISCIPLE, "冰阶上那两个护法，一个出掌带毒，一个放血煞……你们多备些解毒丹。"), g=["50010:1"], l=["50010:1"]),
            say((DISCIPLE, "我是守山的弟子……噬魂子按印的时候，我躲进了雪里，才逃过一劫。恢复石就在这儿，累了就来歇歇。"))
        )),
        collision(502, states(seq(
            cut(5206, seqa(foe(5221, at(S, 20, 12.5), GUARDIAN), foe(5222, at(S, 23.5, 12.5), GUARDIAN),
                           foe(5223, at(S, 21.8, 11), 510004),
                           spawn(move(5221, 0, 3, 1.2), move(5222, 0, 3, 1.2), move(5223, 0, 3.2, 1.2))), ENEMY_ATLAS),
            say((NARRATOR, "冰阶上走下两个黑袍人，袍角绣着血月，身后跟着一个垂着剑的剑奴。"),
                (GUARDIAN, "圣使早料到那老东西会乱说话。想进玉虚殿？先问问我们兄弟的掌。"),
                (YUNFAN, "魔教的护法……你们教主的手伸得真长，从江南伸到了昆仑！"),
                (GUARDIAN, "天下都是教主的。小子，你背上那块玉，圣使要定了。")),
            fight(50010, [(0, GUARDIAN), (2, GUARDIAN), (1, 510004)]),
            won(50010,
                cut(5207, seqa(spawn(fade_out(5221), fade_out(5222), fade_out(5223)), remove(5221, 5222, 5223)),
                    ENEMY_ATLAS),
                say((GUARDIAN, "咳……你们赢了又怎样……天池里的东西……圣使已经把它唤醒了……"),
                    (HANYAN, "天池……湖面上的冰在动。"),
                    (GUHONG, "玉虚殿的门还锁着。门上的锁……连着天池。"),
                    (YUNFAN, "那就先去天池！"),
                    missions=[m(50011, 1)])),
            g=["50010:1"], l=["50010:1"]), remind())),
        collision(503, states(seq(
            cut(5208, seqa(sound("sound46"), shake(4, 6, 3),
                           foe(5231, at(S, 35, 12.5), 510006, 0.8, 0), {"type": "FadeIn", "tag": 5231, "duration": 1.0},
                           move(5231, -2, 0, 1.0), sound("sound27")), ENEMY_ATLAS),
            say((NARRATOR, "脚下的冰“咔”地裂开一道缝，一直裂到湖心。湖心的冰层拱起来，一个通体青白、拖着长尾的东西破冰而出，身边绕着两团冰魄的寒光。"),
                (HANYAN, "天池的水……全是血的味道。"),
                (GUHONG, "它是被血月养大的。"),
                (YUNFAN, "师祖的衣冠冢就在湖边，不能让它在这儿撒野！")),
            fight(50011, [(1, 510006), (0, 510002), (2, 510002)], music="bgm12"),
            won(50011,
                cut(5209, seqa(shake(2, 4, 2), fade_out(5231, 1.0), remove(5231)), ENEMY_ATLAS),
                say((NARRATOR, "妖物哀嚎一声沉进湖底。冰面上的血色一丝丝褪去，天池的水重新变得清亮，照着山顶的雪。"),
                    (NARRATOR, "北边的玉虚殿里，传来一声沉闷的锁响。殿门开了。"),
                    (HANYAN, "湖边的石碑……“昆仑第十七代掌门柳寒江之墓”。爹爹……"),
                    (YUNFAN, "含烟，我们去把你的玉佩拿回来。"),
                    missions=[m(50014, 1)])),
            g=["50011:1"], l=["50011:1"]), remind())),
        collision(504, states(
            seq(cut(5210, seqa(foe(5241, at(S, 22, 6.5), SHIHUN, 0.7, 0), {"type": "FadeIn", "tag": 5241, "duration": 0.8},
                               move(5241, 0, 1.2, 1.4)), ENEMY_ATLAS),
                say((NARRATOR, "殿门后走出一个人。黑袍，脸白得像纸，手里托着半块玉佩，玉佩上缠着一缕血色的雾。"),
                    (SHIHUN, "来了。师兄的女儿，还有……萧长风的儿子。"),
                    (YUNFAN, "你说什么？！"),
                    (SHIHUN, "你不知道？你那半块玉佩，我在江南就闻到了——镇月玉的味道，隔着一千里都闻得到。"),
                    (SHIHUN, "二十年前，我就该亲手掐死那个襁褓里的小东西。是铁刀韩抱着他跑了。"),
                    (HANYAN, "噬魂子！我爹待你如手足，你为什么要背叛昆仑？"),
                    (SHIHUN, "手足？他把掌门之位给了我吗？他把镇月玉给了我吗？他宁可交给一个姓萧的外人！"),
                    (SHIHUN, "血月教主许我昆仑，许我长生。只要两块玉都到我手里，封印一破，血月永不落下，我便是这天下第二个主人。"),
                    (GUHONG, "话太多了。"),
                    (SHIHUN, "好。那就让你们尝尝——噬魂印！每一个被我按了印的人，都会是我的剑奴。等你们三个都有了印……"),
                    (YUNFAN, "少废话！含烟，孤鸿——上！")),
                fight(50014, [(1, SHIHUN)], music="bgm08"),
                won(50014,
                    cut(5211, seqa(move(5241, 0, -0.6, 0.6), shake(3, 5, 2), fade_out(5241, 1.2), remove(5241)), ENEMY_ATLAS),
                    say((SHIHUN, "不……不可能……噬魂印……怎么会……"),
                        (NARRATOR, "噬魂子的身子在雪里一点点碎开，化成一捧黑灰。那半块玉佩从他手里滚落，停在含烟脚边。"),
                        (HANYAN, "是我的玉佩……"),
                        (NARRATOR, "云帆从怀里摸出自己那半块——刻着“萧”字的那半块。两块玉刚一挨近，便“叮”的一声合在了一起，严丝合缝，通体透出清冷的光。"),
                        (HANYAN, "合上了……一点缝都没有。"),
                        missions=[m(50015, 1)]),
                    cut(5212, seqa(walk(5212, 2, "e", 10, 0, 2.4), walk(5212, 2, "n", 6, -10, 2.4))),
                    say((XUANSHUANG, "镇月玉……合了。孩子，你过来。"),
                        (XUANSHUANG, "你那半块玉上刻的“萧”字，是掌门师兄亲手刻的。他说：长风替我守了半辈子昆仑，这半块玉，就当给他儿子的长命锁。"),
                        (XUANSHUANG, "你是萧长风的儿子。你爹是掌门师兄的首徒，是昆仑最好的剑客，也是最重情义的人。"),
                        (YUNFAN, "我……我是萧长风的儿子……"),
                        (YUNFAN, "我一直以为，我只是青石镇铁匠铺里捡来的孩子。爹……韩铁山从来没说过。"),
                        (XUANSHUANG, "他不说，是要你平平安安地长大。如今你长大了，这块玉，也该由你和含烟一起拿着了。"),
                        (HANYAN, "云帆……原来我们的玉佩，本来就是一块。"),
                        (GUHONG, "兄弟。你爹是英雄。"),
                        (YUNFAN, "……嗯。"),
                        (XUANSHUANG, "镇月玉能重封血月，可要封印，须在血月之下、在血月教的祭台上。厉天行就在魔教总坛。那是最后一战了。"),
                        (YUNFAN, "那就去总坛。爹守了我十八年，含烟的爹守了天下二十年——这一回，换我们来守。")),
                    notice("第五章 昆仑雪 完", [m(50015, 3)]), travel("zongtan_gate.dat", 1)),
                g=["50014:1"], l=["50014:1"]),
            say((NARRATOR, "玉虚殿里空空荡荡，只有供桌上的长明灯还亮着。"), g=["50015:3"]),
            say((NARRATOR, "玉虚殿的大门紧锁，门环上缠着一道血色的锁链，链子的另一头没入东边的天池。"), g=["50010:3"]),
            say((NARRATOR, "玉虚殿的大门紧闭。"))
        )),
        collision(401, travel("kunlun_path.dat", 2)),
    ],
    combat=[(510003, 40), (510004, 35), (510005, 25)], interval=14)


# ---------------------------------------------------------------------------------------------

CHECK = "--check" in sys.argv[1:]
STALE = []


def write(rel, value):
    text = json.dumps(value, ensure_ascii=False, indent=1) + "\n"
    path = os.path.join(ROOT, rel)
    if CHECK:
        old = open(path, encoding="utf-8").read() if os.path.exists(path) else None
        if old != text:
            STALE.append(rel)
        return
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def main():
    for name, value in (("kunlun_foot", foot), ("kunlun_path", path), ("kunlun_sect", sect)):
        write("data/scenes/%s.dat" % name, value)
    table = json.load(open(os.path.join(ROOT, "data", "config", "scene_animation.dat"), encoding="utf-8"))
    table = {k: v for k, v in table.items() if not 5001 <= int(k) <= 5999}
    table.update(ANIMATIONS)
    write("data/config/scene_animation.dat", dict(sorted(table.items(), key=lambda kv: int(kv[0]))))
    if STALE:
        sys.exit("kunlun_scenes: not made from the current story: " + ", ".join(STALE))


if __name__ == "__main__":
    main()
