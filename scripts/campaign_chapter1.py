"""Chapter one of the campaign, levels 3 to 10: the valley. Written by make-campaign.py, which
passes in its trigger and dialogue helpers; the maps are drawn in campaign_maps' cells.

Levels 1 and 2 keep their hand-made maps. From level 3 the Field Medic frees the valley one farm
country at a time, and each level teaches one thing more: holding a village, fighting raiders,
finding the way through fog, the lake boats, the storm and the planes, escorting, rescuing, and
at the end every arm at once against Major Thorne's fortress. Thorne commands the landing army
of Commodore Hale's Grey Fleet; beaten, he runs for the coast, where chapter two begins.
"""
import campaign_maps as cm
import campaign_story

from campaign_ids import *  # noqa: F401,F403 (the unit and building ids)

# Who speaks: portrait and side of the dialogue panel.
SPEAKERS = {
    "Field Medic": ("Hero0", "Left"),
    "Major Thorne": ("Thorne", "Right"),
}


def add(ctx):
    """ctx: task, dialogue, Level, cond, act, maps (the maps folder)."""
    DIALOGUE, Level, cond, act = ctx["dialogue"], ctx["Level"], ctx["cond"], ctx["act"]
    story = campaign_story.helpers(ctx, SPEAKERS, BUILDINGS)
    lines, say, write, opening, closing, no_castle = story.lines, story.say, story.write, story.opening, story.closing, story.no_castle
    enemy_wave, camp_overrun = story.enemy_wave, story.camp_overrun


    # ------------------------------------------------------------------ 3: Millbrook
    # The first hold: a brook between two farm villages on each bank, one bridge and two fords.
    # Thorne's outpost is a castle and its garrison with no arsenal behind it: an easy first win.
    k = cm.Canvas(14, 10, ",")
    k.rect(".", 3, 6, 5, 8).rect(".", 3, 1, 5, 3).rect(".", 8, 1, 10, 3).rect(".", 8, 6, 10, 8)
    k.vline("~", 7, 0, 4).vline("~", 6, 4, 9).put("s", (7, 1), (6, 8))
    k.hline("=", 5, 1, 12).vline("=", 4, 2, 4).vline("=", 9, 6, 7).put("B", (6, 5))
    k.blob("T", 1, 8, 1).blob("T", 12, 1, 1).put("T", (11, 8), (12, 9), (2, 1))
    k.put("M", (13, 0), (0, 9), (13, 9), (12, 8))
    g = k.grid()
    L = Level(3)
    villages = [(4, 7), (4, 1), (9, 1), (9, 8)]
    write(3, g, [
        (1, 5, CASTLE, "Friendly"), (2, 3, ARSENAL, "Friendly"),
        (12, 5, CASTLE, "Enemy"),
    ] + [(c, r, VILLAGE, "None") for c, r in villages] + [
        (2, 5, MEDIC, "Friendly"), (3, 5, INFANTRY, "Friendly"), (3, 4, INFANTRY, "Friendly"), (2, 6, TRUCK, "Friendly"),
        (4, 5, RECON, "Friendly"),
        (10, 5, INFANTRY, "Enemy"), (10, 4, INFANTRY, "Enemy"), (11, 5, ARTILLERY, "Enemy"),
    ], "Friendly:4000,Enemy:0", arsenals="BuBing,PaoBing,ZhenChaChe,YunShuChe,TanKe")
    opening(L, lines(
        ("Field Medic", "Millbrook. Four farm villages, one brook, and Major Thorne's outpost on the far bank."),
        ("Field Medic", "A village that flies our flag feeds our soldiers and pays into our war chest. Send the infantry in: only they can raise a flag."),
        ("Field Medic", "Hold one village for six of our turns and the supply trucks can follow us up the valley. And keep me out of their guns: without the medic, the company turns back."),
        ("Major Thorne", "Farmers do not choose sides, nurse. My guns will choose for them.")),
        "Capture a village and hold it for 6 turns within 22 turns (marked in yellow). Keep the Field Medic alive, and do not let Thorne's soldiers reach your castle.", 22)
    L.trigger("Defeat: commander lost", [cond("部队失去", legion="军团1", unit="任何英雄")], [act("消灭军团", legion="军团1")])
    L.trigger("Mark the villages", [cond("任务目标结束", torf=1)],
              [act("设定强调位置", position=g.pos(villages), markType="goal", markColor="yellow")])
    L.trigger("Halfway", [cond("持续占领次数", legion="军团1", unitNum=3, unit="村庄")],
              [say(("Field Medic", "Three turns held. The millers are bringing out bread for our soldiers. Three more."))])
    # While we hold the village, a squad of his slips out of the south wood toward our castle.
    camp_overrun(L, (1, 5), g)
    enemy_wave(L, "Riflemen in the south wood", 8, "步兵", [(1, 9)], g, sighted=(
        ("Field Medic", "Riflemen in the south wood, making for our castle! Someone turn back and stop them."),
        ("Major Thorne", "While you play at farming, nurse, my riflemen are knocking at your door.")))
    closing(L, "a village held for six turns", [cond("持续占领次数", legion="军团1", unitNum=6, unit="村庄")], [
        ("Field Medic", "Six turns, and the flag is still up. The trucks are already on the road behind us."),
        ("Major Thorne", "Keep your mill, then. The valley is long, and I have burned longer ones.")])
    L.done()

    # ------------------------------------------------------------- 4: The Burned Farms
    # Raiders in waves: a river with a bridge and two fords, a north road the raiders come down.
    k = cm.Canvas(16, 12, ",")
    k.rect(".", 2, 8, 5, 10).rect(".", 10, 1, 13, 3).rect(".", 10, 9, 12, 10)
    k.vline("~", 8, 0, 5).vline("~", 9, 5, 11).put("~", (8, 6)).put("w", (9, 11))
    k.put("s", (8, 2), (9, 10)).put("B", (8, 6))
    k.hline("=", 6, 1, 7).hline("=", 6, 9, 14).vline("=", 13, 0, 5)
    k.put("M", (4, 1), (5, 1), (5, 2), (0, 0), (1, 0), (15, 11), (14, 11), (11, 7), (11, 8))
    k.blob("T", 3, 4, 1).blob("T", 12, 9, 1).put("T", (6, 10), (7, 10), (14, 2), (15, 3))
    g = k.grid()
    L = Level(4)
    write(4, g, [
        (1, 6, CASTLE, "Friendly"), (2, 8, ARSENAL, "Friendly"),
        (14, 6, CASTLE, "Enemy"), (12, 5, ARSENAL, "Enemy"),
        (4, 9, VILLAGE, "None"), (6, 3, VILLAGE, "None"), (11, 2, VILLAGE, "None"), (10, 10, VILLAGE, "None"),
        (2, 6, MEDIC, "Friendly"), (3, 6, TANK, "Friendly"), (3, 7, INFANTRY, "Friendly"), (3, 5, INFANTRY, "Friendly"),
        (2, 7, ARTILLERY, "Friendly"), (1, 9, AA, "Friendly"),
        (11, 6, INFANTRY, "Enemy"), (11, 5, INFANTRY, "Enemy"), (12, 4, ARMORED, "Enemy"), (13, 7, M4, "Enemy"),
    ], "Friendly:2000,Enemy:4000", arsenals="BuBing,PaoBing,ZhenChaChe,YunShuChe,FangKongChe,TanKe")
    opening(L, lines(
        ("Field Medic", "Smoke over Ashford. Thorne's raiders are burning the farms along the river."),
        ("Field Medic", "They are quick, but they are few. Destroy eight of their units and the rest will scatter back to the coast."),
        ("Field Medic", "Keep the artillery behind the tank: it cannot fire on the turn it moves, and it cannot take a hit."),
        ("Major Thorne", "Eight? I have eighty waiting in the hills.")),
        "Destroy 8 of Thorne's units within 24 turns. Do not lose your castle.", 24)
    L.trigger("Raiders arrive", [cond("当前回合", round=7), cond("进攻单位生成次数", legion="军团2", unitNum=1, queueIdx=1)],
              [act("生成部队", unit="步兵/侦察车/步兵", position=g.pos([(12, 0), (13, 0), (14, 0)]), legion="军团2", queueIdx=1),
               act("设定镜头位置", camera=g.pos([(13, 0)]))], friendly=0, enemy=1)
    L.trigger("Raiders sighted", [cond("进攻单位存在", legion="军团2", torf=1, queueIdx=1), cond("回合开始", torf=1),
                                  cond("回合军团", legion="军团1")],
              [say(("Field Medic", "Raiders on the north road! Turn the guns before they reach the bridge."))])
    L.trigger("Halfway", [cond("守卫", legion="军团1", unitNum=4)],
              [act("改变胜利条件", changeDescription="Four raiders down. Destroy 4 more."),
               say(("Field Medic", "Four down. The farmers are coming out of the woods to put out the fires."))])
    closing(L, "eight raiders destroyed", [cond("守卫", legion="军团1", unitNum=8)], [
        ("Field Medic", "That is eight. The rest are running for the ridge, and they are not stopping to burn anything."),
        ("Major Thorne", "Run? They are going home to fetch their friends. The ridge is mine, and the fog with it.")])
    L.done()

    # ---------------------------------------------------------------- 5: The Fog Ridge
    # Fog: a cliff ridge down the middle, closed to all but by the pass on the road, hills on its
    # flanks. Thorne has no arsenal here, so destroying his seven units wins it as well.
    k = cm.Canvas(18, 12, ".")
    k.rect(",", 6, 0, 12, 11).rect(",", 0, 0, 2, 3).rect(",", 15, 8, 17, 11)
    k.vline("C", 9, 0, 11).vline("M", 8, 1, 4).vline("M", 10, 7, 10).put("M", (8, 9), (10, 2), (10, 3), (8, 8))
    k.put("C", (8, 3), (10, 8))
    k.put("=", (9, 6)).put(",", (9, 5), (8, 5), (10, 5))
    k.hline("=", 6, 1, 16)
    k.blob("T", 5, 2, 1).blob("T", 5, 9, 1).blob("T", 13, 2, 1).blob("T", 13, 9, 1).put("T", (11, 5), (7, 7))
    k.vline("~", 3, 0, 2).put("w", (3, 3)).put("s", (3, 1))
    g = k.grid()
    L = Level(5)
    pass_cells = [(9, 5), (9, 6)]
    write(5, g, [
        (1, 6, CASTLE, "Friendly"), (2, 4, ARSENAL, "Friendly"), (16, 6, CASTLE, "Enemy"),
        (3, 9, VILLAGE, "None"), (6, 4, VILLAGE, "None"), (12, 4, VILLAGE, "None"), (15, 10, VILLAGE, "None"),
        (2, 6, MEDIC, "Friendly"), (3, 6, TANK, "Friendly"), (3, 7, INFANTRY, "Friendly"), (3, 5, INFANTRY, "Friendly"),
        (4, 6, RECON, "Friendly"), (2, 8, MISSILE, "Friendly"),
        (13, 6, TANK, "Enemy"), (12, 7, INFANTRY, "Enemy"), (12, 5, INFANTRY, "Enemy"), (14, 4, ARTILLERY, "Enemy"),
        (13, 8, RECON, "Enemy"),
    ], "Friendly:7000,Enemy:4000", fog=True,
        arsenals="BuBing,PaoBing,ZhenChaChe,YunShuChe,FangKongChe,TanKe,FangKongDaoDan")
    opening(L, lines(
        ("Field Medic", "Fog has rolled down off the ridge. We cannot see their guns, and they cannot see ours."),
        ("Field Medic", "Tracks and wheels cross the ridge only by the pass on the road. Send a unit through first; once we know what waits beyond, we strike at Thorne's castle."),
        ("Field Medic", "He has no arsenal up here: every unit of his we destroy is one he cannot replace. Seven of them down, his reserve with them, and the ridge is ours just the same."),
        ("Field Medic", "The recon car sees furthest. Let it lead, and keep the tank close behind."),
        ("Major Thorne", "Come into the fog, then. It is an old friend of mine.")),
        "Send a unit through the pass in the ridge, then take Thorne's castle or destroy 7 of his units within 30 turns. Do not let his troops reach your castle.", 30)
    L.trigger("Through the pass", [cond("经过指定位置", legion="军团1", unit="任何部队", position=g.pos(pass_cells))],
              [act("改变胜利条件", changeDescription="The pass is ours. Now take Thorne's castle (marked in red), or destroy 7 of his units. Keep his troops away from your castle."),
               act("设定强调位置", position=g.pos([(16, 6)]), markType="goal", markColor="red")])
    L.trigger("A unit in the pass", [cond("到达指定位置", legion="军团1", unit="任何部队",
                                          position=g.pos(pass_cells + [(10, 6), (10, 5)]))],
              [say(("Field Medic", "We are in the pass. I can hear their engines beyond; their castle cannot be far."))])
    L.trigger("Thorne's reserve", [cond("回合开始", torf=1), cond("回合军团", legion="军团2"), cond("当前回合", round=16)],
              [act("生成部队", unit="步兵/坦克", position=g.pos([(16, 5), (16, 7)]), legion="军团2", queueIdx=1)],
              friendly=0, enemy=1)
    L.trigger("The reserve sighted", [cond("进攻单位存在", legion="军团2", torf=1, queueIdx=1), cond("回合军团", legion="军团1")],
              [say(("Field Medic", "Engines in the fog by their castle. Thorne has called up his reserve."))])
    # While our army is over the ridge, a patrol of his comes round through the fog to our castle.
    camp_overrun(L, (1, 6), g)
    enemy_wave(L, "The patrol in the fog", 22, "步兵", [(0, 11)], g, queue=2, sighted=(
        ("Field Medic", "A rifle squad coming out of the south woods, behind our lines! Thorne sent it round in the fog."),))
    closing(L, "Thorne's castle taken", [no_castle("军团2")], [
        ("Field Medic", "The castle on the ridge is ours. The fog is lifting, and I can see the lake below."),
        ("Major Thorne", "The lake is mine too, nurse. Can your soldiers swim?")])
    closing(L, "Thorne's garrison broken", [cond("守卫", legion="军团1", unitNum=7)], [
        ("Field Medic", "Seven of his units are down, his reserve with them. His castle on the ridge stands empty, and the fog is lifting over the lake below."),
        ("Major Thorne", "The lake is mine too, nurse. Can your soldiers swim?")])
    L.done()

    # --------------------------------------------------------------- 6: Lake Wendle
    # The lake: docks on both shores, a stream out of it under a bridge. Their battleship lies
    # back by the docks, out of the first strike of our submarine. The arsenals build no tanks
    # here: the money goes into hulls, and what threatens a castle walks round the lake.
    k = cm.Canvas(18, 14, ",")
    k.rect("~", 5, 3, 12, 10).blob("~", 9, 6, 3).put(",", (5, 3), (12, 3), (5, 10), (12, 10))
    k.put("w", (5, 2), (8, 2), (12, 11), (6, 11))
    k.vline("~", 9, 11, 13).put("B", (9, 12))
    k.hline("=", 12, 2, 8).hline("=", 12, 10, 15).vline("=", 2, 7, 12).vline("=", 15, 7, 12)
    k.hline("=", 1, 2, 15).vline("=", 2, 1, 7).vline("=", 15, 1, 7)
    k.blob("T", 1, 10, 1).blob("T", 16, 3, 1).put("T", (4, 1), (13, 12), (14, 0))
    k.put("M", (0, 0), (17, 13), (16, 13), (0, 13))
    g = k.grid()
    L = Level(6)
    enemy_docks = [(13, 4), (13, 9)]
    write(6, g, [
        (1, 7, CASTLE, "Friendly"), (3, 9, ARSENAL, "Friendly"), (4, 4, DOCK, "Friendly"), (4, 9, DOCK, "Friendly"),
        (16, 7, CASTLE, "Enemy"), (14, 10, ARSENAL, "Enemy"), (13, 4, DOCK, "Enemy"), (13, 9, DOCK, "Enemy"),
        (9, 0, VILLAGE, "None"), (6, 13, VILLAGE, "None"),
        (2, 6, MEDIC, "Friendly"), (3, 7, INFANTRY, "Friendly"),
        (6, 4, CRUISER, "Friendly"), (5, 5, SUB, "Friendly"), (5, 7, BOAT, "Friendly"),
        (11, 4, CRUISER, "Enemy"), (12, 8, BATTLESHIP, "Enemy"), (15, 7, INFANTRY, "Enemy"), (15, 8, TANK, "Enemy"),
    ], "Friendly:10000,Enemy:8000", arsenals="BuBing,PaoBing,ZhenChaChe", docks="YunShu,QianTing,XunYangJian,ZhanJian")
    opening(L, lines(
        ("Field Medic", "Lake Wendle splits the valley in two. Whoever rules the water rules both shores."),
        ("Field Medic", "Take both of Thorne's docks on the east shore, or sink the battleship that guards them. Our transport boat can carry infantry across."),
        ("Field Medic", "The submarine strikes from under the water, and nothing but a cruiser can hunt it. Keep ours away from theirs."),
        ("Major Thorne", "My battleship has never lost a duel, and she is not going to lose one to a fishing fleet.")),
        "Capture both of Thorne's docks or sink his battleship within 26 turns. Do not let his troops reach your castle.", 26)
    L.trigger("Mark the docks", [cond("任务目标结束", torf=1)],
              [act("设定强调位置", position=g.pos(enemy_docks), markType="goal", markColor="red")])
    L.trigger("A ship lost", [cond("部队失去", legion="军团1", unit="任何部队"), cond("回合军团", legion="军团2")],
              [say(("Field Medic", "We have lost a boat! Keep the cruiser between their guns and the others."))])
    L.trigger("One dock taken", [cond("占领建筑", legion="军团1", position=g.pos([enemy_docks[0]]))],
              [say(("Major Thorne", "The north dock? Then my battleship will shell it back into the lake."))], friendly=0, enemy=1)
    # While the fleets fight, his transport puts a tank and riflemen ashore on the south bank,
    # behind our lines: if they reach our castle first, the lake is his.
    camp_overrun(L, (1, 7), g)
    enemy_wave(L, "The landing on the south shore", 18, "步兵/坦克", [(3, 13), (4, 13)], g, sighted=(
        ("Field Medic", "Boats on the south shore! Thorne has put a tank and riflemen ashore behind us. Turn them before they reach the castle."),))
    closing(L, "both enemy docks taken", [cond("占领建筑", legion="军团1", position=g.pos(enemy_docks))], [
        ("Field Medic", "Both docks are ours, and their boats have nowhere to take on shells."),
        ("Major Thorne", "Boats were never my strength. Look up, nurse: the storm is clearing.")])
    closing(L, "the enemy battleship sunk",
            [cond("部队存在", legion="军团2", logic="=", unitNum=0, unit="战舰", position="所有位置")], [
        ("Field Medic", "The battleship is on the bottom of Lake Wendle. The east shore is open."),
        ("Major Thorne", "Boats were never my strength. Look up, nurse: the storm is clearing.")])
    L.done()

    # ---------------------------------------------------------- 7: Harrow Field
    # An air level: two airfields either side of a river, and a storm that grounds Thorne's
    # squadron for the first turns. He buys at his airfield only.
    k = cm.Canvas(20, 14, ".")
    k.rect(",", 7, 0, 13, 5).rect(",", 7, 9, 13, 13).rect(",", 0, 11, 3, 13).rect(",", 16, 0, 19, 2)
    k.vline("~", 10, 0, 13).put("~", (9, 0), (11, 13)).put("B", (10, 7)).put("s", (10, 3), (10, 11))
    k.hline("=", 7, 1, 18).vline("=", 3, 7, 10).vline("=", 16, 4, 7)
    k.rect(".", 2, 2, 5, 4).rect(".", 14, 9, 17, 11).rect(".", 6, 9, 8, 11).rect(".", 12, 2, 13, 4)
    k.put("M", (7, 2), (7, 3), (8, 3), (12, 10), (12, 11), (11, 10), (0, 0), (19, 13), (0, 13), (19, 0))
    k.blob("T", 5, 12, 1).blob("T", 15, 1, 1).put("T", (1, 2), (18, 11), (8, 5), (12, 8))
    g = k.grid()
    L = Level(7)
    write(7, g, [
        (2, 7, CASTLE, "Friendly"), (3, 10, AIRPORT, "Friendly"), (4, 4, ARSENAL, "Friendly"),
        (17, 7, CASTLE, "Enemy"), (16, 4, AIRPORT, "Enemy"),
        (6, 10, VILLAGE, "None"), (13, 3, VILLAGE, "None"), (9, 1, VILLAGE, "None"), (11, 12, VILLAGE, "None"),
        (3, 7, MEDIC, "Friendly"), (4, 10, HELI, "Friendly"), (4, 6, FIGHTER, "Friendly"), (5, 7, BOMBER, "Friendly"),
        (4, 7, FLAK, "Friendly"), (5, 9, HELI, "Friendly"), (3, 8, INFANTRY, "Friendly"),
        (15, 4, HELI, "Enemy"), (15, 10, FIGHTER, "Enemy"), (15, 7, AA, "Enemy"), (16, 7, INFANTRY, "Enemy"),
    ], "Friendly:9000,Enemy:9000", airports="YunShuJi,ZhiShengJi,ZhanDouJi,HongZhaJi",
        arsenals="BuBing,FangKongChe,GaoShePao,FangKongDaoDan")
    opening(L, lines(
        ("Field Medic", "Harrow Field. Thorne's airfield covers the whole plain, and a storm keeps his squadron on the ground for now."),
        ("Field Medic", "Our planes are already up. Fighters hunt planes, the bomber breaks what stands on the ground, and the helicopters do a little of both."),
        ("Field Medic", "When the storm clears, take his castle or his airfield and the sky over the valley is ours."),
        ("Major Thorne", "My fighters will be waiting above the clouds.")),
        "Take Thorne's castle or his airfield, or destroy 12 of his units, within 30 turns. Do not let his troops reach your castle.", 30)
    L.trigger("The storm", [cond("游戏开始", torf=1)],
              [act("AI设定限制", legion="军团2", unit="任何部队", AILimit="不可移动", torf=1)], friendly=1, enemy=0)
    L.trigger("The storm clears", [cond("当前回合", round=3)],
              [act("AI设定限制", legion="军团2", unit="任何部队", AILimit="不可移动", torf=0), act("显示回合界面"),
               say(("Field Medic", "The storm has passed. Their planes are taking off: keep the flak gun by our hangars."))])
    L.trigger("Mark the airfield", [cond("任务目标结束", torf=1)],
              [act("设定强调位置", position=g.pos([(16, 4), (17, 7)]), markType="goal", markColor="red")])
    # Late in the battle his transport planes set down a company in the south meadow, behind our
    # hangars: the battle becomes a race between our infantry at his airfield and his at our castle.
    camp_overrun(L, (2, 7), g)
    enemy_wave(L, "The landing in the south meadow", 22, "步兵/步兵", [(0, 11), (1, 11)], g, sighted=(
        ("Field Medic", "Transport planes down in the south meadow! Two squads of riflemen, right behind our hangars."),
        ("Major Thorne", "Every airfield has two ends, nurse. Mine are walking up to your castle.")))
    closing(L, "Thorne's castle taken", [no_castle("军团2")], [
        ("Field Medic", "His castle is ours, and his pilots have nowhere to come home to."),
        ("Major Thorne", "Pilots I can spare. But you will not cross the Wend while its bridges are mined.")])
    closing(L, "Thorne's squadron broken", [cond("守卫", legion="军团1", unitNum=12)], [
        ("Field Medic", "Twelve of his machines are down in the fields. What is left of his squadron has turned for home."),
        ("Major Thorne", "Pilots I can spare. But you will not cross the Wend while its bridges are mined.")])
    closing(L, "Thorne's airfield taken",
            [cond("部队存在", legion="军团2", logic="=", unitNum=0, unit="机场", position="所有位置")], [
        ("Field Medic", "The airfield is ours. Not one of his planes will take off from Harrow Field again."),
        ("Major Thorne", "Pilots I can spare. But you will not cross the Wend while its bridges are mined.")])
    L.done()

    # ------------------------------------------------------------ 8: The Mined Bridges
    # An escort in the fog: two neutral engineer crews join us by the ford and one of them must
    # reach the fields over the Wend, where the one farm left to take stands.
    k = cm.Canvas(20, 16, ".")
    k.rect(",", 0, 0, 8, 2).rect(",", 11, 12, 19, 15).rect(",", 15, 0, 19, 3).rect(",", 6, 10, 8, 15)
    k.vline("~", 9, 0, 15).vline("~", 10, 0, 15).put("w", (9, 0), (10, 15), (8, 0))
    k.hline("B", 4, 9, 10).hline("B", 12, 9, 10).put("s", (9, 8), (10, 8))
    k.hline("=", 4, 2, 8).hline("=", 4, 11, 17).hline("=", 12, 2, 8).hline("=", 12, 11, 17)
    k.vline("=", 2, 4, 12).vline("=", 17, 4, 12)
    k.blob("T", 6, 2, 1).blob("T", 15, 14, 1).blob("T", 15, 8, 1).put("T", (7, 6), (7, 10), (12, 14), (4, 10), (5, 10))
    k.put("M", (0, 0), (1, 0), (0, 15), (19, 0), (19, 15), (18, 15), (13, 3), (14, 3), (13, 2), (12, 11), (13, 11))
    g = k.grid()
    L = Level(8)
    # The fields past the ford, with the farm the crews make for.
    goal = [(c, r) for c in (11, 12, 13) for r in range(6, 11)]
    crews = [(5, 7), (5, 9)]
    write(8, g, [
        (1, 8, CASTLE, "Friendly"), (3, 14, ARSENAL, "Friendly"),
        (18, 7, CASTLE, "Enemy"), (17, 2, ARSENAL, "Enemy"),
        (5, 14, VILLAGE, "Friendly"), (15, 1, VILLAGE, "Enemy"), (4, 2, VILLAGE, "Friendly"), (12, 8, VILLAGE, "None"),
        (crews[0][0], crews[0][1], INFANTRY, "None"), (crews[1][0], crews[1][1], INFANTRY, "None"),
        (2, 8, MEDIC, "Friendly"), (3, 8, M4, "Friendly"), (4, 9, INFANTRY, "Friendly"), (4, 7, INFANTRY, "Friendly"),
        (17, 5, M4, "Enemy"), (16, 11, INFANTRY, "Enemy"), (18, 10, ROCKET, "Enemy"), (15, 4, INFANTRY, "Enemy"),
    ], "Friendly:6000,Enemy:3000", fog=True, arsenals="BuBing,PaoBing,ZhenChaChe,FangKongChe,TanKe,XieErMan")
    opening(L, lines(
        ("Field Medic", "Two engineer crews have been hiding in the woods by our lines since Thorne crossed the Wend."),
        ("Field Medic", "They laid the charges under both bridges themselves, and they know how to lift them. Escort one crew to the fields on the far bank (marked in green)."),
        ("Field Medic", "In this fog their rockets may be anywhere. Send soldiers ahead of the crews, and do not let them walk into the open alone."),
        ("Major Thorne", "Anyone walking east in this fog walks into my rockets.")),
        "Escort an engineer crew to the fields over the river within 24 turns. If a crew is lost, or your castle falls, the battle is lost.", 24)
    L.trigger("Engineers join", [cond("游戏开始", torf=1)],
              [act("变更军团", unit="任何部队", legionChange="中立", legionChangeTo="军团1", position=g.pos(crews)),
               act("设定强调位置", position=g.pos(goal), markType="goal", markColor="green")])
    # A destroyed engineer also leaves the escort group and counts toward its number, so the loss
    # is tested before the escort.
    L.trigger("Defeat: engineers lost", [cond("护送单位死亡", legion="军团1", torf=1)], [act("消灭军团", legion="军团1")])
    L.trigger("Engineers on the way", [cond("护送单位存在", legion="军团1", torf=1), cond("当前回合", round=9)],
              [act("设定镜头位置", camera="中心"),
               say(("Field Medic", "The crews are still with us. The bridges are close; keep their rockets busy."))])
    closing(L, "engineers escorted",
            [cond("护送", legion="军团1", unitNum=1, unit="任何部队", position=g.pos(goal))], [
        ("Field Medic", "The crew is over! They are lifting the charges from both bridges as we speak."),
        ("Major Thorne", "So the bridges stand. Good: my patrol went down beyond them, and you will need them to go looking.")])
    L.done()

    # -------------------------------------------------------------- 9: Colby's Wood
    # A rescue: survivors of a downed patrol appear in the middle of Colby's Wood and must be
    # brought, both of them, back to the evacuation fields by our castle, before Thorne's
    # armour comes over the river for them.
    k = cm.Canvas(22, 16, ".")
    k.rect(",", 6, 0, 14, 15).rect(",", 17, 0, 21, 2).rect(",", 17, 13, 21, 15)
    k.blob("T", 10, 4, 2).blob("T", 10, 11, 2).blob("T", 12, 8, 1).put("T", (7, 7), (7, 8), (8, 1), (8, 14))
    k.vline("~", 15, 0, 15).put("w", (15, 0), (15, 15), (16, 15))
    k.hline("=", 3, 1, 20).hline("=", 12, 1, 20).vline("=", 1, 3, 12).vline("=", 20, 3, 12)
    k.put("B", (15, 3), (15, 12)).put("s", (15, 8))
    k.put("M", (0, 0), (1, 0), (0, 15), (21, 0), (21, 15), (17, 5), (17, 10), (13, 1), (13, 14))
    g = k.grid()
    L = Level(9)
    home = [(c, r) for c in (3, 4, 5) for r in range(5, 12)]
    survivors = [(11, 4), (11, 11)]
    write(9, g, [
        (2, 8, CASTLE, "Friendly"), (2, 13, ARSENAL, "Friendly"),
        (20, 8, CASTLE, "Enemy"), (19, 5, ARSENAL, "Enemy"),
        (4, 6, VILLAGE, "None"), (4, 10, VILLAGE, "None"), (18, 1, VILLAGE, "Enemy"), (18, 14, VILLAGE, "Enemy"),
        (5, 1, VILLAGE, "Friendly"), (5, 14, VILLAGE, "Friendly"),
        (3, 8, MEDIC, "Friendly"), (5, 8, TANK, "Friendly"), (4, 9, ROCKET, "Friendly"), (5, 7, INFANTRY, "Friendly"),
        (6, 9, M4, "Friendly"),
        (17, 8, TANK, "Enemy"), (18, 9, ROCKET, "Enemy"), (16, 3, INFANTRY, "Enemy"), (18, 11, M4, "Enemy"),
        (19, 7, INFANTRY, "Enemy"), (16, 12, INFANTRY, "Enemy"),
    ], "Friendly:7000,Enemy:5000", arsenals="BuBing,PaoBing,ZhenChaChe,FangKongChe,TanKe,HuoJian,XieErMan")
    opening(L, lines(
        ("Field Medic", "A patrol of ours was shot down over Colby's Wood last night. Two of the crew are alive, hiding deep in the trees."),
        ("Field Medic", "Bring both of them back to the evacuation fields by our castle (marked in green), where the transports can land."),
        ("Field Medic", "They are hurt and cannot fight. Lose one and we lose their maps of Thorne's fortress with him; taking his castle would end it too."),
        ("Major Thorne", "Survivors? I see only prisoners. My tanks are already over the river.")),
        "Bring both survivors to the evacuation fields within 24 turns without losing one, or take Thorne's castle. Do not lose your castle.",
        24)
    L.trigger("Survivors appear", [cond("游戏开始", torf=1)],
              [act("生成部队", unit="步兵/步兵", position=g.pos(survivors), legion="军团1", queueIdx=0),
               act("设定强调位置", position=g.pos(home), markType="goal", markColor="green")])
    # A destroyed survivor also leaves the rescue group and counts toward its number, so the loss
    # is tested before the rescue.
    L.trigger("Defeat: a survivor lost", [cond("护送单位死亡", legion="军团1", torf=1)], [act("消灭军团", legion="军团1")])
    L.trigger("Survivors on the way", [cond("护送单位存在", legion="军团1", torf=1), cond("回合开始", torf=1),
                                       cond("回合军团", legion="军团1"), cond("当前回合", round=7)],
              [say(("Field Medic", "The survivors are still out in the wood. Hold Thorne's tanks at the river until they are clear!"))])
    closing(L, "survivors brought home",
            [cond("救援", legion="军团1", unitNum=2, unit="任何部队", position=g.pos(home))], [
        ("Field Medic", "Both of them are on the transport, and their maps with them. Thorne's fortress has a back gate."),
        ("Major Thorne", "Maps of my walls will not climb them for you.")])
    closing(L, "Thorne's castle taken", [no_castle("军团2")], [
        ("Field Medic", "His wood fort is ours, and the survivors can walk out of the trees. They carried maps of his fortress."),
        ("Major Thorne", "Maps of my walls will not climb them for you.")])
    L.done()

    # ------------------------------------------------------------ 10: Greywater Fortress
    # The fortress: every arm at once. A river runs from the hills into Greywater, the lake on
    # the south edge; Thorne's castle and arsenal stand behind a cliff wall with one gate on the
    # road and two rough slopes beside it. His reserves come out when his army runs thin.
    k = cm.Canvas(24, 18, ".")
    k.rect(",", 6, 0, 11, 3).rect(",", 13, 10, 17, 13).rect(",", 0, 13, 5, 17).rect(",", 13, 0, 14, 8)
    k.rect("~", 8, 14, 15, 17).blob("~", 11, 16, 2).put(",", (8, 14), (15, 14)).put("w", (9, 14), (14, 14))
    k.vline("~", 12, 0, 13).put("s", (12, 1))
    k.hline("=", 9, 1, 21).hline("=", 4, 2, 19).vline("=", 2, 4, 9).vline("=", 19, 4, 8).put("B", (12, 4), (12, 9))
    k.vline("C", 18, 6, 12).put("M", (18, 7), (18, 11)).put("=", (18, 9)).hline("C", 13, 18, 22).put("M", (21, 13))
    k.rect("M", 15, 0, 17, 1).put("M", (14, 2), (16, 2), (6, 6), (6, 7), (7, 12), (0, 0), (23, 0), (23, 17), (0, 17))
    k.blob("T", 8, 2, 1).blob("T", 4, 15, 1).blob("T", 20, 15, 1).put("T", (9, 11), (10, 6), (15, 6), (16, 7), (14, 11))
    k.put("T", (22, 6), (22, 7))
    g = k.grid()
    L = Level(10)
    fortress = [(20, 9), (20, 11)]
    write(10, g, [
        (2, 9, CASTLE, "Friendly"), (4, 12, ARSENAL, "Friendly"), (3, 6, AIRPORT, "Friendly"), (7, 15, DOCK, "Friendly"),
        (20, 9, CASTLE, "Enemy"), (20, 11, ARSENAL, "Enemy"), (20, 5, AIRPORT, "Enemy"), (16, 15, DOCK, "Enemy"),
        (6, 1, VILLAGE, "None"), (17, 3, VILLAGE, "None"), (9, 12, VILLAGE, "None"), (18, 15, VILLAGE, "None"),
        (3, 9, MEDIC, "Friendly"), (4, 9, TANK, "Friendly"), (4, 10, M4, "Friendly"), (4, 8, INFANTRY, "Friendly"),
        (3, 11, ROCKET, "Friendly"), (5, 7, HELI, "Friendly"), (10, 14, CRUISER, "Friendly"), (5, 9, INFANTRY, "Friendly"),
        (17, 9, HEAVY, "Enemy"), (19, 10, M4, "Enemy"), (16, 8, INFANTRY, "Enemy"), (19, 5, FIGHTER, "Enemy"),
        (13, 16, SUB, "Enemy"), (21, 8, MISSILE, "Enemy"), (21, 10, ARTILLERY, "Enemy"), (16, 10, INFANTRY, "Enemy"),
    ], "Friendly:10000,Enemy:10000", airports="YunShuJi,ZhiShengJi,ZhanDouJi,HongZhaJi",
        docks="YunShu,QianTing,XunYangJian,ZhanJian", arsenals="BuBing,PaoBing,ZhenChaChe,TanKe,FangKongChe,HuoJian,XieErMan")
    opening(L, lines(
        ("Field Medic", "Greywater, Thorne's last fortress in the valley. Everything we have is here: armour, guns, a helicopter, a cruiser on the lake."),
        ("Field Medic", "The survivors' maps show the castle and its arsenal behind the river. Hold both together and the valley is free."),
        ("Field Medic", "His reserves are waiting behind the walls. Break them in the field and the fortress falls just the same."),
        ("Major Thorne", "My reserves are already marching. You will not see the spring.")),
        "Hold both Thorne's castle and its arsenal, or destroy 25 of his units, within 30 turns. Do not lose your castle.", 30)
    L.trigger("Mark the fortress", [cond("任务目标结束", torf=1)],
              [act("设定强调位置", position=g.pos(fortress), markType="goal", markColor="red")])
    L.trigger("Reserves march", [cond("回合开始", torf=1), cond("回合军团", legion="军团2"),
                                 cond("进攻单位生成次数", legion="军团2", unitNum=1, queueIdx=1),
                                 cond("部队存在", legion="军团2", logic="<", unitNum=5, unit="任何部队", position="所有位置")],
              [act("生成部队", unit="坦克/步兵", position=g.pos([(21, 9), (19, 9)]), legion="军团2", queueIdx=1),
               say(("Field Medic", "Thorne's reserves are out of the gates: a tank and a company of riflemen by his castle!"))],
              friendly=0, enemy=1)
    L.trigger("Reserves broken", [cond("守卫", legion="军团1", unitNum=10),
                                  cond("进攻单位存在", legion="军团2", torf=0, queueIdx=1)],
              [act("改变胜利条件", changeDescription="His reserves are broken. Take the fortress, or keep breaking his army: 25 units destroyed ends it.")])
    closing(L, "fortress taken", [cond("占领建筑", legion="军团1", position=g.pos(fortress))], [
        ("Field Medic", "Our flag is over Greywater. The valley is free, from the mill to the lake."),
        ("Major Thorne", "Keep your valley, nurse. Commodore Hale holds the coast, and the Grey Fleet does not run."),
        ("Field Medic", "Then we follow him to the sea.")])
    closing(L, "Thorne's army broken", [cond("守卫", legion="军团1", unitNum=25)], [
        ("Field Medic", "Twenty-five of his units lie broken in the field. The garrison has thrown open the gates, and Thorne is riding for the coast."),
        ("Major Thorne", "Keep your valley, nurse. Commodore Hale holds the coast, and the Grey Fleet does not run."),
        ("Field Medic", "Then we follow him to the sea.")])
    closing(L, "every enemy unit destroyed", [cond("军团部队数目", legion="军团1", logic="<=", forceTotal=0)], [
        ("Field Medic", "Thorne's army is gone. He rode for the coast with his staff, and the valley is free."),
        ("Major Thorne", "Keep your valley, nurse. Commodore Hale holds the coast, and the Grey Fleet does not run."),
        ("Field Medic", "Then we follow him to the sea.")])
    L.done()
