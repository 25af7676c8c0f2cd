"""Chapter five of the campaign, levels 44 to 54: the Iron Heartland. Written by make-campaign.py,
which passes in its trigger and dialogue helpers; the maps are drawn in campaign_maps' cells.

The story: Sable Rock has fallen, and Marshal Voss has flown north to the heartland he rules
from Varn, a country of broad rivers, market towns and rail yards that feed his arsenals. All
four heroes march together for the first time: the Vanguard leads, the Engineer bridges the
rivers, the Quartermaster keeps the columns supplied and the Field Medic keeps them alive. The
war ends on the sea coast, at the walls of Varn.
"""
import campaign_maps as cm
import campaign_story

from campaign_ids import *  # noqa: F401,F403 (the unit and building ids)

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
    story = campaign_story.helpers(ctx, SPEAKERS, BUILDINGS)
    lines, say, write, opening, closing, army_lost, no_castle = story.lines, story.say, story.write, story.opening, story.closing, story.army_lost, story.no_castle
    enemy_wave, camp_overrun = story.enemy_wave, story.camp_overrun

    # The level table is indexed by level number: levels not written yet keep empty entries.
    while len(task["Trigger"]) < FIRST_LEVEL - 1:
        task["Trigger"].append({"level": str(len(task["Trigger"]) + 1), "trigger": ""})
    assert len(task["Trigger"]) == FIRST_LEVEL - 1, "chapter five starts at level %d" % FIRST_LEVEL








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
        (6, 5, RECON, "Friendly"), (1, 12, ROCKET, "Friendly"),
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
    enemy_wave(L, "Voss's pickets", 12, "步兵/坦克", [(22, 14), (21, 15)], g, 1,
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

    # ---------------------------------------------------------------- 45: The Harrow Road
    k = cm.Canvas(28, 20, ".")
    k.put("M", (0, 0), (1, 0), (0, 1), (26, 0), (27, 0), (27, 1), (0, 19), (1, 19), (27, 19), (26, 19), (27, 18))
    k.blob("T", 7, 4, 2).blob("T", 6, 16, 2).blob("T", 18, 3, 2).blob("T", 19, 16, 2).blob("T", 11, 13, 1)
    k.blob("T", 21, 12, 1).put("T", (10, 7), (9, 8), (17, 7), (25, 15), (24, 16))
    k.rect(",", 0, 6, 4, 14).rect(",", 23, 7, 27, 13)
    k.vline("~", 14, 0, 19).vline("~", 15, 0, 19).put("r", (14, 2), (15, 3), (15, 14), (14, 17)).put("w", (14, 0), (15, 19))
    k.hline("B", 10, 14, 15).hline("s", 5, 14, 15).hline("s", 15, 14, 15)
    k.hline("=", 10, 1, 13).hline("=", 10, 16, 23).vline("=", 25, 4, 9).hline("=", 9, 23, 25)
    k.hline("=", 15, 3, 13).vline("=", 3, 10, 15).hline("=", 15, 16, 22).vline("=", 22, 10, 15)
    k.put("M", (9, 11), (20, 8), (20, 7), (12, 17), (17, 12))
    g = k.grid()
    L = Level(45)
    depot = [(c, r) for c in (16, 17, 18) for r in (9, 10, 11)]
    write(45, g, [
        (1, 9, CASTLE, "Friendly"), (2, 12, ARSENAL, "Friendly"), (4, 6, VILLAGE, "Friendly"),
        (25, 4, CASTLE, "Enemy"), (23, 3, ARSENAL, "Enemy"), (20, 5, VILLAGE, "Enemy"), (23, 15, VILLAGE, "Enemy"),
        (9, 13, VILLAGE, "None"), (11, 5, VILLAGE, "None"), (18, 7, VILLAGE, "None"),
        (2, 10, QUARTERMASTER, "Friendly"), (3, 9, MEDIC, "Friendly"), (5, 10, TANK, "Friendly"), (6, 9, TANK, "Friendly"),
        (6, 11, INFANTRY, "Friendly"), (4, 8, INFANTRY, "Friendly"), (2, 8, AA, "Friendly"), (1, 11, ARTILLERY, "Friendly"),
        (20, 10, INFANTRY, "Enemy"), (17, 4, INFANTRY, "Enemy"), (18, 14, INFANTRY, "Enemy"), (19, 11, TANK, "Enemy"),
        (21, 8, M4, "Enemy"), (24, 5, ARTILLERY, "Enemy"), (20, 15, RECON, "Enemy"),
    ], "Friendly:5000,Enemy:3500", fog=True, arsenals="BuBing,PaoBing,ZhenChaChe,TanKe,FangKongChe,XieErMan")
    opening(L, lines(
        ("Quartermaster", "The army is eating its last biscuit. Two armoured supply cars are coming up the Harrow rail line behind us."),
        ("Field Medic", "And the snow came down behind them. You cannot see the next pine from this one."),
        ("Quartermaster", "The cars must reach the railhead depot just over the river bridge. Bread, coal and bandages for the whole column."),
        ("Marshal Voss", "My foresters know every tree between here and Harrow. Let the cars come; we are hungry too.")),
        "Escort a supply car to the railhead depot over the river bridge, or destroy 7 of Voss's units, within 48 rounds. "
        "Do not lose a supply car or your castle.", 24)
    L.trigger("The supply cars come up", [cond("当前回合", round=11)],
              [act("生成部队", unit="运输车/运输车", position=g.pos([(2, 11), (3, 11)]), legion="军团1", queueIdx=0),
               act("设定强调位置", position=g.pos(depot), markType="goal", markColor="green"),
               say(("Quartermaster", "The supply cars are at the castle. Clear the rail for them, and get one over the bridge to the depot."))])
    # A destroyed car also leaves the escort group and counts toward its number, so the loss is
    # tested before the escort.
    L.trigger("Defeat: a supply car lost", [cond("护送单位死亡", legion="军团1", torf=1)], [act("消灭军团", legion="军团1")])
    L.trigger("The cars on the line", [cond("护送单位存在", legion="军团1", torf=1), cond("当前回合", round=17)],
              [say(("Quartermaster", "Both cars are still rolling. Keep the rail clear; the depot is just over the bridge."))])
    enemy_wave(L, "Foresters in the north wood", 8, "步兵/火箭", [(17, 2), (19, 2)], g, 1,
               [("Field Medic", "Rifles in the north wood, and a rocket battery behind them. Keep the supply cars off the open rail.")])
    L.trigger("The bridge crossed", [cond("经过指定位置", legion="军团1", unit="运输车", position=g.pos([(14, 10), (15, 10)]))],
              [say(("Quartermaster", "A supply car is over the bridge! The depot is at the end of the line."))])
    L.trigger("The relief train", [cond("当前回合", round=7)],
              [act("生成部队", unit="坦克/步兵", position=g.pos([(2, 11), (3, 11)]), legion="军团1", queueIdx=1),
               say(("Quartermaster", "A relief train got through the drifts: one tank and a squad of riflemen at the castle."))])
    enemy_wave(L, "The sledge patrol", 16, "坦克/步兵", [(20, 17), (22, 17)], g, 2,
               [("Field Medic", "Armour coming up the southern track. Voss wants those supply cars badly.")])
    closing(L, "a supply car at the depot",
            [cond("护送", legion="军团1", unitNum=1, unit="任何部队", position=g.pos(depot))], [
        ("Quartermaster", "The supply car is at the depot and the stoves are lit. The army eats tonight."),
        ("Field Medic", "And I have bandages again. Harrow lies beyond the lake; Voss's fleet winters there.")])
    closing(L, "the foresters broken", [cond("守卫", legion="军团1", unitNum=7)], [
        ("Quartermaster", "The foresters have run for the trees. The supply cars can roll in their own time."),
        ("Field Medic", "And I will have bandages again. Harrow lies beyond the lake; Voss's fleet winters there.")])
    L.done()

    # ------------------------------------------------------------------ 46: Lake Varda
    k = cm.Canvas(30, 20, ",")
    k.rect("~", 8, 2, 21, 16).put("w", (8, 2), (21, 2), (8, 16), (21, 16), (8, 3), (21, 15))
    k.rect(".", 8, 17, 21, 19).hline("s", 17, 9, 20).put("r", (12, 16), (16, 16)).put("M", (10, 19), (11, 19), (17, 19), (18, 18))
    k.rect("M", 8, 0, 21, 1).put("C", (11, 0), (14, 1), (17, 0), (19, 1))
    k.put("r", (11, 5), (12, 5), (17, 14), (19, 13), (13, 15), (16, 4), (10, 11), (19, 9))
    k.rect(",", 14, 9, 15, 10).put("w", (13, 9), (16, 10))
    k.rect(".", 0, 0, 7, 4).rect(".", 22, 15, 29, 19)
    k.blob("T", 3, 3, 2).blob("T", 3, 16, 2).blob("T", 26, 3, 2).blob("T", 26, 17, 1)
    k.hline("=", 10, 1, 7).vline("=", 5, 1, 10).hline("=", 1, 5, 7)
    k.hline("=", 10, 22, 28).vline("=", 24, 1, 19).hline("=", 1, 22, 24)
    k.put("M", (0, 19), (29, 0), (29, 19), (0, 0))
    g = k.grid()
    L = Level(46)
    harbours = [(23, 5), (23, 15)]
    write(46, g, [
        (2, 10, CASTLE, "Friendly"), (3, 13, ARSENAL, "Friendly"), (7, 9, DOCK, "Friendly"), (7, 14, VILLAGE, "None"),
        (27, 10, CASTLE, "Enemy"), (26, 13, ARSENAL, "Enemy"), (22, 9, DOCK, "Enemy"),
        (23, 5, VILLAGE, "Enemy"), (23, 15, VILLAGE, "Enemy"), (14, 9, VILLAGE, "None"), (6, 2, VILLAGE, "None"),
        (3, 9, ENGINEER, "Friendly"), (4, 10, VANGUARD, "Friendly"), (8, 9, BOAT, "Friendly"), (8, 12, BOAT, "Friendly"),
        (10, 7, CRUISER, "Friendly"), (10, 14, GUNBOAT, "Friendly"), (11, 10, SUB, "Friendly"), (6, 10, INFANTRY, "Friendly"),
        (6, 11, INFANTRY, "Friendly"), (5, 12, TANK, "Friendly"), (2, 7, ARTILLERY, "Friendly"),
        (18, 6, DESTROYER, "Enemy"), (18, 13, CRUISER, "Enemy"), (20, 11, GUNBOAT, "Enemy"), (16, 8, SUB, "Enemy"),
        (24, 6, INFANTRY, "Enemy"), (24, 14, INFANTRY, "Enemy"), (25, 10, TANK, "Enemy"), (26, 8, AA, "Enemy"),
        (26, 11, ARTILLERY, "Enemy"),
    ], "Friendly:6000,Enemy:4500", docks="YunShu,XunYangJian,QianTing", arsenals="BuBing,PaoBing,TanKe,FangKongChe")
    opening(L, lines(
        ("Engineer", "Lake Varda. The ice is too thin for a tank and too thick for a careless boat. Harrow's harbour towns are on the far shore."),
        ("Vanguard", "The shallows at the south end are frozen hard enough to march on, but it is a long way round under his guns."),
        ("Engineer", "Then the armour goes by water as well. Two transports at our dock, and the fleet to see them across."),
        ("Marshal Voss", "My winter squadron has broken this ice every morning for ten years. It will break your boats as easily.")),
        "Capture both harbour towns on the far shore, or destroy 10 of Voss's units, within 44 rounds. "
        "Voss can march round the frozen shallows: do not let his column reach your castle.", 22)
    L.trigger("Mark the harbour towns", [cond("任务目标结束", torf=1)],
              [act("设定强调位置", position=g.pos(harbours), markType="goal", markColor="yellow")])
    L.trigger("A landing", [cond("到达指定位置", legion="军团1", unit="任何部队",
                                 position=g.pos([(c, r) for c in (22, 23) for r in range(3, 19)]))],
              [say(("Vanguard", "We are ashore on the east bank! Flags over the harbour towns before Voss wakes up."))])
    L.trigger("The winter squadron", [cond("回合开始", torf=1), cond("回合军团", legion="军团2"), cond("当前回合", round=10)],
              [act("生成部队", unit="巡洋舰/潜艇", position=g.pos([(20, 4), (20, 16)]), legion="军团2", queueIdx=1)],
              friendly=0, enemy=1)
    L.trigger("The winter squadron sighted", [cond("进攻单位存在", legion="军团2", torf=1, queueIdx=1), cond("回合军团", legion="军团1")],
              [say(("Engineer", "Two more hulls coming out of the ice fog: a cruiser and a submarine. Guard the transports!"))])
    L.trigger("The lake boats", [cond("当前回合", round=13)],
              [act("生成部队", unit="运输船/巡洋舰", position=g.pos([(9, 6), (9, 15)]), legion="军团1", queueIdx=1),
               say(("Engineer", "Fishermen from the west shore have brought their boats: another transport, and a cruiser we refitted."))])
    camp_overrun(L, (2, 10), g)
    enemy_wave(L, "The column on the ice", 28, "坦克/坦克/步兵/步兵", [(1, 18), (2, 19), (1, 17), (3, 19)], g, 2,
               [("Vanguard", "A column on the frozen shallows, round the south end of the lake! Tanks and riflemen, making for the castle."),
                ("Marshal Voss", "The long way round, Vanguard. My men know this ice better than your boats do.")])
    closing(L, "the harbour towns taken", [cond("占领建筑", legion="军团1", position=g.pos(harbours))], [
        ("Vanguard", "Both harbour towns fly our colours. Voss's squadron has nowhere to winter."),
        ("Engineer", "North of Harrow is Coldwater, and the great rail yards. Everything he has comes down those lines.")])
    closing(L, "the winter squadron broken", [cond("守卫", legion="军团1", unitNum=10)], [
        ("Vanguard", "His squadron is at the bottom of the lake and his garrison with it."),
        ("Engineer", "North of Harrow is Coldwater, and the great rail yards. Everything he has comes down those lines.")])
    L.done()

    # ------------------------------------------------------------ 47: The Coldwater Yards
    k = cm.Canvas(32, 22, ",")
    k.rect(".", 17, 3, 29, 18).put("M", (0, 0), (1, 0), (0, 1), (30, 0), (31, 0), (31, 1), (0, 21), (31, 21), (30, 21), (31, 20))
    k.vline("~", 12, 0, 21).vline("~", 13, 0, 21).put("r", (12, 3), (13, 8), (12, 14), (13, 19)).put("w", (12, 0), (13, 21))
    for r in (6, 11, 16):
        k.hline("=", r, 2, 29).hline("B", r, 12, 13)
    k.vline("=", 2, 6, 16).vline("=", 8, 6, 16).vline("=", 18, 6, 16).vline("=", 24, 6, 16).vline("=", 29, 6, 16)
    k.blob("T", 5, 2, 2).blob("T", 5, 19, 2).blob("T", 15, 2, 1).blob("T", 16, 19, 1).blob("T", 27, 2, 1)
    k.put("T", (10, 9), (10, 13), (21, 9), (21, 13), (26, 19), (27, 19))
    k.put("M", (15, 8), (15, 14), (20, 4), (26, 8), (26, 14), (6, 9), (6, 13))
    g = k.grid()
    L = Level(47)
    write(47, g, [
        (1, 11, CASTLE, "Friendly"), (3, 14, ARSENAL, "Friendly"), (4, 8, VILLAGE, "Friendly"),
        (30, 11, CASTLE, "Enemy"), (28, 14, ARSENAL, "Enemy"), (28, 8, VILLAGE, "Enemy"),
        (20, 8, VILLAGE, "Enemy"), (22, 14, VILLAGE, "Enemy"), (16, 10, VILLAGE, "None"), (9, 4, VILLAGE, "None"),
        (9, 18, VILLAGE, "None"), (25, 3, VILLAGE, "None"),
        (2, 11, VANGUARD, "Friendly"), (3, 10, ENGINEER, "Friendly"), (4, 11, HEAVY, "Friendly"), (8, 8, TANK, "Friendly"),
        (8, 14, TANK, "Friendly"), (5, 10, INFANTRY, "Friendly"), (5, 12, INFANTRY, "Friendly"), (3, 12, SPGUN, "Friendly"),
        (1, 13, ROCKET, "Friendly"), (6, 11, ARMORED, "Friendly"), (1, 9, AA, "Friendly"), (9, 8, M4, "Friendly"),
        (9, 14, TANK, "Friendly"), (3, 8, ARTILLERY, "Friendly"),
        (20, 6, ROCKET, "Enemy"), (23, 11, ROCKET, "Enemy"), (20, 16, ROCKET, "Enemy"), (27, 11, ROCKET, "Enemy"),
        (16, 6, TANK, "Enemy"), (16, 16, TANK, "Enemy"), (17, 11, INFANTRY, "Enemy"), (19, 9, INFANTRY, "Enemy"),
        (19, 13, INFANTRY, "Enemy"), (25, 9, TANK, "Enemy"), (27, 13, AA, "Enemy"),
    ], "Friendly:5000,Enemy:4000", arsenals="BuBing,PaoBing,ZhenChaChe,TanKe,FangKongChe")
    opening(L, lines(
        ("Engineer", "Coldwater. Three rail lines, a dozen sidings, and every wagon in the north passes through these yards."),
        ("Vanguard", "And four rocket batteries on flatcars, rolling up and down the lines to shell whatever comes over the river."),
        ("Engineer", "Destroy all four batteries and the yards are blind. Their crews will not stand without them."),
        ("Marshal Voss", "My rail guns cover every bridge. Cross any one of them you like.")),
        "Destroy all four of Voss's rocket batteries, or take his castle, within 44 rounds. "
        "Voss has tanks in the north sidings: do not let them reach your castle.", 22)
    L.trigger("A battery destroyed", [cond("部队失去", legion="军团2", unit="火箭")],
              [say(("Engineer", "One battery burning on its flatcar! The rest will be moving; keep after them."))], friendly=0, enemy=1)
    L.trigger("Over the Coldwater", [cond("经过指定位置", legion="军团1", unit="任何部队",
                                           position=g.pos([(c, r) for c in (12, 13) for r in (6, 11, 16)]))],
              [say(("Vanguard", "Over the river and into the yards. Armour down the lines, riflemen through the sidings."))])
    L.trigger("The yard workers' train", [cond("当前回合", round=11)],
              [act("生成部队", unit="坦克/步兵/炮兵", position=g.pos([(2, 7), (2, 15), (1, 10)]), legion="军团1", queueIdx=1),
               say(("Engineer", "The yard workers have sent us a train of their own: a tank, riflemen and a field gun."))])
    enemy_wave(L, "The armoured train", 14, "坦克/M4谢尔曼/步兵", [(25, 5), (25, 17), (24, 4)], g, 1,
               [("Vanguard", "An armoured train in the north sidings! Voss is bringing up everything on rails.")])
    camp_overrun(L, (1, 11), g)
    enemy_wave(L, "The north sidings", 36, "坦克/坦克", [(1, 5), (2, 4)], g, 2,
               [("Engineer", "Two tanks off a flatcar in the north sidings, behind our lines! They are making for the castle."),
                ("Marshal Voss", "Every line in Coldwater runs to my sidings, Engineer. Even the ones behind you.")])
    closing(L, "the rocket batteries destroyed",
            [cond("部队存在", legion="军团2", logic="=", unitNum=0, unit="火箭", position="所有位置")], [
        ("Engineer", "The last battery is scrap. Coldwater is blind, and the yards are ours."),
        ("Vanguard", "His trains ran north in the night, to the mines at Hollowmere. Whatever he is guarding, it is there.")])
    closing(L, "the yard castle taken", [no_castle("军团2")], [
        ("Vanguard", "The yard castle is ours, and every line out of Coldwater with it."),
        ("Engineer", "His trains ran north in the night, to the mines at Hollowmere. Whatever he is guarding, it is there.")])
    L.done()

    # ------------------------------------------------------------ 48: The Hollowmere Mines
    k = cm.Canvas(26, 20, ".")
    k.rect("M", 8, 0, 17, 5).rect("M", 8, 14, 17, 19).put("C", (10, 2), (12, 1), (15, 3), (9, 16), (13, 18), (16, 15))
    k.rect("M", 11, 8, 13, 11).put("C", (12, 9), (12, 10))
    k.blob("T", 3, 3, 2).blob("T", 3, 16, 2).blob("T", 22, 2, 1).blob("T", 22, 17, 1).put("T", (7, 9), (7, 10), (18, 9))
    k.hline("=", 7, 1, 23).hline("=", 12, 1, 23).vline("=", 1, 7, 12).vline("=", 23, 7, 12).vline("=", 19, 3, 16)
    k.rect(",", 0, 8, 6, 11).put("s", (14, 9), (14, 10), (10, 9))
    g = k.grid()
    L = Level(48)
    gems = [(17, 7), (21, 10), (17, 12)]
    write(48, g, [
        (2, 10, CASTLE, "Friendly"), (3, 13, ARSENAL, "Friendly"), (5, 6, VILLAGE, "None"),
        (24, 9, CASTLE, "Enemy"), (22, 14, ARSENAL, "Enemy"), (20, 3, VILLAGE, "Enemy"), (20, 16, VILLAGE, "Enemy"),
        (gems[0][0], gems[0][1], GEM, "Enemy"), (gems[1][0], gems[1][1], GEM, "Enemy"), (gems[2][0], gems[2][1], GEM, "Enemy"),
        (9, 7, VINES, "Enemy"), (9, 12, VINES, "Enemy"), (15, 6, VINES, "Enemy"), (15, 13, VINES, "Enemy"),
        (3, 10, ENGINEER, "Friendly"), (3, 9, MEDIC, "Friendly"), (4, 8, TANK, "Friendly"), (4, 11, TANK, "Friendly"),
        (5, 9, INFANTRY, "Friendly"), (5, 10, INFANTRY, "Friendly"), (2, 8, ARTILLERY, "Friendly"), (2, 12, ROCKET, "Friendly"),
        (6, 7, INFANTRY, "Friendly"), (1, 11, SPGUN, "Friendly"), (4, 12, HEAVY, "Friendly"), (6, 12, INFANTRY, "Friendly"),
        (16, 8, INFANTRY, "Enemy"), (16, 11, INFANTRY, "Enemy"), (19, 9, TANK, "Enemy"), (20, 11, TANK, "Enemy"),
        (22, 8, ARTILLERY, "Enemy"), (21, 12, ROCKET, "Enemy"), (23, 10, FLAK, "Enemy"), (18, 4, INFANTRY, "Enemy"),
    ], "Friendly:5000,Enemy:4000", arsenals="BuBing,PaoBing,ZhenChaChe,TanKe,FangKongChe,HuoJian")
    opening(L, lines(
        ("Engineer", "Hollowmere. So this is what he was guarding: the old gem workings. His sappers have set three ward stones at the mine heads."),
        ("Field Medic", "Inside their glow his men shrug off shells that would kill a horse. And the tunnel mouths are choked with thornvine."),
        ("Engineer", "Vines burn and stones break. Smash all three stones and his garrison is flesh and blood again."),
        ("Marshal Voss", "Those stones came out of this mountain before your grandfathers were born. Break your guns on them.")),
        "Destroy Voss's three ward stones at the mine heads, or destroy 18 of his units, within 44 rounds. "
        "His miners know the old galleries: do not let them reach your castle.", 22)
    L.trigger("Mark the ward stones", [cond("任务目标结束", torf=1)],
              [act("设定强调位置", position=g.pos(gems), markType="goal", markColor="red")])
    L.trigger("A ward stone broken",
              [cond("部队存在", legion="军团2", logic="<", unitNum=3, unit="防御宝石", position="所有位置")],
              [say(("Engineer", "One stone is dust! Look at them, they are backing away from the glow."),
                   ("Marshal Voss", "Then hold the other two, you fools. Hold them!"))], friendly=0, enemy=1)
    enemy_wave(L, "The miners' levy", 12, "步兵/步兵/炮兵", [(20, 2), (21, 17), (22, 16)], g, 1,
               [("Field Medic", "Miners with rifles coming out of the shafts, and a gun behind them.")])
    L.trigger("Sappers from the yards", [cond("当前回合", round=15)],
              [act("生成部队", unit="坦克/火箭", position=g.pos([(2, 9), (1, 10)]), legion="军团1", queueIdx=1),
               say(("Engineer", "My sappers from Coldwater are up: a tank and a rocket battery, to finish the stones."))])
    camp_overrun(L, (2, 10), g)
    enemy_wave(L, "The old galleries", 20, "坦克/坦克/步兵", [(4, 19), (5, 19), (3, 18)], g, 2,
               [("Field Medic", "Tanks and riflemen coming up out of an old gallery south of the castle! They were under our feet."),
                ("Marshal Voss", "This mountain is hollow, Engineer. My miners know every hole in it.")])
    closing(L, "the ward stones broken",
            [cond("部队存在", legion="军团2", logic="=", unitNum=0, unit="防御宝石", position="所有位置")], [
        ("Engineer", "All three stones are dust, and the glow has gone out of the mine heads."),
        ("Field Medic", "His garrison is falling back on Ostry, the last town before the capital. We follow at nightfall.")])
    closing(L, "the mine garrison broken", [cond("守卫", legion="军团1", unitNum=18)], [
        ("Engineer", "The mine garrison is broken. The stones are worthless with nobody left to guard them."),
        ("Field Medic", "His garrison is falling back on Ostry, the last town before the capital. We follow at nightfall.")])
    L.done()

    # ------------------------------------------------------------ 49: The Long Night at Ostry
    k = cm.Canvas(24, 18, ",")
    k.rect(".", 3, 4, 11, 14).blob("T", 3, 1, 2).blob("T", 10, 0, 1).blob("T", 3, 16, 2).blob("T", 11, 17, 1)
    k.blob("T", 19, 2, 2).blob("T", 19, 15, 2).put("T", (13, 7), (13, 11), (12, 3), (12, 14))
    k.vline("~", 15, 0, 17).vline("~", 16, 0, 17).put("r", (15, 2), (16, 7), (15, 11), (16, 15)).put("w", (15, 0), (16, 17))
    k.hline("B", 5, 15, 16).hline("B", 13, 15, 16).hline("s", 9, 15, 16)
    k.hline("=", 9, 2, 14).hline("=", 9, 17, 22).hline("=", 5, 6, 14).hline("=", 13, 6, 14).vline("=", 6, 5, 13)
    k.hline("=", 5, 17, 20).hline("=", 13, 17, 20).vline("=", 20, 5, 13)
    k.put("M", (0, 0), (23, 0), (0, 17), (23, 17), (22, 6), (22, 12), (18, 8), (18, 10))
    g = k.grid()
    L = Level(49)
    town = [(8, 6), (10, 9), (8, 12)]
    write(49, g, [
        (4, 9, CASTLE, "Friendly"), (4, 13, ARSENAL, "Friendly"),
        (8, 6, VILLAGE, "Friendly"), (10, 9, VILLAGE, "Friendly"), (8, 12, VILLAGE, "Friendly"),
        (22, 9, CASTLE, "Enemy"), (21, 13, ARSENAL, "Enemy"), (21, 4, VILLAGE, "None"), (13, 16, VILLAGE, "None"),
        (5, 9, MEDIC, "Friendly"), (5, 10, QUARTERMASTER, "Friendly"), (9, 9, TANK, "Friendly"), (8, 7, INFANTRY, "Friendly"),
        (8, 11, INFANTRY, "Friendly"), (11, 8, INFANTRY, "Friendly"), (7, 9, ARTILLERY, "Friendly"), (5, 8, AA, "Friendly"),
        (9, 13, TANK, "Friendly"), (6, 11, SPGUN, "Friendly"),
        (19, 9, INFANTRY, "Enemy"), (18, 5, INFANTRY, "Enemy"), (19, 12, HEAVY, "Enemy"), (21, 10, ROCKET, "Enemy"),
        (20, 7, ARMORED, "Enemy"),
    ], "Friendly:3000,Enemy:4000", fog=True, arsenals="BuBing,PaoBing,ZhenChaChe,TanKe,FangKongChe")
    opening(L, lines(
        ("Field Medic", "Ostry. The last town before the capital, and half its people are sleeping in the church with my wounded."),
        ("Quartermaster", "Voss's whole northern army is coming down the river road tonight. We cannot go forward in this dark, and we will not go back."),
        ("Field Medic", "Then we hold the three town halls until the sun comes up. Twelve hours, give or take a war."),
        ("Marshal Voss", "Light your lamps in Ostry, Medic. My gunners will thank you for them.")),
        "Hold Ostry through the night: keep at least one of its three town halls for 24 rounds, or take Voss's camp across the river. "
        "Do not lose your castle.", 16)
    L.trigger("Mark the town halls", [cond("任务目标结束", torf=1)],
              [act("设定强调位置", position=g.pos(town), markType="goal", markColor="yellow")])
    L.trigger("Defeat: Ostry lost",
              [cond("部队存在", legion="军团1", logic="=", unitNum=0, unit="村庄", position=g.pos(town))],
              [act("消灭军团", legion="军团1")])
    enemy_wave(L, "The first assault", 4, "步兵/步兵/坦克", [(20, 6), (21, 8), (20, 12)], g, 1,
               [("Quartermaster", "Here they come over the bridges. Hold your fire until they are on the ice.")])
    enemy_wave(L, "The second assault", 8, "坦克/炮兵/步兵", [(19, 4), (21, 11), (20, 14)], g, 2,
               [("Field Medic", "A second column, with guns this time. Keep the wounded under the church floor.")])
    enemy_wave(L, "The foresters' attack", 12, "步兵/步兵/火箭", [(12, 1), (13, 0), (12, 16)], g, 3,
               [("Quartermaster", "Riflemen out of the woods behind us! They came round the river in the dark.")])
    enemy_wave(L, "The last assault", 16, "坦克/坦克/步兵/炮兵", [(20, 5), (19, 9), (20, 13), (21, 7)], g, 4,
               [("Marshal Voss", "Enough. Send in the armour and burn the town halls."),
                ("Field Medic", "This is the worst of it. Hold on. It is nearly dawn.")])
    L.trigger("Midnight", [cond("当前回合", round=13)],
              [act("生成部队", unit="坦克/步兵/火箭", position=g.pos([(3, 9), (4, 10), (3, 12)]), legion="军团1", queueIdx=1),
               say(("Quartermaster", "Midnight, and the rearguard has found us: a tank, a squad and a rocket battery."))])
    closing(L, "dawn over Ostry", [cond("当前回合", round=25)], [
        ("Field Medic", "Dawn. The sun is on the church tower and our flag is still on it."),
        ("Quartermaster", "Voss's army is falling back across the river. It spent itself on these streets all night."),
        ("Field Medic", "Beyond those hills is the sky over Karsk, and his airfields. Then Varn.")])
    closing(L, "Voss's camp taken", [no_castle("军团2")], [
        ("Field Medic", "We went over the river in the dark and took his camp from behind. Ostry is safe."),
        ("Quartermaster", "Voss's army is scattered along the river road. It spent itself on these streets all night."),
        ("Field Medic", "Beyond those hills is the sky over Karsk, and his airfields. Then Varn.")])
    L.done()

    # ------------------------------------------------------------------ 50: Skies over Karsk
    k = cm.Canvas(28, 20, ".")
    k.rect("C", 12, 0, 15, 19).rect("M", 12, 8, 15, 11).put("M", (12, 3), (15, 5), (13, 14), (14, 16), (12, 18), (15, 1))
    k.rect(",", 0, 0, 11, 3).rect(",", 16, 16, 27, 19).blob("T", 7, 2, 2).blob("T", 20, 17, 2).blob("T", 3, 17, 1)
    k.blob("T", 24, 2, 1).put("T", (9, 13), (18, 6), (18, 13), (9, 6))
    k.hline("=", 10, 1, 11).vline("=", 5, 5, 15).hline("=", 5, 5, 10).hline("=", 15, 5, 10)
    k.hline("=", 10, 16, 26).vline("=", 22, 4, 16).hline("=", 4, 17, 22).hline("=", 16, 17, 22)
    k.put("M", (0, 19), (27, 0), (0, 0), (27, 19))
    g = k.grid()
    L = Level(50)
    write(50, g, [
        (2, 10, CASTLE, "Friendly"), (4, 6, AIRPORT, "Friendly"), (3, 14, ARSENAL, "Friendly"),
        (25, 10, CASTLE, "Enemy"), (23, 5, AIRPORT, "Enemy"), (23, 15, AIRPORT, "Enemy"), (26, 13, ARSENAL, "Enemy"),
        (8, 16, VILLAGE, "None"), (19, 3, VILLAGE, "None"), (10, 9, VILLAGE, "None"), (17, 11, VILLAGE, "None"),
        (3, 10, QUARTERMASTER, "Friendly"), (6, 8, FIGHTER, "Friendly"), (6, 12, FIGHTER, "Friendly"), (7, 10, GUNSHIP, "Friendly"),
        (3, 7, SCOUT, "Friendly"), (4, 11, AIRLIFT, "Friendly"), (6, 13, HELI, "Friendly"), (5, 10, BOMBER, "Friendly"),
        (2, 8, MISSILE, "Friendly"), (2, 12, AA, "Friendly"), (4, 9, INFANTRY, "Friendly"), (4, 12, INFANTRY, "Friendly"),
        (20, 6, BOMBER, "Enemy"), (20, 14, BOMBER, "Enemy"), (24, 10, BOMBER, "Enemy"), (19, 8, FIGHTER, "Enemy"),
        (19, 12, FIGHTER, "Enemy"), (24, 7, FLAK, "Enemy"), (24, 13, MISSILE, "Enemy"), (22, 10, AA, "Enemy"),
        (20, 10, INFANTRY, "Enemy"), (21, 11, GUNSHIP, "Enemy"),
    ], "Friendly:6000,Enemy:5000", airports="YunShuJi,ZhiShengJi,ZhanDouJi", arsenals="BuBing,GaoShePao,FangKongChe,FangKongDaoDan,PaoBing,TanKe")
    opening(L, lines(
        ("Quartermaster", "Karsk. Nothing with wheels crosses those cliffs; the war here is fought in the air."),
        ("Vanguard", "Voss keeps three heavy bombers on the far fields. Every night they fly south and burn our rail lines."),
        ("Quartermaster", "I have every aircraft we own, and fuel for a week. Bring down his bomber wing, or take both his airfields."),
        ("Marshal Voss", "My pilots learned to fly in this wind. Yours learned from a shopkeeper's catalogue.")),
        "Bring down every one of Voss's bombers, or take both his airfields, within 40 rounds; more will fly in from Varn. "
        "Do not lose your castle or your airfield.", 20)
    L.trigger("Defeat: our airfield lost",
              [cond("部队存在", legion="军团1", logic="=", unitNum=0, unit="机场", position="所有位置")],
              [act("消灭军团", legion="军团1")])
    L.trigger("A bomber down", [cond("部队存在", legion="军团2", logic="<", unitNum=3, unit="轰炸机", position="所有位置")],
              [say(("Vanguard", "A bomber is down in the snow! Keep at them until the last one burns."))])
    L.trigger("Over the cliffs", [cond("经过指定位置", legion="军团1", unit="任何部队",
                                       position=g.pos([(c, r) for c in (12, 13, 14, 15) for r in range(1, 20)]))],
              [say(("Quartermaster", "We are over the cliffs. Watch the missile battery by their castle."))])
    enemy_wave(L, "The interceptors", 8, "战斗机/战斗机", [(22, 2), (23, 3)], g, 1,
               [("Quartermaster", "Two more fighters climbing off the northern field. They were waiting for us.")])
    enemy_wave(L, "Bombers from Varn", 12, "轰炸机/轰炸机", [(23, 6), (23, 14), (22, 10)], g, 2,
               [("Quartermaster", "Two more bombers over the eastern ridge. Voss is feeding his wing from the depots at Varn.")])
    enemy_wave(L, "The second pair", 18, "轰炸机/轰炸机", [(23, 6), (23, 14), (22, 10)], g, 3,
               [("Vanguard", "Another pair of bombers coming in low from the east. He has more than we were told.")])
    enemy_wave(L, "The last of the wing", 24, "轰炸机/轰炸机", [(23, 6), (23, 14), (22, 10)], g, 4,
               [("Marshal Voss", "Every bomber you bring down, Varn sends two more. How long will your fuel last, shopkeeper?")])
    L.trigger("The night squadron", [cond("当前回合", round=11)],
              [act("生成部队", unit="战斗机/轰炸机", position=g.pos([(4, 5), (3, 7)]), legion="军团1", queueIdx=1),
               say(("Vanguard", "Our night squadron has landed: one fighter and a bomber of our own."))])
    closing(L, "the bomber wing destroyed",
            [cond("部队存在", legion="军团2", logic="=", unitNum=0, unit="轰炸机", position="所有位置")], [
        ("Quartermaster", "The last of his bombers is burning on the ridge. The rail lines will sleep tonight."),
        ("Vanguard", "And from up here you can see the sea. His fleet is in the Iron Coast lanes, guarding Varn's harbour.")])
    closing(L, "the airfields taken",
            [cond("部队存在", legion="军团2", logic="=", unitNum=0, unit="机场", position="所有位置")], [
        ("Quartermaster", "Both his fields fly our colours. His bombers have nowhere to land."),
        ("Vanguard", "And from up here you can see the sea. His fleet is in the Iron Coast lanes, guarding Varn's harbour.")])
    L.done()

    # -------------------------------------------------------------- 51: The Iron Coast Lanes
    k = cm.Canvas(34, 24, "~")
    k.rect(",", 0, 19, 12, 23).rect(",", 0, 13, 3, 23).rect(".", 0, 0, 2, 12).rect(".", 0, 0, 19, 1).put("w", (3, 5), (3, 9), (8, 2), (14, 2))
    k.vline("=", 1, 1, 13).hline("=", 1, 1, 20).blob("T", 6, 0, 1).put("M", (0, 6), (10, 0), (16, 0)).put("w", (4, 13), (4, 14), (13, 19), (13, 20), (4, 18))
    k.rect(".", 20, 0, 33, 5).rect(".", 29, 0, 33, 12).put("w", (19, 0), (19, 1), (28, 12), (28, 11), (19, 5))
    k.rect(",", 12, 10, 14, 12).put("r", (11, 10), (15, 12), (20, 15), (21, 15), (21, 16), (8, 8), (25, 17), (16, 4), (6, 4))
    k.blob("T", 2, 16, 1).blob("T", 10, 22, 1).blob("T", 31, 8, 1).put("T", (24, 1), (25, 1))
    k.hline("=", 21, 1, 11).vline("=", 2, 14, 21).hline("=", 3, 21, 32).vline("=", 30, 3, 11)
    k.put("M", (0, 23), (33, 0), (32, 0), (0, 22), (22, 0))
    g = k.grid()
    L = Level(51)
    write(51, g, [
        (2, 21, CASTLE, "Friendly"), (5, 22, ARSENAL, "Friendly"), (8, 19, DOCK, "Friendly"), (3, 14, DOCK, "Friendly"),
        (12, 11, VILLAGE, "None"), (11, 20, VILLAGE, "Friendly"),
        (31, 2, CASTLE, "Enemy"), (27, 2, ARSENAL, "Enemy"), (24, 5, DOCK, "Enemy"), (29, 8, DOCK, "Enemy"),
        (22, 3, VILLAGE, "Enemy"), (32, 10, VILLAGE, "Enemy"),
        (3, 20, VANGUARD, "Friendly"), (4, 21, ENGINEER, "Friendly"), (6, 21, INFANTRY, "Friendly"), (7, 20, TANK, "Friendly"),
        (1, 20, AA, "Friendly"),
        (9, 16, BATTLESHIP, "Friendly"), (6, 15, CRUISER, "Friendly"), (12, 17, CRUISER, "Friendly"), (14, 15, SUB, "Friendly"),
        (11, 14, DESTROYER, "Friendly"), (5, 17, GUNBOAT, "Friendly"), (9, 18, BOAT, "Friendly"),
        (23, 8, BATTLESHIP, "Enemy"), (27, 10, BATTLESHIP, "Enemy"), (20, 9, CRUISER, "Enemy"), (25, 12, DESTROYER, "Enemy"),
        (18, 7, SUB, "Enemy"), (28, 14, GUNBOAT, "Enemy"), (22, 12, CRUISER, "Enemy"), (17, 11, SUB, "Enemy"),
        (24, 10, CRUISER, "Enemy"),
        (28, 3, INFANTRY, "Enemy"), (30, 4, TANK, "Enemy"), (26, 4, AA, "Enemy"),
    ], "Friendly:6000,Enemy:5000", docks="YunShu,XunYangJian,QianTing", arsenals="BuBing,PaoBing,TanKe,FangKongChe")
    opening(L, lines(
        ("Vanguard", "The Iron Coast. Every ship that feeds Varn sails these lanes, under the guns of two battleships."),
        ("Engineer", "The Anvil and the Hammer. Voss named them himself. Sink them both and the capital starves."),
        ("Vanguard", "The night froze his fleet at anchor. Until his icebreakers cut them loose, they lie as still as the rocks. The coast road round the bay is long, but it is ours."),
        ("Marshal Voss", "The Anvil has never been touched. Bring your little boats into range, Vanguard.")),
        "Sink both of Voss's battleships, or take his coast castle, within 56 rounds. Voss's tanks know the "
        "coast road too: do not let them reach your castle.", 28)
    L.trigger("Frozen at anchor", [cond("游戏开始", torf=1)],
              [act("AI设定限制", legion="军团2", unit="任何部队", AILimit="不可移动", torf=1)])
    L.trigger("The ice breaks", [cond("当前回合", round=7)],
              [act("AI设定限制", legion="军团2", unit="任何部队", AILimit="不可移动", torf=0), act("显示回合界面"),
               say(("Marshal Voss", "The icebreakers have cut us loose. All ships, weigh anchor and clear the lanes!"))])
    L.trigger("A battleship sunk", [cond("部队存在", legion="军团2", logic="<", unitNum=2, unit="战舰", position="所有位置")],
              [say(("Engineer", "One of the great ships is going down! Her crew are in the water."),
                   ("Marshal Voss", "Then the other will avenge her. Close the lanes!"))])
    L.trigger("The Saltmere squadron", [cond("当前回合", round=13)],
              [act("生成部队", unit="战舰/潜艇", position=g.pos([(6, 18), (10, 17)]), legion="军团1", queueIdx=1),
               act("设定镜头位置", camera=g.pos([(6, 18)])),
               say(("Vanguard", "Sails from the south! The Saltmere squadron has come north to join us: a battleship and a submarine."))])
    camp_overrun(L, (2, 21), g)
    enemy_wave(L, "Down the coast road", 30, "坦克/坦克", [(1, 10), (1, 11)], g, 3,
               [("Marshal Voss", "The coast road runs both ways, Vanguard. My tanks are on it, and your camp is at the end of it.")])
    enemy_wave(L, "The harbour guard", 14, "巡洋舰/潜艇", [(26, 14), (24, 15)], g, 1,
               [("Engineer", "Two more ships out of Varn's harbour. Voss is emptying his docks.")])
    closing(L, "both battleships sunk",
            [cond("部队存在", legion="军团2", logic="=", unitNum=0, unit="战舰", position="所有位置")], [
        ("Vanguard", "The Anvil and the Hammer are both on the bottom. The lanes are ours."),
        ("Engineer", "And the prisoners from the camp at Teller can be brought out by sea. They are waiting for us.")])
    closing(L, "the coast castle taken", [no_castle("军团2")], [
        ("Vanguard", "The coast castle is ours. His ships have no harbour to run to."),
        ("Engineer", "And the prisoners from the camp at Teller can be brought out by sea. They are waiting for us.")])
    L.done()

    # ---------------------------------------------------------------- 52: The Camp at Teller
    k = cm.Canvas(28, 20, ".")
    k.blob("T", 4, 3, 2).blob("T", 4, 16, 2).blob("T", 11, 2, 2).blob("T", 11, 17, 2).blob("T", 22, 2, 1).blob("T", 23, 17, 1)
    k.rect(",", 0, 7, 6, 12)
    k.vline("C", 16, 6, 13).vline("C", 21, 6, 13).hline("C", 6, 16, 21).hline("C", 13, 16, 21).put(",", (16, 9), (16, 10))
    k.rect(",", 17, 7, 20, 12)
    k.vline("~", 8, 0, 19).put("w", (8, 0), (8, 19)).put("B", (8, 10)).put("s", (8, 5), (8, 15))
    k.hline("=", 10, 1, 15).hline("=", 4, 9, 26).hline("=", 16, 9, 26).vline("=", 24, 4, 16).vline("=", 13, 4, 16)
    k.put("M", (0, 0), (27, 0), (0, 19), (27, 19), (14, 8), (14, 12), (25, 10))
    g = k.grid()
    L = Level(52)
    camp = [(18, 9), (18, 10), (19, 10)]
    home = [(c, r) for c in (1, 2, 3) for r in (8, 9, 11, 12)]
    write(52, g, [
        (2, 10, CASTLE, "Friendly"), (4, 13, ARSENAL, "Friendly"), (5, 7, VILLAGE, "Friendly"),
        (25, 12, CASTLE, "Enemy"), (26, 7, ARSENAL, "Enemy"), (19, 8, VILLAGE, "Enemy"), (12, 13, VILLAGE, "None"),
        (20, 15, VILLAGE, "None"), (12, 7, VILLAGE, "None"),
        (3, 10, MEDIC, "Friendly"), (4, 9, VANGUARD, "Friendly"), (5, 10, TANK, "Friendly"), (5, 11, TANK, "Friendly"),
        (6, 9, INFANTRY, "Friendly"), (6, 12, INFANTRY, "Friendly"), (3, 12, ARTILLERY, "Friendly"), (1, 9, FLAK, "Friendly"),
        (4, 11, RECON, "Friendly"), (2, 12, ROCKET, "Friendly"),
        (17, 11, INFANTRY, "Enemy"), (20, 11, INFANTRY, "Enemy"), (15, 9, TANK, "Enemy"), (14, 4, INFANTRY, "Enemy"),
        (14, 16, INFANTRY, "Enemy"), (23, 10, TANK, "Enemy"), (24, 13, ARTILLERY, "Enemy"), (22, 5, AA, "Enemy"),
        (24, 8, M4, "Enemy"),
    ], "Friendly:5000,Enemy:4500", fog=True, arsenals="BuBing,PaoBing,ZhenChaChe,TanKe,FangKongChe,HuoJian")
    opening(L, lines(
        ("Field Medic", "Teller. Behind that rock wall are three hundred of our people, taken at the Iron Ford and on the lake."),
        ("Vanguard", "The camp has one gate, on the west side. Break in, and the prisoners will run to us."),
        ("Field Medic", "Then we bring every one of them back to our lines. I will not leave a single one behind in this snow."),
        ("Marshal Voss", "Prisoners are a fine thing to have when your enemy is soft-hearted. Come and fetch them.")),
        "Break into the camp at Teller and bring its prisoners back to your castle, or destroy 12 of Voss's units, "
        "within 44 rounds. Do not lose a prisoner or your castle.", 22)
    L.trigger("Mark the camp gate", [cond("任务目标结束", torf=1)],
              [act("设定强调位置", position=g.pos([(16, 9), (16, 10)]), markType="goal", markColor="red")])
    L.trigger("The camp gate broken", [cond("到达指定位置", legion="军团1", unit="任何部队",
                                            position=g.pos([(15, 9), (15, 10), (16, 9), (16, 10), (17, 9), (17, 10)]))],
              [act("生成部队", unit="步兵/步兵/步兵", position=g.pos(camp), legion="军团1", queueIdx=0),
               act("设定强调位置", position=g.pos(home), markType="goal", markColor="green"),
               say(("Field Medic", "The gate is open and they are coming out! Walk them home to the castle, and shoot anything that follows."))])
    L.trigger("Defeat: a prisoner lost", [cond("护送单位死亡", legion="军团1", torf=1)], [act("消灭军团", legion="军团1")])
    L.trigger("Prisoners on the road", [cond("护送单位存在", legion="军团1", torf=1), cond("回合开始", torf=1),
                                        cond("回合军团", legion="军团1"), cond("当前回合", round=21)],
              [say(("Field Medic", "The prisoners are on the road west, and every one of them still walking. Keep going."))])
    enemy_wave(L, "The camp guard", 10, "步兵/坦克/步兵", [(22, 8), (23, 11), (20, 14)], g, 1,
               [("Vanguard", "The camp guard is turning out of its barracks. Keep them off the road west.")])
    L.trigger("The ski troops", [cond("当前回合", round=13)],
              [act("生成部队", unit="步兵/步兵/坦克", position=g.pos([(2, 9), (3, 11), (1, 11)]), legion="军团1", queueIdx=1),
               say(("Field Medic", "Ski troops from Ostry have caught up with us: two squads and a tank."))])
    closing(L, "the prisoners home",
            [cond("救援", legion="军团1", unitNum=3, unit="任何部队", position=g.pos(home))], [
        ("Field Medic", "All three hundred are behind our lines, cold, thin and alive."),
        ("Vanguard", "One of them was a clerk in Varn. He says Voss has walled himself into the old city. The outer gates are next.")])
    closing(L, "the camp garrison broken", [cond("守卫", legion="军团1", unitNum=12)], [
        ("Field Medic", "The garrison has fled and the prisoners are free. Every one of them is on the road home."),
        ("Vanguard", "One of them was a clerk in Varn. He says Voss has walled himself into the old city. The outer gates are next.")])
    L.done()

    # ------------------------------------------------------------- 53: The Gates of Varn
    k = cm.Canvas(36, 26, ",")
    k.rect(".", 0, 0, 35, 3).rect(".", 0, 22, 35, 25).blob("T", 4, 3, 2).blob("T", 4, 22, 2).blob("T", 12, 2, 2)
    k.blob("T", 12, 23, 2).blob("T", 29, 3, 2).blob("T", 30, 22, 2).put("T", (9, 9), (9, 16), (14, 7), (14, 18))
    k.vline("C", 21, 4, 22).put("=", (21, 8), (21, 13), (21, 18)).put("M", (21, 4), (21, 22), (22, 4), (22, 22))
    k.vline("~", 7, 0, 25).put("w", (7, 0), (7, 25)).put("B", (7, 8), (7, 13), (7, 18)).put("s", (7, 4), (7, 22))
    k.hline("=", 13, 1, 34).hline("=", 8, 3, 30).hline("=", 18, 3, 30).vline("=", 17, 8, 18).vline("=", 27, 8, 18)
    k.vline("=", 3, 8, 18).put("M", (0, 0), (35, 0), (0, 25), (35, 25), (25, 10), (25, 16), (31, 11), (31, 15))
    g = k.grid()
    L = Level(53)
    field = (16, 11)
    gates = [(21, 8), (21, 13), (21, 18)]
    write(53, g, [
        (2, 13, CASTLE, "Friendly"), (4, 16, ARSENAL, "Friendly"), (4, 10, VILLAGE, "Friendly"),
        (field[0], field[1], AIRPORT, "Friendly"), (15, 15, VILLAGE, "Enemy"), (12, 5, VILLAGE, "None"), (12, 20, VILLAGE, "None"),
        (32, 13, CASTLE, "Enemy"), (30, 9, ARSENAL, "Enemy"), (29, 17, VILLAGE, "Enemy"), (25, 6, VILLAGE, "Enemy"),
        (25, 20, VILLAGE, "Enemy"),
        (3, 13, VANGUARD, "Friendly"), (3, 12, ENGINEER, "Friendly"), (5, 13, HEAVY, "Friendly"), (5, 12, TANK, "Friendly"),
        (5, 14, TANK, "Friendly"), (4, 12, INFANTRY, "Friendly"), (4, 14, INFANTRY, "Friendly"), (6, 11, INFANTRY, "Friendly"),
        (2, 11, ARTILLERY, "Friendly"), (2, 15, ROCKET, "Friendly"), (1, 12, MISSILE, "Friendly"), (6, 15, M4, "Friendly"),
        (1, 14, SPGUN, "Friendly"),
        (15, 12, INFANTRY, "Friendly"), (16, 10, INFANTRY, "Friendly"), (16, 14, TANK, "Enemy"), (19, 12, AA, "Enemy"),
        (23, 8, TANK, "Enemy"), (23, 18, TANK, "Enemy"), (24, 13, HEAVY, "Enemy"), (26, 12, ARTILLERY, "Enemy"),
        (28, 14, ROCKET, "Enemy"), (30, 12, FLAK, "Enemy"), (11, 9, INFANTRY, "Enemy"), (22, 13, INFANTRY, "Enemy"), (23, 14, TANK, "Enemy"),
    ], "Friendly:5000,Enemy:5000", arsenals="BuBing,PaoBing,ZhenChaChe,TanKe,FangKongChe,HuoJian,XieErMan",
        airports="ZhiShengJi,ZhanDouJi")
    opening(L, lines(
        ("Vanguard", "The outer wall of Varn. Three gates, and in front of them the Northgate airfield. Our scouts took it at dawn, two squads and nothing else."),
        ("Engineer", "Hold the airfield for twenty of our turns, and the air bridge from Karsk can land the whole reserve behind it."),
        ("Vanguard", "Or break the gates ourselves and take the gate castle. I would rather not wait."),
        ("Marshal Voss", "These walls were old when your nation was a village. Hold my airfield, then, and watch it burn around you.")),
        "Hold the Northgate airfield for 20 turns, or take the gate castle, within 48 rounds. Do not lose your castle or the airfield; "
        "Voss will send tanks round the end of the wall.", 24)
    L.trigger("Mark the airfield", [cond("任务目标结束", torf=1)],
              [act("设定强调位置", position=g.pos([field]), markType="goal", markColor="yellow")])
    L.trigger("Defeat: the airfield lost",
              [cond("部队存在", legion="军团1", logic="=", unitNum=0, unit="机场", position="所有位置")],
              [act("消灭军团", legion="军团1")])
    L.trigger("The air bridge", [cond("持续占领次数", legion="军团1", unitNum=5, unit="机场"),
                                 cond("占领建筑", legion="军团1", position=g.pos([field]))],
              [act("生成部队", unit="直升机/战斗机/步兵", position=g.pos([(15, 9), (17, 9), (14, 11)]), legion="军团1", queueIdx=1),
               say(("Vanguard", "The first of the air bridge is down: a helicopter, a fighter and a squad off the transport."))])
    enemy_wave(L, "The sally from the gates", 8, "坦克/坦克/步兵/步兵", [(23, 9), (23, 13), (23, 17), (24, 12)], g, 1,
               [("Vanguard", "The gates are open and they are coming out! Voss is sallying against the airfield.")])
    enemy_wave(L, "The wall guns", 14, "炮兵/火箭/坦克", [(24, 7), (24, 19), (26, 14)], g, 2,
               [("Engineer", "More guns brought up behind the wall. They have the airfield in range now.")])
    enemy_wave(L, "The riders round the wall", 34, "坦克/坦克", [(3, 23), (4, 23)], g, 3,
               [("Vanguard", "Tanks on the south road, behind us! Voss has sent riders round the end of the wall."),
                ("Marshal Voss", "You have stared at my gates long enough, Vanguard. My riders know the way round them.")])
    L.trigger("Through the gates", [cond("经过指定位置", legion="军团1", unit="任何部队", position=g.pos(gates))],
              [say(("Vanguard", "We are through the outer wall! The gate castle is straight ahead."))])
    closing(L, "the airfield held",
            [cond("持续占领次数", legion="军团1", unitNum=20, unit="机场"),
             cond("占领建筑", legion="军团1", position=g.pos([field]))], [
        ("Engineer", "Twenty turns, and the air bridge is landing the whole reserve on the Northgate field."),
        ("Vanguard", "Then the outer wall is ours. Tomorrow, the old city. Tomorrow, Voss.")])
    closing(L, "the gate castle taken", [no_castle("军团2")], [
        ("Vanguard", "The gate castle has fallen and the outer wall is ours."),
        ("Engineer", "The air bridge can land in daylight now. Tomorrow, the old city. Tomorrow, Voss.")])
    L.done()

    # ---------------------------------------------------------------------- 54: Varn
    k = cm.Canvas(40, 30, ",")
    k.rect(".", 28, 2, 39, 24)
    k.rect("~", 0, 27, 39, 29).rect("~", 31, 25, 39, 26).put("w", (0, 26), (1, 26), (12, 26), (13, 26), (30, 26), (30, 25))
    k.put("r", (6, 28), (16, 27), (26, 28), (35, 27), (21, 28))
    k.vline("~", 18, 0, 26).vline("~", 19, 0, 26).put("r", (18, 4), (19, 19)).put("w", (18, 0), (19, 0))
    k.hline("B", 9, 18, 19).hline("B", 16, 18, 19).hline("B", 23, 18, 19).hline("s", 12, 18, 19)
    k.vline("C", 27, 3, 22).hline("C", 3, 27, 38).hline("C", 22, 27, 30).put("=", (27, 8), (27, 14), (27, 20))
    k.blob("T", 4, 3, 3).blob("T", 11, 2, 2).blob("T", 5, 22, 2).blob("T", 13, 20, 2).blob("T", 23, 4, 2)
    k.blob("T", 23, 22, 1).put("T", (9, 12), (10, 13), (15, 9), (22, 12), (24, 17))
    k.hline("=", 16, 2, 17).hline("=", 16, 20, 26).vline("=", 24, 8, 20).hline("=", 8, 20, 26).hline("=", 20, 20, 26)
    k.hline("=", 9, 8, 17).vline("=", 8, 9, 23).hline("=", 23, 8, 17).vline("=", 3, 16, 24)
    k.hline("=", 14, 28, 34).hline("=", 8, 28, 33).hline("=", 20, 28, 33).vline("=", 33, 8, 20)
    k.put("M", (0, 0), (1, 0), (0, 1), (39, 0), (38, 0), (39, 1), (14, 14), (15, 14), (22, 15), (25, 11), (30, 11), (30, 17))
    g = k.grid()
    L = Level(54)
    write(54, g, [
        (3, 16, CASTLE, "Friendly"), (5, 19, ARSENAL, "Friendly"), (2, 12, AIRPORT, "Friendly"), (10, 25, DOCK, "Friendly"),
        (6, 9, VILLAGE, "Friendly"), (14, 17, VILLAGE, "Friendly"), (15, 6, VILLAGE, "None"), (22, 25, VILLAGE, "None"),
        (23, 9, VILLAGE, "None"), (22, 19, VILLAGE, "None"),
        (36, 14, CASTLE, "Enemy"), (32, 18, ARSENAL, "Enemy"), (32, 6, VILLAGE, "Enemy"),
        (30, 9, VILLAGE, "None"), (29, 19, VILLAGE, "None"), (35, 21, VILLAGE, "Enemy"), (36, 6, VILLAGE, "Enemy"),
        (34, 11, GEM, "Enemy"), (34, 17, GEM, "Enemy"), (37, 11, GEM, "Enemy"),
        (25, 6, VINES, "Enemy"), (25, 22, VINES, "Enemy"),
        (11, 16, VANGUARD, "Friendly"), (11, 15, ENGINEER, "Friendly"), (11, 17, QUARTERMASTER, "Friendly"), (10, 14, MEDIC, "Friendly"),
        (13, 16, HEAVY, "Friendly"), (13, 15, TANK, "Friendly"), (13, 17, TANK, "Friendly"), (14, 14, TANK, "Friendly"),
        (12, 13, INFANTRY, "Friendly"), (14, 16, INFANTRY, "Friendly"), (13, 19, INFANTRY, "Friendly"), (16, 12, INFANTRY, "Friendly"),
        (9, 17, ARTILLERY, "Friendly"), (9, 15, ROCKET, "Friendly"), (12, 17, SPGUN, "Friendly"), (11, 13, AA, "Friendly"),
        (8, 14, MISSILE, "Friendly"), (14, 18, M4, "Friendly"), (3, 12, FIGHTER, "Friendly"), (4, 12, BOMBER, "Friendly"),
        (3, 13, GUNSHIP, "Friendly"), (10, 17, INFANTRY, "Friendly"), (11, 12, INFANTRY, "Friendly"), (12, 14, INFANTRY, "Friendly"),
        (12, 18, TANK, "Friendly"),
        (20, 16, INFANTRY, "Enemy"), (20, 9, TANK, "Enemy"), (21, 23, INFANTRY, "Enemy"), (24, 14, INFANTRY, "Enemy"),
        (30, 13, INFANTRY, "Enemy"), (31, 15, INFANTRY, "Enemy"), (35, 14, HEAVY, "Enemy"), (35, 9, FLAK, "Enemy"),
        (25, 9, ROCKET, "Enemy"), (29, 14, TANK, "Enemy"), (26, 16, ARTILLERY, "Enemy"), (33, 14, ROCKET, "Enemy"),
        (30, 21, M4, "Enemy"), (17, 15, INFANTRY, "Enemy"), (17, 10, INFANTRY, "Enemy"),
        (35, 19, MISSILE, "Enemy"), (31, 8, AA, "Enemy"), (32, 7, FIGHTER, "Enemy"), (33, 5, BOMBER, "Enemy"),
        (28, 27, CRUISER, "Enemy"), (34, 26, SUB, "Enemy"), (24, 28, GUNBOAT, "Enemy"),
    ], "Friendly:8000,Enemy:3000", arsenals="BuBing,PaoBing,ZhenChaChe,YunShuChe,TanKe,FangKongChe,FangKongDaoDan,HuoJian,XieErMan",
        airports="YunShuJi,ZhiShengJi,ZhanDouJi,HongZhaJi", docks="YunShu,XunYangJian,QianTing,ZhanJian")
    opening(L, lines(
        ("Vanguard", "Varn. The capital, the citadel, and Marshal Voss behind three ward stones and a wall of cliffs."),
        ("Engineer", "The river has three bridges and a ford. The old city has three gates. I have charges for all of them."),
        ("Quartermaster", "Every gun, every shell and every ration we own is on this field. There is nothing left in the depots. It ends today, one way or the other."),
        ("Field Medic", "Then let it end with as few graves as we can manage. I will be right behind you."),
        ("Marshal Voss", "You have come a long way to die at my door. Varn has never fallen. Varn will not fall to a medic and a shopkeeper.")),
        "Take the citadel of Varn, or destroy Voss's army until he has no more than two units left, within 60 rounds, "
        "and end the war. "
        "Voss has marines at sea: do not let them reach your castle.", 30)
    L.trigger("Mark the citadel", [cond("任务目标结束", torf=1)],
              [act("设定强调位置", position=g.pos([(27, 8), (27, 14), (27, 20)]), markType="goal", markColor="red")])
    L.trigger("Over the river Varn", [cond("经过指定位置", legion="军团1", unit="任何部队",
                                            position=g.pos([(c, r) for c in (18, 19) for r in (9, 12, 16, 23)]))],
              [say(("Engineer", "We are over the river! The gates are ahead. Guns to the front, and keep the bridges open behind us."))])
    L.trigger("Through the gates", [cond("经过指定位置", legion="军团1", unit="任何部队",
                                         position=g.pos([(27, 8), (27, 14), (27, 20)]))],
              [say(("Vanguard", "We are inside the old city! Break the ward stones and the citadel is naked."),
                   ("Marshal Voss", "Inside my walls is not inside my citadel, Vanguard."))])
    # The fleet stands off the river mouth and sails in on the second turn, so the opening view holds the army.
    L.trigger("The fleet in the estuary", [cond("当前回合", round=3)],
              [act("生成部队", unit="战舰/巡洋舰/潜艇", position=g.pos([(10, 27), (13, 28), (8, 28)]), legion="军团1", queueIdx=3)])
    L.trigger("A ward stone broken", [cond("部队存在", legion="军团2", logic="<", unitNum=3, unit="防御宝石", position="所有位置")],
              [say(("Engineer", "One of the citadel's stones is dust! Their glow is failing."))])
    enemy_wave(L, "The capital guard", 10, "坦克/步兵/步兵/炮兵", [(24, 7), (25, 8), (26, 7), (23, 8)], g, 1,
               [("Vanguard", "The capital guard is marching out of the north quarter. Voss is throwing in his best."),
                ("Marshal Voss", "The guard has never retreated. Not once in a hundred years.")])
    camp_overrun(L, (3, 16), g)
    enemy_wave(L, "The landing at the estuary", 30, "坦克/坦克/步兵/步兵", [(3, 24), (4, 24), (2, 24), (5, 25)], g, 4,
               [("Marshal Voss", "While you stare at my walls, my marines are ashore behind you. March on their castle!")])
    L.trigger("The last reserve", [cond("当前回合", round=11)],
              [act("生成部队", unit="坦克/坦克/步兵/步兵/火箭", position=g.pos([(2, 18), (4, 20), (1, 17), (2, 20), (4, 21)]),
                   legion="军团1", queueIdx=1),
               act("设定镜头位置", camera=g.pos([(2, 18)])),
               say(("Quartermaster", "The last reserve has come up from Ostry: two tanks, two squads and a rocket battery. That is everything."))])
    enemy_wave(L, "The harbour fleet", 16, "战舰/巡洋舰", [(26, 27), (29, 28)], g, 2,
               [("Engineer", "A battleship out of the harbour! It will shell the southern bridge."),
                ("Vanguard", "Then our ships meet it. Everything else keeps moving.")])
    L.trigger("The Karsk squadron", [cond("当前回合", round=21)],
              [act("生成部队", unit="轰炸机/战斗机/直升机", position=g.pos([(2, 10), (3, 9), (1, 11)]), legion="军团1", queueIdx=2),
               say(("Quartermaster", "The squadron from Karsk is over us: a bomber, a fighter and a helicopter, the last fuel we have."))])
    enemy_wave(L, "Voss's bodyguard", 26, "坦克/坦克/步兵", [(29, 12), (29, 16), (28, 14)], g, 3,
               [("Marshal Voss", "My own guard, then. Out of the citadel, all of you. Drive them back over the river!")])
    army_lost(L)
    closing(L, "the garrison of Varn broken", [cond("军团部队数目", legion="军团1", logic="<=", forceTotal=4)], [
        ("Vanguard", "The garrison of Varn has thrown down its rifles. The citadel gates are opening."),
        ("Marshal Voss", "Enough. Enough. I will give you my sword, Vanguard, and my word that the north lays down its arms."),
        ("Engineer", "The guns have stopped. Listen. I have not heard the wind for three years."),
        ("Quartermaster", "I will open the granaries tonight. Voss's people are as hungry as ours, and the winter is not over."),
        ("Field Medic", "And I will see to the wounded, all of them, whichever coat they wore. The war is over. Let us go home."),
        ("Vanguard", "Home, then. From the valley to the sea, from the desert to Varn. We came a long way, together.")])
    closing(L, "Varn taken", [no_castle("军团2")], [
        ("Vanguard", "The citadel is ours. Our flag is on the tower of Varn."),
        ("Marshal Voss", "Enough. Enough. I will give you my sword, Vanguard, and my word that the north lays down its arms."),
        ("Engineer", "The guns have stopped. Listen. I have not heard the wind for three years."),
        ("Quartermaster", "I will open the granaries tonight. Voss's people are as hungry as ours, and the winter is not over."),
        ("Field Medic", "And I will see to the wounded, all of them, whichever coat they wore. The war is over. Let us go home."),
        ("Vanguard", "Home, then. From the valley to the sea, from the desert to Varn. We came a long way, together.")])
    L.done()
