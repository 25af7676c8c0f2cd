"""Chapter five of the campaign, levels 44 to 54: the Iron Heartland. Written by make-campaign.py,
which passes in its trigger and dialogue helpers; the maps are drawn in campaign_maps' cells.

The story: Sable Rock has fallen, and Marshal Voss has flown north to the heartland he rules
from Varn, a country of broad rivers, market towns and rail yards that feed his arsenals. All
four heroes march together for the first time: the Vanguard leads, the Engineer bridges the
rivers, the Quartermaster keeps the columns supplied and the Field Medic keeps them alive. The
war ends on the sea coast, at the walls of Varn.
"""
import os

import campaign_maps as cm

CASTLE, ARSENAL, DOCK, AIRPORT, VILLAGE, GEM, VINES = (
    "110001", "110002", "110003", "110004", "110005", "110006", "110007")
INFANTRY, RECON, ARTILLERY, TRUCK, AA, FLAK, TANK, MISSILE, ROCKET, M4 = (
    "100004", "100011", "100006", "100002", "100001", "100003", "100013", "100008", "100012", "100005")
ARMORED, HEAVY, SPGUN = "100007", "100009", "100010"
AIRLIFT, HELI, GUNSHIP, FIGHTER, BOMBER, SCOUT = "200006", "200001", "200002", "200004", "200003", "200005"
BATTLESHIP, GUNBOAT, DESTROYER, CRUISER, BOAT, SUB = "300001", "300002", "300003", "300004", "300005", "300006"
MEDIC, QUARTERMASTER, ENGINEER, VANGUARD = "400001", "400002", "400003", "400004"
BUILDINGS = {CASTLE, ARSENAL, DOCK, AIRPORT, VILLAGE, GEM, VINES}

FIRST_LEVEL = 44

# Who speaks: portrait and side of the dialogue panel.
SPEAKERS = {
    "Vanguard": ("Hero3", "Left"),
    "Engineer": ("Hero2", "Left"),
    "Quartermaster": ("Hero1", "Left"),
    "Field Medic": ("Hero0", "Left"),
    "Marshal Voss": ("Voss", "Right"),
}


def add(ctx):
    """ctx: task, dialogue, Level, cond, act, maps (the maps folder)."""
    task, DIALOGUE, Level, cond, act = ctx["task"], ctx["dialogue"], ctx["Level"], ctx["cond"], ctx["act"]

    # The level table is indexed by level number: levels not written yet keep empty entries.
    while len(task["Trigger"]) < FIRST_LEVEL - 1:
        task["Trigger"].append({"level": str(len(task["Trigger"]) + 1), "trigger": ""})
    assert len(task["Trigger"]) == FIRST_LEVEL - 1, "chapter five starts at level %d" % FIRST_LEVEL

    def lines(*speech):
        first = len(DIALOGUE)
        for i, (who, text) in enumerate(speech):
            img, side = SPEAKERS[who]
            nxt = 0 if i == len(speech) - 1 else first + i + 1
            DIALOGUE.append({"text": text, "Hero": who, "img": img, "pos": side, "next": nxt})
        return first, len(DIALOGUE) - 1

    def say(*speech):
        return act("显示对话框", dialogueText=lines(*speech)[0])

    def write(level, grid, actors, gold, **kw):
        cm.write(os.path.join(ctx["maps"], "level%d.tmx" % level), grid, actors, BUILDINGS, gold, **kw)

    def opening(L, briefing, objective, rounds):
        """Briefing at the start, the objective after it, defeat when the castle falls or time is up."""
        first, last = briefing
        L.trigger("Briefing", [cond("游戏开始", torf=1)], [act("显示对话框", dialogueText=first)])
        L.trigger("Objective after the briefing", [cond("对话结束", torf=1, dialogueText=last)],
                  [act("改变胜利条件", changeDescription=objective)])
        L.trigger("Defeat: own castle lost",
                  [cond("部队存在", legion="军团1", logic="=", unitNum=0, unit="城堡", position="所有位置")],
                  [act("消灭军团", legion="军团1")])
        L.trigger("Defeat: round limit", [cond("当前回合", round=2 * rounds + 1)], [act("消灭军团", legion="军团1")])

    def closing(L, name, conds, speech):
        """The goal reached: the closing lines, and victory when they have been read."""
        first, last = lines(*speech)
        L.trigger("Goal reached: " + name, conds, [act("显示对话框", dialogueText=first)])
        L.trigger("Victory: " + name, [cond("对话结束", torf=1, dialogueText=last)], [act("军团胜利", legion="军团1")])

    def army_lost(L):
        L.trigger("Defeat: every unit lost",
                  [cond("部队存在", legion="军团1", logic="=", unitNum=0, unit="任何部队", position="所有位置")],
                  [act("消灭军团", legion="军团1")])

    def no_castle(legion):
        return cond("部队存在", legion=legion, logic="=", unitNum=0, unit="城堡", position="所有位置")

    def enemy_wave(L, name, round_, units, cells, queue, sighted):
        """Enemy reinforcements at the start of the enemy's turn of a round, and a line when they are seen."""
        L.trigger(name, [cond("回合开始", torf=1), cond("回合军团", legion="军团2"), cond("当前回合", round=round_)],
                  [act("生成部队", unit=units, position=g.pos(cells), legion="军团2", queueIdx=queue)],
                  friendly=0, enemy=1)
        L.trigger(name + " sighted", [cond("进攻单位存在", legion="军团2", torf=1, queueIdx=queue),
                                      cond("回合军团", legion="军团1")], [say(*sighted)])

    # ------------------------------------------------------------------ 44: The Iron Ford
    k = cm.Canvas(26, 18, ",")
    k.put("M", (0, 0), (1, 0), (0, 1), (24, 0), (25, 0), (25, 1), (0, 17), (1, 17), (25, 17), (25, 16))
    k.rect("~", 11, 0, 13, 17).put("w", (11, 0), (13, 17), (11, 16), (13, 1))
    k.hline("B", 4, 11, 13).hline("B", 13, 11, 13).hline("s", 9, 11, 13).put("s", (10, 9), (14, 9))
    k.blob("T", 6, 7, 1).blob("T", 5, 14, 1).blob("T", 19, 3, 1).blob("T", 19, 15, 1).put("T", (9, 11), (15, 6))
    k.hline("=", 4, 2, 10).hline("=", 4, 14, 23).hline("=", 13, 2, 10).hline("=", 13, 14, 23)
    k.vline("=", 2, 4, 13).vline("=", 23, 4, 13).hline("=", 9, 17, 22)
    k.put("M", (8, 2), (9, 2), (16, 11), (16, 12), (20, 6))
    g = k.grid()
    L = Level(44)
    write(44, g, [
        (1, 9, CASTLE, "Friendly"), (3, 11, ARSENAL, "Friendly"), (4, 2, VILLAGE, "Friendly"),
        (22, 9, CASTLE, "Enemy"), (23, 12, ARSENAL, "Enemy"),
        (17, 6, VILLAGE, "Enemy"), (18, 8, VILLAGE, "Enemy"), (17, 11, VILLAGE, "None"), (7, 16, VILLAGE, "None"),
        (2, 9, VANGUARD, "Friendly"), (2, 7, ENGINEER, "Friendly"), (4, 9, TANK, "Friendly"), (3, 5, TANK, "Friendly"),
        (4, 12, INFANTRY, "Friendly"), (5, 9, INFANTRY, "Friendly"), (3, 8, ARTILLERY, "Friendly"),
        (6, 4, RECON, "Friendly"), (1, 12, ROCKET, "Friendly"),
        (15, 4, INFANTRY, "Enemy"), (15, 13, INFANTRY, "Enemy"), (16, 9, TANK, "Enemy"), (23, 8, ARTILLERY, "Enemy"),
        (22, 7, AA, "Enemy"), (20, 12, INFANTRY, "Enemy"),
    ], "Friendly:5000,Enemy:3000", arsenals="BuBing,PaoBing,ZhenChaChe,YunShuChe,TanKe,HuoJian")
    opening(L, lines(
        ("Vanguard", "Sable Rock is behind us and Voss has flown north. This is his own country now: iron, rivers and rail."),
        ("Engineer", "The Iron River is the first of them. Two bridges and a ford, and his pickets sit on the far bank."),
        ("Vanguard", "Then we cross all three at once. Take the fort beyond the river, or break the pickets, and the road north is open."),
        ("Marshal Voss", "You chased me out of the desert. You will find the north does not burn so easily.")),
        "Cross the Iron River and take Voss's fort, or destroy 8 of his units, within 40 rounds. Do not lose your castle.", 20)
    L.trigger("Over the Iron River", [cond("经过指定位置", legion="军团1", unit="任何部队",
                                           position=g.pos([(c, r) for c in (11, 12, 13) for r in (4, 9, 13)]))],
              [say(("Engineer", "We are over! The ford holds a tank if it goes slowly. Keep the bridges clear for the guns.")),
               act("设定强调位置", position=g.pos([(22, 9)]), markType="goal", markColor="red")])
    L.trigger("The rear column", [cond("当前回合", round=9)],
              [act("生成部队", unit="坦克/步兵/运输车", position=g.pos([(2, 10), (1, 10), (1, 8)]), legion="军团1", queueIdx=1),
               act("设定镜头位置", camera=g.pos([(2, 10)])),
               say(("Vanguard", "The rear column is up: a tank, a squad and a supply truck. Send them to the ford."))])
    enemy_wave(L, "Voss's pickets", 12, "步兵/坦克", [(22, 14), (21, 15)], 1,
               [("Engineer", "More of them coming up from the south road. Voss has called in his pickets.")])
    closing(L, "the pickets broken", [cond("守卫", legion="军团1", unitNum=8)], [
        ("Vanguard", "The pickets are broken and the river is ours from bank to bank."),
        ("Engineer", "North of here the towns start. Voss's country is all market squares and church towers."),
        ("Vanguard", "And every one of them a barracks. We march at dawn.")])
    closing(L, "the ford fort taken", [no_castle("军团2")], [
        ("Vanguard", "The fort above the ford is ours, and the river road with it."),
        ("Engineer", "North of here the towns start. Voss's country is all market squares and church towers."),
        ("Vanguard", "And every one of them a barracks. We march at dawn.")])
    L.done()
