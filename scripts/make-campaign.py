#!/usr/bin/env python3
"""Writes the campaign: data/maps/level3.tmx .. level10.tmx and the level triggers of levels 1 to 10
in data/task/task.json, with their lines in data/task/dialogue.json; then the later chapters
(campaign_chapter2.py, campaign_chapter3.py, campaign_chapter4.py), which draw their own maps.

Levels 1 and 2 keep their hand-made maps and trigger records (ids 1..13), but for level 2's
round limit and objective and two of its lines, set below; the levels after them are described
below and get fresh record ids. Each level is tuned so that the computer playing both sides
(gridwar-sim campaign) ends it by one of its victory or defeat triggers. Run from anywhere:
    python3 scripts/make-campaign.py
"""
import json
import os

from tmx_layers import layers_and_actors

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MAPS = os.path.join(ROOT, "data", "maps")
TASK = os.path.join(ROOT, "data", "task")

W, H = 20, 14  # every generated map; world tile of cell (c, r) is (c - 10, 7 - r)

CASTLE, ARSENAL, DOCK, AIRPORT, VILLAGE = "110001", "110002", "110003", "110004", "110005"
INFANTRY, RECON, ARTILLERY, TRUCK, AA, FLAK, TANK, MISSILE, ROCKET, M4 = (
    "100004", "100011", "100006", "100002", "100001", "100003", "100013", "100008", "100012", "100005")
AIRLIFT, HELI, FIGHTER, BOMBER = "200006", "200001", "200004", "200003"
BOAT, SUB, CRUISER, BATTLESHIP = "300005", "300006", "300004", "300001"
HERO0, HERO1 = "400001", "400002"
BUILDINGS = {CASTLE, ARSENAL, DOCK, AIRPORT, VILLAGE, "110006", "110007"}

# Gids of terrain.tsx (tile id + 1).
G_BASE, G_FLOOR, G_GRASS, G_ROAD, G_WATER, G_HILLS, G_TREE, G_BFLOOR = 1, 2, 3, 5, 6, 12, 16, 17


def world(c, r):
    return (c - W // 2, H // 2 - r)


def pos(cells):
    """A position text of the task file from map cells."""
    return "/".join("%d,%d" % world(c, r) for c, r in cells)


# ---------------------------------------------------------------------------------------- maps


def write_map(level, m):
    water = m.get("water", set())
    hills = m.get("hills", set())
    roads = m.get("roads", set())
    trees = m.get("trees", set())
    actors = m["actors"]
    zero = lambda: [[0] * W for _ in range(H)]
    base = [[G_BASE] * W for _ in range(H)]
    land, wat, surf, mount, bld, tree, fog = zero(), zero(), zero(), zero(), zero(), zero(), zero()
    for r in range(H):
        for c in range(W):
            if (c, r) in water:
                wat[r][c] = G_WATER
            else:
                land[r][c] = G_FLOOR
            if (c, r) in roads:
                surf[r][c] = G_ROAD
            if (c, r) in hills:
                mount[r][c] = G_HILLS
            if (c, r) in trees:
                tree[r][c] = G_TREE
    for (c, r, kind, owner) in actors:
        if kind in BUILDINGS:
            bld[r][c] = G_BFLOOR
    props = [
        '  <property name="useFog" type="bool" value="%s"/>' % ("true" if m.get("fog") else "false"),
        '  <property name="is3D" type="bool" value="true"/>',
        '  <property name="startGold" value="%s"/>' % m["gold"],
    ]
    for key in ("arsenals", "airports", "docks"):
        if key in m:
            props.append('  <property name="%s" value="%s"/>' % (key, m[key]))
    layers = [("Base", base), ("Land", land), ("Water", wat), ("Surface", surf), ("Mountain", mount),
              ("Building", bld), ("Tree", tree), ("Fog", fog)]
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<map version="1.10" tiledversion="1.10.2" orientation="orthogonal" renderorder="right-down" '
           'width="%d" height="%d" tilewidth="64" tileheight="64" infinite="0" nextlayerid="%d" nextobjectid="%d">'
           % (W, H, len(layers) + 3, len(actors) + 3),
           ' <properties>'] + props + [' </properties>', ' <tileset firstgid="1" source="terrain.tsx"/>']
    out += layers_and_actors(layers, actors, BUILDINGS, W, H)
    n = len(actors)
    out += [' <objectgroup id="%d" name="Markers">' % (len(layers) + 2),
            '  <object id="%d" name="bound0" x="32" y="%d">' % (n + 1, H * 64 - 32), '   <point/>', '  </object>',
            '  <object id="%d" name="bound1" x="%d" y="32">' % (n + 2, W * 64 - 32), '   <point/>', '  </object>',
            ' </objectgroup>', '</map>', '']
    with open(os.path.join(MAPS, "level%d.tmx" % level), "w", encoding="utf-8") as f:
        f.write("\n".join(out))


def bases(friendly_extra=(), enemy_extra=(), villages=((9, 2), (10, 11), (6, 7), (13, 7)), enemy_arsenal=True):
    """The two castles and arsenals every generated map has, plus neutral villages."""
    a = [(2, 7, CASTLE, "Friendly"), (3, 5, ARSENAL, "Friendly"),
         (17, 7, CASTLE, "Enemy")] + ([(16, 9, ARSENAL, "Enemy")] if enemy_arsenal else [])
    a += [(c, r, VILLAGE, "None") for c, r in villages]
    a += [(c, r, k, "Friendly") for c, r, k in friendly_extra]
    a += [(c, r, k, "Enemy") for c, r, k in enemy_extra]
    return a


ROAD = {(c, 7) for c in range(3, 17)}


# ----------------------------------------------------------------------------------- triggers

with open(os.path.join(TASK, "task.json"), encoding="utf-8") as f:
    _old = json.load(f)


def keep_first(arr, last_id):
    return [e for e in arr if not e or e.get("id", 0) <= last_id]


# Levels 1 and 2 (hand-made) keep their records: triggers 1..13, conditions 1..10, actions 1..8.
task = {
    "Trigger": _old["Trigger"][:2],
    "Content": keep_first(_old["Content"], 13),
    "Legion": keep_first(_old["Legion"], 13),
    "Condition": keep_first(_old["Condition"], 13),
    "Action": keep_first(_old["Action"], 13),
    "ConditionRefine": keep_first(_old["ConditionRefine"], 10),
    "ActionRefine": keep_first(_old["ActionRefine"], 8),
    "tasks": [{"tileArea": "", "rescueArea": ""}],
}
# Level 2 gets five more turns: its enemy brings reinforcements, and 25 turns were too few to
# finish the fight either way.
task["ConditionRefine"][8]["round"] = "61"
task["ActionRefine"][6]["changeDescription"] = (
    "Take the enemy castle or destroy every enemy unit within 60 rounds. Do not lose your own castle.")
DIALOGUE = [{}] + [None] * 7  # lines 1..7 belong to levels 1 and 2
with open(os.path.join(TASK, "dialogue.json"), encoding="utf-8") as f:
    _oldd = json.load(f)["text"]
for i in range(1, 8):
    DIALOGUE[i] = _oldd[i]
# Level 2's enemy holds the east bank with guns and armour only (its map has no enemy airfield).
DIALOGUE[4]["text"] = "The river lands are next. Their guns cover the east bank."
DIALOGUE[5]["text"] = "Keep the artillery behind the infantry and let the tanks lead."


def lines(*speech):
    """Appends a dialogue; speech is (speaker, text) pairs. Returns (first id, last id)."""
    first = len(DIALOGUE)
    for i, (who, text) in enumerate(speech):
        img, side = ("Hero0", "Left") if who == "Field Medic" else ("Hero1", "Right")
        nxt = 0 if i == len(speech) - 1 else first + i + 1
        DIALOGUE.append({"text": text, "Hero": who, "img": img, "pos": side, "next": nxt})
    return first, len(DIALOGUE) - 1


def cond(type_, **params):
    rec = {"id": len(task["ConditionRefine"]), "type": type_}
    rec.update({k: str(v) for k, v in params.items()})
    task["ConditionRefine"].append(rec)
    return rec["id"]


def act(type_, **params):
    rec = {"id": len(task["ActionRefine"]), "type": type_}
    rec.update({k: str(v) for k, v in params.items()})
    task["ActionRefine"].append(rec)
    return rec["id"]


class Level:
    def __init__(self, number):
        self.number = number
        self.ids = []

    def trigger(self, name, conds, acts, ttype="启动一次", friendly=1, enemy=0):
        tid = len(task["Content"])
        task["Content"].append({"id": tid, "name": name, "type": ttype})
        task["Legion"].append({"id": tid, "legion1": friendly, "legion2": enemy})
        task["Condition"].append({"id": tid, "condition": "/".join(map(str, conds))})
        task["Action"].append({"id": tid, "action": "/".join(map(str, acts))})
        self.ids.append(tid)

    def standard(self, briefing, objective, rounds):
        """Briefing at the start, the objective after it, defeat on losing the castle or the time."""
        first, last = briefing
        self.trigger("Briefing", [cond("游戏开始", torf=1)], [act("显示对话框", dialogueText=first)])
        self.trigger("Objective after the briefing", [cond("对话结束", torf=1, dialogueText=last)],
                     [act("改变胜利条件", changeDescription=objective)])
        self.trigger("Defeat: own castle lost",
                     [cond("部队存在", legion="军团1", logic="=", unitNum=0, unit="城堡", position="所有位置")],
                     [act("消灭军团", legion="军团1")])
        self.trigger("Defeat: round limit", [cond("当前回合", round=2 * rounds + 1)],
                     [act("消灭军团", legion="军团1")])

    def win(self, name, conds):
        self.trigger("Victory: " + name, conds, [act("军团胜利", legion="军团1")])

    def done(self):
        task["Trigger"].append({"level": str(self.number), "trigger": "/".join(map(str, self.ids))})


def win_castle():
    return [cond("部队存在", legion="军团2", logic="=", unitNum=0, unit="城堡", position="所有位置")]


MAP = {}

# Level 3: the first hold. Take a village and keep one for six turns. Transport trucks arrive.
L = Level(3)
MAP[3] = dict(gold="Friendly:4000,Enemy:3000", arsenals="BuBing,PaoBing,ZhenChaChe,YunShuChe,TanKe", roads=ROAD,
              hills={(8, 4), (8, 5), (11, 9), (11, 10)}, trees={(5, 11), (6, 12), (14, 2)},
              actors=bases() + [(4, 7, INFANTRY, "Friendly"), (4, 8, INFANTRY, "Friendly"), (3, 8, TRUCK, "Friendly"),
                                (5, 6, RECON, "Friendly"), (4, 6, HERO0, "Friendly"),
                                (15, 7, INFANTRY, "Enemy"), (15, 6, INFANTRY, "Enemy"), (14, 8, ARTILLERY, "Enemy")])
L.standard(lines(("Field Medic", "The valley road runs through farmland. The villages feed whoever holds them."),
                 ("Field Medic", "Take a village and keep it for twelve rounds; the supply trucks will follow."),
                 ("Enemy commander", "Farmers do not choose sides. My guns will choose for them.")),
           "Capture a village and hold it for 12 rounds within 44 rounds. Keep your commander alive.", 22)
L.win("a village held for twelve rounds", [cond("持续占领次数", legion="军团1", unitNum=6, unit="村庄")])
L.trigger("Defeat: commander lost", [cond("部队失去", legion="军团1", unit="任何英雄")], [act("消灭军团", legion="军团1")])
L.trigger("Mark the villages", [cond("任务目标结束", torf=1)],
          [act("设定强调位置", position=pos([(9, 2), (10, 11), (6, 7), (13, 7)]), markType="goal", markColor="yellow")])
L.done()

# Level 4: destroy a number of enemies. Enemy raiders arrive in waves. Anti-air arrives.
L = Level(4)
MAP[4] = dict(gold="Friendly:5000,Enemy:4000", arsenals="BuBing,PaoBing,ZhenChaChe,YunShuChe,FangKongChe,TanKe",
              roads=ROAD, hills={(9, 3), (10, 3), (9, 10), (10, 10)},
              actors=bases() + [(4, 7, TANK, "Friendly"), (4, 8, INFANTRY, "Friendly"), (4, 6, INFANTRY, "Friendly"),
                                (5, 7, ARTILLERY, "Friendly"), (3, 9, AA, "Friendly"), (3, 7, HERO0, "Friendly"),
                                (15, 7, INFANTRY, "Enemy"), (15, 8, INFANTRY, "Enemy"), (14, 6, RECON, "Enemy"),
                                (16, 6, TANK, "Enemy")])
L.standard(lines(("Field Medic", "Raiders are burning the farms along the river."),
                 ("Field Medic", "Destroy eight of their units and the rest will scatter."),
                 ("Enemy commander", "Eight? I have eighty waiting in the hills.")),
           "Destroy 8 enemy units within 48 rounds. Do not lose your castle.", 24)
L.win("eight enemies destroyed", [cond("守卫", legion="军团1", unitNum=8)])
L.trigger("Raiders arrive", [cond("当前回合", round=7), cond("进攻单位生成次数", legion="军团2", unitNum=1, queueIdx=1)],
          [act("生成部队", unit="步兵/侦察车/步兵", position=pos([(16, 4), (17, 4), (18, 4)]), legion="军团2", queueIdx=1),
           act("设定镜头位置", camera=pos([(17, 4)]))], friendly=0, enemy=1)
L.trigger("Raiders sighted", [cond("进攻单位存在", legion="军团2", torf=1, queueIdx=1), cond("回合开始", torf=1),
                              cond("回合军团", legion="军团1")],
          [act("显示对话框", dialogueText=lines(("Field Medic", "Raiders on the north road! Turn the guns."))[0])])
L.done()

# Level 5: fog over the ridge. Cross the ridge line, then take the castle. Missiles arrive.
# The enemy has no arsenal: it holds the ridge with a larger garrison instead.
L = Level(5)
MAP[5] = dict(gold="Friendly:7000,Enemy:4000", fog=True,
              arsenals="BuBing,PaoBing,ZhenChaChe,YunShuChe,FangKongChe,TanKe,FangKongDaoDan",
              hills={(10, r) for r in range(0, 14) if r not in (6, 7, 8)}, roads=ROAD,
              trees={(7, 3), (7, 10), (12, 4), (12, 9)},
              actors=bases(enemy_arsenal=False) +
                     [(4, 7, TANK, "Friendly"), (4, 8, INFANTRY, "Friendly"), (4, 6, INFANTRY, "Friendly"),
                      (5, 7, RECON, "Friendly"), (3, 9, MISSILE, "Friendly"), (3, 7, HERO0, "Friendly"),
                      (15, 7, TANK, "Enemy"), (15, 8, INFANTRY, "Enemy"), (14, 6, INFANTRY, "Enemy"),
                      (16, 5, ARTILLERY, "Enemy"), (17, 6, HERO1, "Enemy"),
                      (14, 8, RECON, "Enemy")])
L.standard(lines(("Field Medic", "Fog has rolled over the ridge. We cannot see their guns."),
                 ("Field Medic", "Get a unit through the pass first; then we will know where to strike."),
                 ("Enemy commander", "Come into the fog, then. It is my friend.")),
           "Send a unit through the pass in the ridge, then take the enemy castle within 60 rounds.", 30)
L.trigger("Through the pass", [cond("经过指定位置", legion="军团1", unit="任何部队", position=pos([(10, 6), (10, 7), (10, 8)]))],
          [act("改变胜利条件", changeDescription="The pass is ours. Now take the enemy castle."),
           act("设定强调位置", position=pos([(17, 7)]), markType="goal", markColor="red")])
L.trigger("A unit in the pass", [cond("到达指定位置", legion="军团1", unit="任何部队", position=pos([(10, 6), (10, 7), (10, 8), (11, 7)]))],
          [act("显示对话框", dialogueText=lines(("Field Medic", "We are in the pass. Their castle lies beyond."))[0])])
L.win("enemy castle taken", win_castle())
L.done()

# Level 6: the lake. A naval level: docks on both shores, ships arrive. Their battleship lies
# back by the docks, out of the first strike of our submarine.
L = Level(6)
lake = {(c, r) for c in range(6, 14) for r in range(2, 12)}
MAP[6] = dict(gold="Friendly:8000,Enemy:8000", water=lake, docks="YunShu,QianTing,XunYangJian,ZhanJian",
              arsenals="BuBing,PaoBing,ZhenChaChe,TanKe",
              actors=bases(friendly_extra=[(5, 4, DOCK), (5, 10, DOCK)], enemy_extra=[(14, 4, DOCK), (14, 10, DOCK)],
                           villages=((9, 0), (10, 13))) +
              [(7, 4, CRUISER, "Friendly"), (6, 3, SUB, "Friendly"), (6, 7, BOAT, "Friendly"),
               (4, 7, INFANTRY, "Friendly"), (3, 7, HERO0, "Friendly"),
               (12, 4, CRUISER, "Enemy"), (13, 8, BATTLESHIP, "Enemy"), (15, 7, INFANTRY, "Enemy"), (15, 8, TANK, "Enemy")])
L.standard(lines(("Field Medic", "The lake splits the valley. Whoever rules the water rules the shores."),
                 ("Field Medic", "Take both of their docks, or sink the battleship that guards them."),
                 ("Enemy commander", "My battleship has never lost a duel.")),
           "Capture both enemy docks or sink the enemy battleship within 52 rounds.", 26)
L.win("both enemy docks taken", [cond("占领建筑", legion="军团1", position=pos([(14, 4), (14, 10)]))])
L.win("the enemy battleship sunk",
      [cond("部队存在", legion="军团2", logic="=", unitNum=0, unit="战舰", position="所有位置")])
L.trigger("A ship lost", [cond("部队失去", legion="军团1", unit="任何部队"), cond("回合军团", legion="军团2")],
          [act("显示对话框", dialogueText=lines(("Field Medic", "We lost a ship! Keep the cruisers together."))[0])])
L.done()

# Level 7: the airfields. An air level: a storm grounds both sides for the first turns. The
# enemy buys at its airfield only.
L = Level(7)
MAP[7] = dict(gold="Friendly:9000,Enemy:9000", airports="YunShuJi,ZhiShengJi,ZhanDouJi,HongZhaJi",
              arsenals="BuBing,FangKongChe,GaoShePao,FangKongDaoDan", roads=ROAD,
              hills={(8, 2), (8, 3), (11, 10), (11, 11)},
              actors=bases(friendly_extra=[(3, 10, AIRPORT)], enemy_extra=[(16, 4, AIRPORT)], enemy_arsenal=False) +
              [(4, 10, HELI, "Friendly"), (4, 4, FIGHTER, "Friendly"), (5, 7, BOMBER, "Friendly"),
               (4, 7, FLAK, "Friendly"), (3, 7, HERO0, "Friendly"), (5, 9, HELI, "Friendly"),
               (15, 4, HELI, "Enemy"), (15, 10, FIGHTER, "Enemy"), (15, 7, AA, "Enemy"), (16, 7, INFANTRY, "Enemy")])
L.standard(lines(("Field Medic", "Their airfield covers the whole plain. A storm keeps everyone grounded for now."),
                 ("Field Medic", "When it clears, take their castle or their airfield and the sky is ours."),
                 ("Enemy commander", "My fighters will be waiting above the clouds.")),
           "Take the enemy castle or the enemy airfield within 60 rounds.", 30)
L.trigger("The storm", [cond("游戏开始", torf=1)],
          [act("AI设定限制", legion="军团2", unit="任何部队", AILimit="不可移动", torf=1)], friendly=1, enemy=0)
L.trigger("The storm clears", [cond("当前回合", round=3)],
          [act("AI设定限制", legion="军团2", unit="任何部队", AILimit="不可移动", torf=0), act("显示回合界面")])
L.win("enemy castle taken", win_castle())
L.win("enemy airfield taken",
      [cond("部队存在", legion="军团2", logic="=", unitNum=0, unit="机场", position="所有位置")])
L.done()

# Level 8: an escort in the fog. Neutral engineers join us and must reach the far bank.
L = Level(8)
MAP[8] = dict(gold="Friendly:6000,Enemy:6000", fog=True,
              arsenals="BuBing,PaoBing,ZhenChaChe,FangKongChe,TanKe,XieErMan", roads=ROAD,
              hills={(9, 3), (9, 4), (9, 10), (9, 11)},
              actors=bases() + [(5, 6, TRUCK, "None"), (5, 8, INFANTRY, "None"),
                                (4, 7, M4, "Friendly"), (4, 8, INFANTRY, "Friendly"), (3, 7, HERO0, "Friendly"),
                                (15, 7, M4, "Enemy"), (15, 8, INFANTRY, "Enemy"), (14, 6, ROCKET, "Enemy")])
goal = [(c, r) for c in (9, 10, 11) for r in range(4, 11)]
L.standard(lines(("Field Medic", "Two engineer crews hid from the fighting near our lines."),
                 ("Field Medic", "Escort one of them to the east fields; they know where the bridges are mined."),
                 ("Enemy commander", "Anyone walking east in this fog walks into my rockets.")),
           "Escort an engineer crew to the marked fields within 48 rounds. Do not lose them.", 24)
L.trigger("Engineers join", [cond("游戏开始", torf=1)],
          [act("变更军团", unit="任何部队", legionChange="中立", legionChangeTo="军团1", position=pos([(5, 6), (5, 8)])),
           act("设定强调位置", position=pos(goal), markType="goal", markColor="green")])
# A destroyed engineer also leaves the escort group and counts toward its number, so the loss
# is tested before the escort.
L.trigger("Defeat: engineers lost", [cond("护送单位死亡", legion="军团1", torf=1)], [act("消灭军团", legion="军团1")])
L.win("engineers escorted", [cond("护送", legion="军团1", unitNum=1, unit="任何部队", position=pos(goal))])
L.trigger("Engineers on the way", [cond("护送单位存在", legion="军团1", torf=1), cond("当前回合", round=9)],
          [act("设定镜头位置", camera="中心")])
L.done()

# Level 9: a rescue. Survivors appear behind the lines and must be brought home, all of them.
# Rockets arrive.
L = Level(9)
MAP[9] = dict(gold="Friendly:7000,Enemy:7000",
              arsenals="BuBing,PaoBing,ZhenChaChe,FangKongChe,TanKe,HuoJian,XieErMan", roads=ROAD,
              hills={(8, 5), (8, 9), (12, 5), (12, 9)},
              actors=bases() + [(4, 7, TANK, "Friendly"), (4, 8, ROCKET, "Friendly"), (4, 6, INFANTRY, "Friendly"),
                                (3, 7, HERO0, "Friendly"),
                                (15, 7, TANK, "Enemy"), (15, 8, ROCKET, "Enemy"), (14, 6, INFANTRY, "Enemy"),
                                (16, 5, M4, "Enemy"), (17, 6, HERO1, "Enemy")])
home = [(c, r) for c in (12, 13, 14) for r in range(4, 11)]
L.standard(lines(("Field Medic", "A patrol crash-landed in the middle of the valley, short of the evacuation fields."),
                 ("Field Medic", "Get both of them to the fields east of the wreck, where the transports can land."),
                 ("Field Medic", "Lose one and their trail is lost with them; taking their castle would end it too."),
                 ("Enemy commander", "Survivors? I see only prisoners.")),
           "Bring both survivors to the marked fields within 48 rounds without losing one, or take the enemy castle.",
           24)
L.trigger("Survivors appear", [cond("游戏开始", torf=1)],
          [act("生成部队", unit="步兵/步兵", position=pos([(6, 4), (6, 10)]), legion="军团1", queueIdx=0),
           act("设定强调位置", position=pos(home), markType="goal", markColor="green")])
# A destroyed survivor also leaves the rescue group and counts toward its number, so the loss
# is tested before the rescue.
L.trigger("Defeat: a survivor lost", [cond("护送单位死亡", legion="军团1", torf=1)], [act("消灭军团", legion="军团1")])
L.win("survivors brought home", [cond("救援", legion="军团1", unitNum=2, unit="任何部队", position=pos(home))])
L.win("enemy castle taken", win_castle())
L.trigger("Survivors on the way", [cond("护送单位存在", legion="军团1", torf=1), cond("回合开始", torf=1),
                                   cond("回合军团", legion="军团1"), cond("当前回合", round=7)],
          [act("显示对话框", dialogueText=lines(("Field Medic", "The survivors are still out there. Clear their way east!"))[0])])
L.done()

# Level 10: the fortress. Every arm at once; enemy reserves in two waves.
L = Level(10)
MAP[10] = dict(gold="Friendly:10000,Enemy:12000", water={(c, r) for c in range(8, 12) for r in range(11, 14)},
               airports="YunShuJi,ZhiShengJi,ZhanDouJi,HongZhaJi", docks="YunShu,QianTing,XunYangJian,ZhanJian",
               roads=ROAD, hills={(9, 3), (10, 3), (9, 4), (10, 4)},
               actors=bases(friendly_extra=[(3, 10, AIRPORT), (7, 12, DOCK)],
                            enemy_extra=[(16, 4, AIRPORT), (12, 12, DOCK)]) +
               [(4, 7, TANK, "Friendly"), (4, 8, M4, "Friendly"), (4, 6, INFANTRY, "Friendly"),
                (5, 9, ROCKET, "Friendly"), (4, 10, HELI, "Friendly"), (9, 12, CRUISER, "Friendly"),
                (3, 7, HERO0, "Friendly"),
                (15, 7, TANK, "Enemy"), (15, 8, M4, "Enemy"), (14, 6, INFANTRY, "Enemy"), (15, 4, FIGHTER, "Enemy"),
                (10, 12, SUB, "Enemy"), (16, 8, MISSILE, "Enemy"), (17, 6, HERO1, "Enemy")])
L.standard(lines(("Field Medic", "This is their last fortress. Everything we have is here."),
                 ("Field Medic", "Take the castle and its arsenal together and the valley is free."),
                 ("Enemy commander", "My reserves are already marching. You will not see the spring.")),
           "Hold both the enemy castle and its arsenal, or destroy every enemy unit, within 60 rounds.", 30)
L.win("fortress taken", [cond("占领建筑", legion="军团1", position=pos([(17, 7), (16, 9)]))])
L.win("every enemy unit destroyed", [cond("军团部队数目", legion="军团1", logic="<=", forceTotal=0)])
L.trigger("Reserves march", [cond("回合开始", torf=1), cond("回合军团", legion="军团2"),
                             cond("进攻单位生成次数", legion="军团2", unitNum=1, queueIdx=1),
                             cond("部队存在", legion="军团2", logic="<", unitNum=5, unit="任何部队", position="所有位置")],
          [act("生成部队", unit="坦克/步兵", position=pos([(18, 6), (18, 8)]), legion="军团2", queueIdx=1),
           act("显示对话框", dialogueText=7)], friendly=0, enemy=1)
L.trigger("Reserves broken", [cond("守卫", legion="军团1", unitNum=10),
                              cond("进攻单位存在", legion="军团2", torf=0, queueIdx=1)],
          [act("改变胜利条件", changeDescription="Their reserves are broken. Take the fortress!")])
L.done()

for level, m in MAP.items():
    write_map(level, m)

# The later chapters draw their own maps.
import campaign_chapter2  # noqa: E402

campaign_chapter2.add(dict(task=task, dialogue=DIALOGUE, Level=Level, cond=cond, act=act, maps=MAPS))
import campaign_chapter3  # noqa: E402

campaign_chapter3.add(dict(task=task, dialogue=DIALOGUE, Level=Level, cond=cond, act=act, maps=MAPS))
import campaign_chapter4  # noqa: E402

campaign_chapter4.add(dict(task=task, dialogue=DIALOGUE, Level=Level, cond=cond, act=act, maps=MAPS))


def dump(path, obj):
    # One record a line, as the files were written by hand.
    with open(path, "w", encoding="utf-8") as f:
        f.write("{\n")
        keys = list(obj)
        for i, k in enumerate(keys):
            f.write('  "%s": [\n' % k)
            rows = obj[k]
            f.write(",\n".join("    " + json.dumps(r, ensure_ascii=False) for r in rows))
            f.write("\n  ]" + ("," if i + 1 < len(keys) else "") + "\n")
        f.write("}\n")


dump(os.path.join(TASK, "task.json"), task)
dump(os.path.join(TASK, "dialogue.json"), {"text": DIALOGUE})
