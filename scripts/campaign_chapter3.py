"""Chapter three of the campaign, levels 22 onwards: the Pine Country. Written by make-campaign.py,
which passes in its trigger and dialogue helpers; the maps are drawn in campaign_maps' cells.

The story: Saltmere has fallen, and Commodore Hale has run inland up the river Arden to the
pine hills, where the foundries of Kestrel still cast his guns. The Quartermaster, who kept the
coast army fed and armed, takes the field with the Field Medic: the war turns from ships to
armour, forests and mountain roads.
"""
import campaign_maps as cm
import campaign_story

from campaign_ids import *  # noqa: F401,F403 (the unit and building ids)

# Who speaks: portrait and side of the dialogue panel.
SPEAKERS = {
    "Quartermaster": ("Hero1", "Left"),
    "Field Medic": ("Hero0", "Left"),
    "Commodore Hale": ("Hale", "Right"),
}


def add(ctx):
    """ctx: task, dialogue, Level, cond, act, maps (the maps folder)."""
    task, DIALOGUE, Level, cond, act = ctx["task"], ctx["dialogue"], ctx["Level"], ctx["cond"], ctx["act"]
    story = campaign_story.helpers(ctx, SPEAKERS, BUILDINGS)
    lines, say, write, opening, closing, army_lost, no_castle = story.lines, story.say, story.write, story.opening, story.closing, story.army_lost, story.no_castle
    enemy_wave, camp_overrun = story.enemy_wave, story.camp_overrun

    # --------------------------------------------------------------- 22: The Timber Road
    k = cm.Canvas(26, 18, ".")
    k.rect(",", 0, 0, 25, 2).hline("M", 0, 0, 25).put("M", (0, 1), (1, 1), (24, 1), (25, 1), (12, 1), (13, 1))
    k.blob("T", 6, 4, 2).blob("T", 8, 14, 2).blob("T", 18, 4, 2).blob("T", 19, 14, 2).blob("T", 13, 9, 1)
    k.rect(",", 0, 15, 25, 17).hline("M", 17, 0, 25).put("M", (0, 16), (25, 16), (24, 16))
    k.vline("~", 11, 3, 16).vline("~", 12, 6, 17).put("w", (11, 2), (12, 5), (11, 17))
    k.put("s", (11, 9), (12, 9)).put(".", (13, 9))
    k.hline("=", 6, 2, 10).hline("B", 6, 11, 12).hline("=", 6, 13, 23)
    k.hline("=", 12, 2, 10).hline("B", 12, 11, 12).hline("=", 12, 13, 23)
    k.vline("=", 2, 6, 12).vline("=", 23, 6, 12)
    k.put("M", (16, 9), (17, 9), (16, 10), (9, 8), (8, 9))
    g = k.grid()
    L = Level(22)
    write(22, g, [
        (1, 9, CASTLE, "Friendly"), (3, 13, ARSENAL, "Friendly"),
        (22, 9, CASTLE, "Enemy"), (21, 5, ARSENAL, "Enemy"),
        (6, 7, VILLAGE, "None"), (18, 11, VILLAGE, "None"), (5, 16, VILLAGE, "None"), (20, 2, VILLAGE, "None"),
        (2, 9, QUARTERMASTER, "Friendly"), (3, 9, ARMORED, "Friendly"), (3, 8, ARMORED, "Friendly"),
        (3, 10, INFANTRY, "Friendly"), (4, 9, INFANTRY, "Friendly"), (2, 11, TANK, "Friendly"),
        (2, 7, ARTILLERY, "Friendly"),
        (20, 9, INFANTRY, "Enemy"), (19, 7, INFANTRY, "Enemy"), (21, 10, HEAVY, "Enemy"), (23, 8, ARTILLERY, "Enemy"),
        (20, 12, RECON, "Enemy"),
    ], "Friendly:5000,Enemy:3000", arsenals="BuBing,PaoBing,ZhenChaChe,YunShuChe,TanKe")
    opening(L, lines(
        ("Field Medic", "Hale did not sail away. He went up the Arden, into the pine hills."),
        ("Quartermaster", "I know these hills. I bought timber here for every bridge on the coast. There is one road, and it runs through the woods."),
        ("Quartermaster", "My armoured cars are fast, but they hate the trees. Keep them on the road and let the infantry clear the forest."),
        ("Commodore Hale", "A shopkeeper leading soldiers. The pines will hide my guns, and your purse will not save you.")),
        "Push along the timber road and take Hale's castle, or destroy 8 of his units, within 40 rounds. Do not lose your castle.", 20)
    L.trigger("Across the Arden", [cond("经过指定位置", legion="军团1", unit="任何部队",
                                        position=g.pos([(11, 6), (12, 6), (11, 12), (12, 12), (11, 9), (12, 9)]))],
              [say(("Quartermaster", "We are over the river. Mind the heavy tank by their castle; it will not move fast, but it hits like a falling tree.")),
               act("设定强调位置", position=g.pos([(22, 9)]), markType="goal", markColor="red")])
    L.trigger("The supply column", [cond("当前回合", round=11)],
              [act("生成部队", unit="坦克/步兵/运输车", position=g.pos([(2, 10), (1, 11), (1, 8)]), legion="军团1", queueIdx=1),
               act("设定镜头位置", camera=g.pos([(2, 10)])),
               say(("Quartermaster", "My supply column has come up the road: a tank, fresh infantry and a truck of shells."))])
    L.trigger("Woodcutters with rifles", [cond("当前回合", round=14), cond("进攻单位生成次数", legion="军团2", unitNum=1, queueIdx=1)],
              [act("生成部队", unit="步兵/步兵", position=g.pos([(18, 15), (19, 16)]), legion="军团2", queueIdx=1)],
              friendly=0, enemy=1)
    L.trigger("Woodcutters sighted", [cond("进攻单位存在", legion="军团2", torf=1, queueIdx=1), cond("回合军团", legion="军团1")],
              [say(("Field Medic", "Riflemen in the southern woods! Hale has armed the woodcutters."))])
    closing(L, "the road cleared", [cond("守卫", legion="军团1", unitNum=8)], [
        ("Quartermaster", "The road is clear to the sawmills. Hale's rearguard has melted into the pines."),
        ("Field Medic", "Then we follow. Kestrel is three valleys further on, and his guns are cast there.")])
    closing(L, "Hale's castle taken", [no_castle("军团2")], [
        ("Quartermaster", "His forest fort is ours, and the timber road with it."),
        ("Field Medic", "Then we follow. Kestrel is three valleys further on, and his guns are cast there.")])
    L.done()

    # ------------------------------------------------------------ 23: The Kestrel Sawmill
    k = cm.Canvas(24, 16, ".")
    k.rect(",", 0, 0, 23, 1).put("M", (0, 0), (1, 0), (2, 0), (0, 1), (22, 0), (23, 0), (23, 1))
    k.rect("~", 0, 7, 23, 8).put("w", (0, 6), (23, 6), (0, 9), (23, 9))
    k.vline("B", 8, 7, 8).vline("s", 16, 7, 8)
    k.blob("T", 4, 3, 2).blob("T", 19, 3, 1).blob("T", 4, 12, 1).blob("T", 20, 12, 2).put("T", (13, 5), (11, 4))
    k.rect(",", 0, 14, 23, 15).put("M", (21, 15), (22, 15), (23, 15), (23, 14), (0, 15)).put("M", (6, 11), (18, 11))
    k.vline("=", 8, 2, 6).vline("=", 8, 9, 13).hline("=", 13, 8, 11).hline("=", 2, 8, 11)
    k.vline("=", 16, 2, 6).vline("=", 16, 9, 13).hline("=", 13, 13, 16).hline("=", 2, 13, 16)
    g = k.grid()
    L = Level(23)
    sawmill = (12, 6)
    write(23, g, [
        (12, 12, CASTLE, "Friendly"), (9, 12, ARSENAL, "Friendly"), (15, 9, DOCK, "Friendly"),
        (12, 1, CASTLE, "Enemy"), (15, 1, ARSENAL, "Enemy"), (5, 6, DOCK, "Enemy"),
        (sawmill[0], sawmill[1], VILLAGE, "Friendly"),
        (12, 11, QUARTERMASTER, "Friendly"), (12, 5, INFANTRY, "Friendly"), (11, 6, INFANTRY, "Friendly"), (13, 6, ARMORED, "Friendly"),
        (10, 11, ARMORED, "Friendly"), (14, 11, TANK, "Friendly"), (11, 11, SPGUN, "Friendly"),
        (13, 8, GUNBOAT, "Friendly"), (8, 11, INFANTRY, "Friendly"),
        (10, 7, GUNBOAT, "Enemy"), (17, 7, GUNBOAT, "Enemy"), (9, 1, INFANTRY, "Enemy"), (10, 2, INFANTRY, "Enemy"),
        (14, 2, TANK, "Enemy"), (13, 1, ARTILLERY, "Enemy"),
    ], "Friendly:5000,Enemy:3500", arsenals="BuBing,PaoBing,ZhenChaChe,TanKe,HuoJian", docks="YunShu,XunYangJian")
    opening(L, lines(
        ("Quartermaster", "The Kestrel sawmill cuts the gun carriages for Hale's foundries. Without it his cannon sit in the mud."),
        ("Field Medic", "It stands on the far bank, and his gunboats patrol the river in front of it."),
        ("Quartermaster", "Our scouts waded over at dawn and took it. Hold the sawmill for eight of our turns and the carpenters will wreck every carriage in the yard."),
        ("Field Medic", "The bridge to the west and the ford to the east are the only ways across. Keep them open, or the scouts are on their own."),
        ("Commodore Hale", "My gunboats have sunk bigger boats than yours, and on rougher water.")),
        "Hold the sawmill on the north bank for 8 turns within 40 rounds. If Hale holds it for 4 turns, or your castle falls, the battle is lost.", 20)
    L.trigger("Mark the sawmill", [cond("任务目标结束", torf=1)],
              [act("设定强调位置", position=g.pos([sawmill]), markType="goal", markColor="yellow")])
    L.trigger("Raftsmen", [cond("回合开始", torf=1), cond("回合军团", legion="军团2"), cond("当前回合", round=10)],
              [act("生成部队", unit="步兵/步兵/炮兵", position=g.pos([(20, 2), (21, 3), (20, 1)]), legion="军团2",
                   queueIdx=1), act("设定镜头位置", camera=g.pos([(20, 2)]))], friendly=0, enemy=1)
    L.trigger("Raftsmen sighted", [cond("进攻单位存在", legion="军团2", torf=1, queueIdx=1), cond("回合军团", legion="军团1")],
              [say(("Field Medic", "Men coming down the eastern track with a gun. Hale has sent for the raftsmen."))])
    L.trigger("Halfway there", [cond("持续占领次数", legion="军团1", unitNum=4, unit="村庄")],
              [say(("Quartermaster", "Four turns, and the carpenters are halfway through the yard. Keep Hale off them.")),
               act("改变胜利条件", changeDescription="Four turns held. Keep the sawmill for 4 more turns.")])
    L.trigger("The barges", [cond("当前回合", round=15)],
              [act("生成部队", unit="坦克/火箭", position=g.pos([(13, 12), (11, 12)]), legion="军团1", queueIdx=1),
               say(("Quartermaster", "The barges from Saltmere have come in: a tank and a rocket battery by the castle."))])
    army_lost(L)
    L.trigger("Defeat: the sawmill lost", [cond("持续占领次数", legion="军团2", unitNum=4, unit="村庄")],
              [act("消灭军团", legion="军团1")])
    closing(L, "the sawmill held", [cond("持续占领次数", legion="军团1", unitNum=8, unit="村庄")], [
        ("Quartermaster", "Eight turns, and the carpenters have taken every carriage apart. Hale's new guns will have nothing to sit on."),
        ("Field Medic", "He will not forgive us for it. The foundry road climbs from here into the mountains.")])
    L.done()

    # ----------------------------------------------------------------- 24: The Hollow Gap
    k = cm.Canvas(22, 14, ",")
    k.rect("M", 8, 0, 14, 4).rect("M", 8, 10, 14, 13).put("C", (10, 1), (11, 2), (12, 11), (10, 12), (13, 4), (9, 10))
    k.put(",", (8, 4), (14, 10), (8, 10)).put("T", (10, 5), (12, 9), (13, 5), (9, 9))
    k.blob("T", 3, 2, 1).blob("T", 4, 11, 2).blob("T", 18, 11, 1).put("T", (17, 2), (18, 3))
    k.vline("~", 17, 0, 13).put("w", (17, 0), (17, 13)).put("s", (17, 3), (17, 10))
    k.hline("=", 7, 2, 16).hline("B", 7, 17, 17).hline("=", 7, 18, 21).vline("=", 5, 4, 7).hline("=", 4, 2, 5)
    k.put(".", *[(c, r) for c in range(0, 8) for r in (5, 6, 8, 9)])
    g = k.grid()
    L = Level(24)
    breach = [(c, r) for c in (4, 5) for r in (6, 7, 8)]
    write(24, g, [
        (2, 7, CASTLE, "Friendly"), (2, 4, ARSENAL, "Friendly"), (7, 11, VILLAGE, "Friendly"),
        (20, 4, CASTLE, "Enemy"), (20, 10, ARSENAL, "Enemy"), (19, 7, VILLAGE, "None"),
        (3, 7, MEDIC, "Friendly"), (8, 7, HEAVY, "Friendly"), (7, 6, INFANTRY, "Friendly"), (7, 8, INFANTRY, "Friendly"),
        (5, 8, SPGUN, "Friendly"), (5, 6, AA, "Friendly"), (4, 7, ARTILLERY, "Friendly"), (6, 7, TANK, "Friendly"),
        (16, 7, TANK, "Enemy"), (15, 6, INFANTRY, "Enemy"), (15, 8, INFANTRY, "Enemy"),
        (18, 8, ARTILLERY, "Enemy"), (18, 6, GUNSHIP, "Enemy"), (19, 3, SCOUT, "Enemy"),
    ], "Friendly:6000,Enemy:3000", fog=True, arsenals="BuBing,GaoShePao,TanKe,FangKongChe,FangKongDaoDan,XieErMan")
    opening(L, lines(
        ("Field Medic", "Hale's main column is coming over the mountains, and the Hollow Gap is the only way through."),
        ("Quartermaster", "I have sent the wagons back to the coast for shells. Until they return, this gap is all that stands between him and our depots."),
        ("Field Medic", "Then we hold it. Twelve turns, and the Quartermaster's column will be here with everything we need."),
        ("Commodore Hale", "Twelve turns? My heavy tanks will be drinking from your wells in six.")),
        "Hold the Hollow Gap for 12 turns, until round 25. If an enemy unit reaches the road behind your line, or your castle falls, the battle is lost.", 20)
    L.trigger("Mark the road behind the line", [cond("任务目标结束", torf=1)],
              [act("设定强调位置", position=g.pos(breach), markType="goal", markColor="red")])
    L.trigger("Hale's column", [cond("回合开始", torf=1), cond("回合军团", legion="军团2"),
                                cond("进攻单位生成次数", legion="军团2", unitNum=8, queueIdx=1),
                                cond("部队存在", legion="军团2", logic="<", unitNum=9, unit="任何部队", position="所有位置")],
              [act("生成部队", unit="坦克/步兵", position=g.pos([(20, 7), (20, 8)]), legion="军团2", queueIdx=1)],
              ttype="重复启动", friendly=0, enemy=1)
    L.trigger("The column sighted", [cond("进攻单位存在", legion="军团2", torf=1, queueIdx=1), cond("回合军团", legion="军团1")],
              [say(("Quartermaster", "More of them over the bridge. He is feeding the whole column into the gap."))])
    L.trigger("Bombers over the ridge", [cond("回合开始", torf=1), cond("回合军团", legion="军团2"), cond("当前回合", round=12)],
              [act("生成部队", unit="轰炸机", position=g.pos([(20, 2)]), legion="军团2", queueIdx=2),
               act("设定镜头位置", camera=g.pos([(20, 2)]))], friendly=0, enemy=1)
    L.trigger("Bombers sighted", [cond("进攻单位存在", legion="军团2", torf=1, queueIdx=2), cond("回合军团", legion="军团1")],
              [say(("Field Medic", "A bomber over the ridge! Keep the anti-air gun close to the heavy tank."))])
    L.trigger("Halfway", [cond("当前回合", round=13)],
              [act("生成部队", unit="步兵/防空导弹", position=g.pos([(1, 6), (1, 8)]), legion="军团1", queueIdx=1),
               act("改变胜利条件", changeDescription="Halfway there. Hold the gap until round 25."),
               say(("Quartermaster", "Six turns gone. A few riflemen and a missile battery have come up from the depot: put them in the line."))])
    L.trigger("Defeat: the gap broken", [cond("到达指定位置", legion="军团2", unit="任何部队", position=g.pos(breach))],
              [act("消灭军团", legion="军团1")])
    army_lost(L)
    closing(L, "the gap held", [cond("当前回合", round=25)], [
        ("Quartermaster", "Dust on the west road: the wagons! Shells, fuel, and two days of bread."),
        ("Field Medic", "And Hale's column is falling back over the mountains. The Hollow Gap held."),
        ("Commodore Hale", "Hold your gap, then. Kestrel's foundries have been casting while you dug in.")])
    L.done()

    # ------------------------------------------------------------------- 25: Lake Morrow
    k = cm.Canvas(24, 16, ",")
    k.blob("~", 11, 8, 5).rect("~", 6, 5, 17, 11).blob("~", 16, 6, 3).blob("~", 7, 10, 2)
    k.put("w", (5, 8), (18, 9), (11, 2), (12, 14)).put("r", (10, 7), (13, 9))
    k.rect("M", 0, 0, 3, 1).put("M", (0, 2), (22, 14), (23, 14), (23, 15), (21, 15), (22, 15), (23, 13))
    k.blob("T", 2, 5, 1).blob("T", 21, 11, 1).blob("T", 20, 2, 1).blob("T", 4, 14, 1).put("T", (11, 8), (12, 8))
    k.hline("=", 13, 1, 8).vline("=", 1, 8, 13).hline("=", 2, 14, 22).vline("=", 22, 2, 8)
    g = k.grid()
    L = Level(25)
    write(25, g, [
        (2, 12, CASTLE, "Friendly"), (4, 10, DOCK, "Friendly"), (2, 9, ARSENAL, "Friendly"),
        (21, 4, CASTLE, "Enemy"), (19, 4, DOCK, "Enemy"), (21, 7, ARSENAL, "Enemy"),
        (14, 14, VILLAGE, "None"), (9, 2, VILLAGE, "None"),
        (3, 12, QUARTERMASTER, "Friendly"), (6, 10, DESTROYER, "Friendly"), (7, 8, GUNBOAT, "Friendly"),
        (8, 11, GUNBOAT, "Friendly"), (3, 11, INFANTRY, "Friendly"), (4, 12, AA, "Friendly"),
        (19, 5, BOAT, "Enemy"), (19, 6, BOAT, "Enemy"), (15, 7, GUNBOAT, "Enemy"), (16, 5, CRUISER, "Enemy"),
        (20, 5, INFANTRY, "Enemy"), (22, 5, ARTILLERY, "Enemy"),
    ], "Friendly:4000,Enemy:3000", arsenals="BuBing,PaoBing,FangKongChe", docks="XunYangJian,QianTing")
    opening(L, lines(
        ("Quartermaster", "Lake Morrow. Hale's foundry guns cross it on two ferries, a battery at a time."),
        ("Field Medic", "Sink both ferries and every gun he casts at Kestrel stays on the wrong shore."),
        ("Quartermaster", "I have bought him a surprise: a destroyer, carried up from Saltmere in pieces and put together on the beach."),
        ("Commodore Hale", "A destroyer on a lake. You have been reading my old books, Quartermaster.")),
        "Sink both of Hale's ferries, or take his castle, within 36 rounds. Do not lose your castle.", 18)
    L.trigger("Hale's cruiser turns", [cond("部队失去", legion="军团2", unit="运输船")],
              [say(("Commodore Hale", "One ferry gone. Cruiser, put yourself between them and the other!"))], friendly=0, enemy=1)
    L.trigger("A ship of ours lost", [cond("部队失去", legion="军团1", unit="任何部队"), cond("回合军团", legion="军团2")],
              [say(("Field Medic", "We have lost a ship. Keep the destroyer out of the cruiser's reach."))])
    L.trigger("A submarine from the depot", [cond("当前回合", round=9)],
              [act("生成部队", unit="潜艇", position=g.pos([(6, 11)]), legion="军团1", queueIdx=1),
               act("设定镜头位置", camera=g.pos([(6, 11)])),
               say(("Quartermaster", "And a second surprise: a submarine, fresh off the wagons. Send it after the ferries."))])
    closing(L, "the ferries sunk",
            [cond("部队存在", legion="军团2", logic="=", unitNum=0, unit="运输船", position="所有位置")], [
        ("Quartermaster", "Both ferries are on the bottom of the lake, and their guns with them."),
        ("Field Medic", "Kestrel is cut off from its own army. Now we go up to the foundries.")])
    closing(L, "Hale's castle taken", [no_castle("军团2")], [
        ("Quartermaster", "His lakeside fort is ours. The ferries have nowhere left to land."),
        ("Field Medic", "Kestrel is cut off from its own army. Now we go up to the foundries.")])
    L.done()

    # -------------------------------------------------------------- 26: Pinecrest Airstrip
    k = cm.Canvas(24, 14, ",")
    k.rect("C", 10, 0, 13, 13).put("M", (10, 3), (11, 3), (12, 3), (13, 3), (10, 10), (11, 10), (12, 10), (13, 10))
    k.put("M", (9, 0), (9, 1), (14, 12), (14, 13), (9, 6), (14, 7)).put("T", (11, 6), (12, 7))
    k.blob("T", 6, 2, 1).blob("T", 7, 11, 1).blob("T", 17, 2, 1).blob("T", 17, 12, 1).rect(".", 0, 6, 8, 8)
    k.rect(".", 15, 6, 23, 8).hline("=", 7, 1, 8).hline("=", 7, 15, 22).put("M", (0, 0), (23, 13), (23, 0), (0, 13))
    g = k.grid()
    L = Level(26)
    write(26, g, [
        (2, 7, CASTLE, "Friendly"), (3, 10, AIRPORT, "Friendly"), (3, 4, ARSENAL, "Friendly"),
        (21, 7, CASTLE, "Enemy"), (19, 4, AIRPORT, "Enemy"), (19, 10, ARSENAL, "Enemy"),
        (5, 12, VILLAGE, "None"), (19, 0, VILLAGE, "None"),
        (2, 6, MEDIC, "Friendly"), (4, 10, AIRLIFT, "Friendly"), (4, 8, GUNSHIP, "Friendly"), (5, 6, SCOUT, "Friendly"),
        (4, 5, FIGHTER, "Friendly"), (3, 8, INFANTRY, "Friendly"), (5, 8, INFANTRY, "Friendly"), (2, 9, MISSILE, "Friendly"),
        (18, 6, HELI, "Enemy"), (18, 8, GUNSHIP, "Enemy"), (19, 7, FIGHTER, "Enemy"), (20, 6, AA, "Enemy"),
        (20, 8, INFANTRY, "Enemy"), (17, 5, FLAK, "Enemy"),
    ], "Friendly:6000,Enemy:5000", airports="YunShuJi,ZhiShengJi,ZhanDouJi",
        arsenals="BuBing,PaoBing,ZhenChaChe,YunShuChe,GaoShePao,TanKe,FangKongChe,FangKongDaoDan,HuoJian,XieErMan")
    opening(L, lines(
        ("Field Medic", "Kestrel's foundries sit behind the Pinecrest ridge. Nothing on tracks can climb those cliffs."),
        ("Quartermaster", "Then we fly. I have a transport plane, a gunship and a scout, and fuel for all of them."),
        ("Field Medic", "Hale's airstrip is on the far side. Take it, or shoot down his squadron, and the sky over Kestrel is ours."),
        ("Commodore Hale", "Come over the ridge, then. My guns have been looking up all week.")),
        "Take Hale's airstrip beyond the ridge, or destroy 6 of his units, within 40 rounds. Do not lose your airfield, and do not let Hale's men reach your castle.", 20)
    L.trigger("Mark the airstrip", [cond("任务目标结束", torf=1)],
              [act("设定强调位置", position=g.pos([(19, 4)]), markType="goal", markColor="red")])
    L.trigger("Over the ridge", [cond("经过指定位置", legion="军团1", unit="任何部队",
                                      position=g.pos([(c, r) for c in (11, 12) for r in range(0, 14)]))],
              [say(("Quartermaster", "We are over the ridge! Land the riflemen by the airstrip while the gunship covers them."))])
    L.trigger("Hale scrambles", [cond("回合开始", torf=1), cond("回合军团", legion="军团2"), cond("当前回合", round=8)],
              [act("生成部队", unit="战斗机/直升机", position=g.pos([(20, 3), (21, 4)]), legion="军团2", queueIdx=1)],
              friendly=0, enemy=1)
    L.trigger("Hale's fighters sighted", [cond("进攻单位存在", legion="军团2", torf=1, queueIdx=1), cond("回合军团", legion="军团1")],
              [say(("Field Medic", "More fighters off his strip! Keep the missiles by our hangars."))])
    L.trigger("The depot's pilots", [cond("当前回合", round=11)],
              [act("生成部队", unit="战斗机/步兵", position=g.pos([(4, 11), (2, 11)]), legion="军团1", queueIdx=1),
               say(("Quartermaster", "Two more crews have come up from the depot: a fighter and a squad of riflemen."))])
    L.trigger("Defeat: our airfield lost",
              [cond("部队存在", legion="军团1", logic="=", unitNum=0, unit="机场", position="所有位置")],
              [act("消灭军团", legion="军团1")])
    enemy_wave(L, "Down the south gully", 16, "步兵/步兵", [(0, 12), (1, 13)], g, 2, [
        ("Field Medic", "Riflemen in the south woods, behind our hangars! They have come down the gully off the ridge."),
        ("Quartermaster", "They are after the castle. Missiles will not stop riflemen: send something that will.")])
    camp_overrun(L, (2, 7), g)
    closing(L, "the airstrip taken",
            [cond("部队存在", legion="军团2", logic="=", unitNum=0, unit="机场", position="所有位置")], [
        ("Quartermaster", "The airstrip is ours. His planes have nowhere to land this side of Kestrel."),
        ("Field Medic", "And from up here I can see the foundry chimneys. We are close.")])
    closing(L, "Hale's squadron destroyed", [cond("守卫", legion="军团1", unitNum=6)], [
        ("Quartermaster", "That was the last of his pilots. The sky over the ridge is ours."),
        ("Field Medic", "And from up here I can see the foundry chimneys. We are close.")])
    L.done()

    # --------------------------------------------------------------- 27: The Foundry Road
    k = cm.Canvas(28, 16, ".")
    k.rect(",", 0, 0, 27, 1).rect(",", 0, 14, 27, 15).put("M", (0, 0), (1, 0), (26, 15), (27, 15), (27, 14), (0, 15))
    k.vline("~", 13, 0, 15).vline("~", 14, 0, 15).put("w", (12, 0), (15, 15))
    k.hline("B", 4, 13, 14).hline("B", 11, 13, 14).hline("s", 8, 13, 14)
    k.blob("T", 5, 3, 2).blob("T", 8, 12, 1).blob("T", 20, 4, 1).blob("T", 18, 12, 2).put("T", (11, 8), (16, 7))
    k.put("M", (10, 5), (10, 6), (17, 9), (17, 10), (22, 7), (23, 7), (22, 9))
    k.hline("=", 4, 2, 12).hline("=", 4, 15, 24).hline("=", 11, 2, 12).hline("=", 11, 15, 24)
    k.vline("=", 2, 4, 11).vline("=", 24, 4, 11)
    g = k.grid()
    L = Level(27)
    write(27, g, [
        (1, 8, CASTLE, "Friendly"), (3, 13, ARSENAL, "Friendly"),
        (25, 8, CASTLE, "Enemy"), (23, 12, ARSENAL, "Enemy"),
        (21, 2, VILLAGE, "Enemy"), (23, 5, VILLAGE, "Enemy"), (20, 10, VILLAGE, "None"), (7, 8, VILLAGE, "None"),
        (2, 8, QUARTERMASTER, "Friendly"), (3, 8, HEAVY, "Friendly"), (3, 6, TANK, "Friendly"), (3, 10, TANK, "Friendly"),
        (1, 6, SPGUN, "Friendly"), (4, 4, ARMORED, "Friendly"), (4, 11, INFANTRY, "Friendly"), (5, 7, INFANTRY, "Friendly"),
        (1, 10, ROCKET, "Friendly"),
        (18, 4, TANK, "Enemy"), (19, 11, TANK, "Enemy"), (21, 7, TANK, "Enemy"), (24, 9, TANK, "Enemy"),
        (17, 6, INFANTRY, "Enemy"), (16, 11, INFANTRY, "Enemy"), (23, 8, ARTILLERY, "Enemy"), (24, 6, AA, "Enemy"),
        (22, 11, M4, "Enemy"),
    ], "Friendly:4000,Enemy:3000", fog=True, arsenals="BuBing,PaoBing,ZhenChaChe,FangKongChe,HuoJian")
    opening(L, lines(
        ("Field Medic", "The foundry road. Every tank Hale has left came down it this month, still warm from the moulds."),
        ("Quartermaster", "Four of them are waiting along the river. The foundries cannot make more: I bought up every ton of their iron ore last winter."),
        ("Field Medic", "Then destroy those four tanks and Kestrel has nothing left to fight with."),
        ("Commodore Hale", "You bought the ore, Quartermaster. I still have the men who cast it.")),
        "Destroy all of Hale's tanks, or take his castle, within 44 rounds. Watch the woods behind you: do not let Hale's men reach your castle.", 22)
    L.trigger("First tank destroyed", [cond("部队失去", legion="军团2", unit="坦克")],
              [say(("Quartermaster", "One tank burning by the river. Three to go."))], friendly=0, enemy=1)
    L.trigger("Foundry workers", [cond("回合开始", torf=1), cond("回合军团", legion="军团2"), cond("当前回合", round=10)],
              [act("生成部队", unit="步兵/步兵/炮兵", position=g.pos([(22, 2), (23, 3), (22, 13)]), legion="军团2", queueIdx=1)],
              friendly=0, enemy=1)
    L.trigger("Foundry workers sighted", [cond("进攻单位存在", legion="军团2", torf=1, queueIdx=1), cond("回合军团", legion="军团1")],
              [say(("Field Medic", "Men in leather aprons with rifles. Hale has turned out the foundry hands."))])
    L.trigger("The rear guard comes up", [cond("当前回合", round=15)],
              [act("生成部队", unit="坦克/步兵", position=g.pos([(2, 7), (2, 9)]), legion="军团1", queueIdx=1),
               say(("Quartermaster", "Our rear guard has caught up: one more tank and a squad of riflemen on the west road."))])
    enemy_wave(L, "The tank in the sheds", 8, "坦克/步兵/步兵", [(7, 0), (8, 0), (9, 0)], g, 2, [
        ("Commodore Hale", "One I kept back in the casting sheds, Quartermaster, with men to ride on it. Did you think I would show you all my iron at once?"),
        ("Field Medic", "A tank and riflemen on the north track, behind us! They are making for our castle.")])
    camp_overrun(L, (1, 8), g)
    closing(L, "Hale's tanks destroyed",
            [cond("部队存在", legion="军团2", logic="=", unitNum=0, unit="坦克", position="所有位置")], [
        ("Quartermaster", "That was the last of them. Hale's armour is scrap on the foundry road."),
        ("Field Medic", "Kestrel lies open. Tomorrow we see what else he keeps behind its walls.")])
    closing(L, "Hale's castle taken", [no_castle("军团2")], [
        ("Quartermaster", "His road fort is ours, and the foundry road with it."),
        ("Field Medic", "Kestrel lies open. Tomorrow we see what else he keeps behind its walls.")])
    L.done()

    # ----------------------------------------------------------------- 28: Kestrel Town
    k = cm.Canvas(26, 18, ",")
    k.rect(".", 14, 3, 23, 14).put("M", (0, 0), (1, 0), (0, 1), (25, 0), (24, 0), (25, 1), (0, 17), (25, 17), (24, 17))
    k.blob("T", 3, 3, 2).blob("T", 4, 14, 2).blob("T", 10, 1, 1).blob("T", 10, 16, 1).put("T", (8, 8), (8, 9))
    k.vline("~", 12, 0, 17).put("w", (12, 0), (12, 17)).put("B", (12, 5), (12, 12)).put("s", (12, 9))
    k.hline("=", 5, 2, 24).hline("=", 12, 2, 24).vline("=", 18, 5, 12).vline("=", 2, 5, 12)
    k.put("C", (23, 3), (23, 4), (23, 13), (23, 14)).put("M", (15, 8), (16, 9), (21, 8), (20, 9))
    g = k.grid()
    L = Level(28)
    foundries = [(16, 4), (20, 11), (22, 6)]
    write(28, g, [
        (1, 8, CASTLE, "Friendly"), (3, 10, ARSENAL, "Friendly"), (6, 6, VILLAGE, "None"),
        (24, 9, CASTLE, "Enemy"), (22, 10, ARSENAL, "Enemy"), (19, 7, AIRPORT, "Enemy"),
        (16, 4, VILLAGE, "Enemy"), (20, 11, VILLAGE, "Enemy"), (22, 6, VILLAGE, "Enemy"),
        (2, 8, QUARTERMASTER, "Friendly"), (3, 7, MEDIC, "Friendly"), (4, 8, HEAVY, "Friendly"), (3, 9, TANK, "Friendly"),
        (4, 6, INFANTRY, "Friendly"), (4, 10, INFANTRY, "Friendly"), (2, 6, SPGUN, "Friendly"), (5, 8, ARMORED, "Friendly"),
        (1, 10, MISSILE, "Friendly"), (2, 11, ARTILLERY, "Friendly"),
        (23, 9, VANGUARD, "Enemy"), (17, 6, TANK, "Enemy"), (19, 10, HEAVY, "Enemy"), (16, 11, INFANTRY, "Enemy"),
        (17, 4, INFANTRY, "Enemy"), (21, 7, SPGUN, "Enemy"), (20, 6, GUNSHIP, "Enemy"), (22, 8, AA, "Enemy"),
    ], "Friendly:5000,Enemy:4000", fog=True, arsenals="BuBing,PaoBing,FangKongChe,HuoJian",
        airports="ZhiShengJi")
    opening(L, lines(
        ("Field Medic", "Kestrel at last. Chimneys, walls, and Hale himself on the ramparts."),
        ("Quartermaster", "The three foundries are the town's heart. Raise our flag over all of them and his guns are ours to melt down."),
        ("Field Medic", "Or break his garrison in the field. Either way, this is where the hills end."),
        ("Commodore Hale", "I came ashore to build guns, not to hide behind them. Come and take my foundries.")),
        "Capture all three foundries of Kestrel, or destroy 10 of Hale's units, within 44 rounds. Do not lose your castle.", 22)
    L.trigger("Mark the foundries", [cond("任务目标结束", torf=1)],
              [act("设定强调位置", position=g.pos(foundries), markType="goal", markColor="yellow")])
    L.trigger("Into the town", [cond("经过指定位置", legion="军团1", unit="任何部队", position=g.pos([(12, 5), (12, 12), (12, 9)]))],
              [say(("Quartermaster", "We are over the river and in the streets. Infantry to the foundry gates!"))])
    L.trigger("The town guard", [cond("回合开始", torf=1), cond("回合军团", legion="军团2"),
                                 cond("进攻单位生成次数", legion="军团2", unitNum=6, queueIdx=1),
                                 cond("部队存在", legion="军团2", logic="<", unitNum=6, unit="任何部队", position="所有位置")],
              [act("生成部队", unit="步兵/坦克", position=g.pos([(22, 13), (21, 13)]), legion="军团2", queueIdx=1)],
              ttype="重复启动", friendly=0, enemy=1)
    L.trigger("The town guard sighted", [cond("进攻单位存在", legion="军团2", torf=1, queueIdx=1), cond("回合军团", legion="军团1")],
              [say(("Field Medic", "The town guard is coming out of the south gate. Hale is throwing in everyone he has."))])
    L.trigger("A foundry falls", [cond("占领建筑", legion="军团1", position=g.pos([(16, 4)]))],
              [say(("Commodore Hale", "The north foundry? Then they will pay for every brick of the others."))], friendly=0, enemy=1)
    closing(L, "the foundries taken", [cond("占领建筑", legion="军团1", position=g.pos(foundries))], [
        ("Quartermaster", "All three foundries fly our flag. The furnaces are going cold."),
        ("Field Medic", "Hale has fled over the high pass with a handful of men. Without Kestrel he is a commodore with no guns."),
        ("Quartermaster", "Then we follow him over the pass. But first, let the people of Kestrel eat.")])
    closing(L, "Hale's garrison broken", [cond("守卫", legion="军团1", unitNum=10)], [
        ("Quartermaster", "His garrison has thrown down its rifles. Kestrel is ours."),
        ("Field Medic", "Hale has fled over the high pass with a handful of men. Without Kestrel he is a commodore with no guns."),
        ("Quartermaster", "Then we follow him over the pass. But first, let the people of Kestrel eat.")])
    L.done()

    # ------------------------------------------------------------------ 29: The High Pass
    k = cm.Canvas(26, 16, ",")
    k.rect("M", 7, 0, 18, 4).rect("M", 7, 11, 18, 15).put("C", (9, 2), (10, 3), (13, 1), (16, 3), (11, 12), (14, 13), (17, 12))
    k.rect("M", 11, 5, 13, 5).rect("M", 9, 10, 10, 10).put("T", (8, 6), (15, 9), (16, 9), (17, 6))
    k.blob("T", 3, 2, 2).blob("T", 3, 13, 2).blob("T", 22, 2, 1).blob("T", 23, 13, 1)
    k.hline("=", 8, 1, 6).vline("=", 6, 6, 8).hline("=", 6, 6, 12).vline("=", 12, 6, 9).hline("=", 9, 12, 19)
    k.vline("=", 19, 7, 9).hline("=", 7, 19, 24).put("s", (14, 7), (15, 7))
    g = k.grid()
    L = Level(29)
    write(29, g, [
        (1, 8, CASTLE, "Friendly"), (1, 11, ARSENAL, "Friendly"),
        (24, 10, CASTLE, "Enemy"), (21, 13, ARSENAL, "Enemy"), (20, 3, VILLAGE, "None"), (6, 13, VILLAGE, "None"),
        (2, 8, QUARTERMASTER, "Friendly"), (3, 8, ARMORED, "Friendly"), (4, 7, INFANTRY, "Friendly"),
        (3, 10, INFANTRY, "Friendly"), (2, 6, TANK, "Friendly"), (5, 8, SPGUN, "Friendly"), (3, 6, AA, "Friendly"),
        (16, 6, INFANTRY, "Enemy"), (20, 5, INFANTRY, "Enemy"), (21, 7, M4, "Enemy"), (23, 8, ROCKET, "Enemy"),
        (23, 9, VANGUARD, "Enemy"), (22, 11, GUNSHIP, "Enemy"),
    ], "Friendly:4000,Enemy:3000", fog=True, arsenals="BuBing,PaoBing,ZhenChaChe,YunShuChe,TanKe,FangKongChe")
    opening(L, lines(
        ("Quartermaster", "Hale has run for the high pass with what is left of Kestrel's garrison."),
        ("Field Medic", "If he gets over the summit he can hold the old fortress at the head of the valley all winter."),
        ("Quartermaster", "The road winds between the rocks and the fog is down. Armour on the road, riflemen on the slopes, and catch him before the top."),
        ("Commodore Hale", "Every rock on this pass has a rifle behind it. Climb, if you must.")),
        "Destroy 7 of Hale's units on the high pass, or take his castle beyond it, within 48 rounds. Do not lose your castle.", 24)
    L.trigger("Ambush at the ford", [cond("当前回合", round=8), cond("进攻单位生成次数", legion="军团2", unitNum=1, queueIdx=1)],
              [act("生成部队", unit="步兵/步兵", position=g.pos([(16, 10), (13, 10)]), legion="军团2", queueIdx=1)],
              friendly=0, enemy=1)
    L.trigger("Ambush sighted", [cond("进攻单位存在", legion="军团2", torf=1, queueIdx=1), cond("回合军团", legion="军团1")],
              [say(("Field Medic", "Riflemen coming down off the rocks by the ford! Turn the armour on them."))])
    L.trigger("At the summit", [cond("经过指定位置", legion="军团1", unit="任何部队",
                                     position=g.pos([(19, 7), (19, 8), (19, 9)]))],
              [say(("Quartermaster", "We are over the summit! His castle is just below us; push on."))])
    closing(L, "the pass garrison destroyed", [cond("守卫", legion="军团1", unitNum=7)], [
        ("Field Medic", "The pass garrison is finished. Hale got over the summit with a dozen men and no guns."),
        ("Quartermaster", "Then the old fortress is all he has left. We will be at its gates before the snow.")])
    closing(L, "Hale's castle taken", [no_castle("军团2")], [
        ("Quartermaster", "His castle on the pass is ours. Hale got away over the summit with a dozen men and no guns."),
        ("Field Medic", "Then the old fortress is all he has left. We will be at its gates before the snow.")])
    L.done()

    # ------------------------------------------------------------- 30: The Millrace Bridge
    k = cm.Canvas(28, 18, ",")
    k.put("M", (0, 0), (1, 0), (0, 1), (26, 0), (27, 0), (27, 1), (0, 17), (1, 17), (0, 16), (26, 17), (27, 17), (27, 16))
    k.vline("~", 13, 0, 17).vline("~", 14, 0, 17).put("w", (13, 0), (14, 17), (13, 9), (14, 8))
    k.hline("B", 5, 13, 14).hline("s", 13, 13, 14).put("s", (12, 14), (15, 12), (15, 14))
    k.blob("T", 4, 4, 1).blob("T", 4, 15, 1).blob("T", 9, 16, 1).put("T", (10, 2), (11, 2), (11, 3))
    k.blob("T", 19, 2, 1).blob("T", 24, 5, 1).blob("T", 18, 15, 2).put("T", (21, 7), (22, 8))
    k.put("M", (10, 7), (10, 8), (11, 11), (16, 7), (16, 8), (17, 8), (19, 12), (20, 12), (25, 13), (26, 13))
    k.hline("=", 9, 3, 8).vline("=", 8, 5, 13).hline("=", 5, 8, 12).hline("=", 5, 15, 20).vline("=", 20, 5, 10)
    k.hline("=", 10, 20, 24).hline("=", 13, 8, 12).hline("=", 13, 16, 22).vline("=", 22, 10, 13)
    g = k.grid()
    L = Level(30)
    mill = (17, 3)
    # The hands come out when our troops reach the mill, or are over the bridge below it.
    hideout = [(c, r) for c in range(15, 21) for r in range(1, 8) if g.at(c, r) not in "~wB"]
    home = [(c, r) for c in (10, 11, 12) for r in (4, 5, 6)]
    write(30, g, [
        (2, 9, CASTLE, "Friendly"), (3, 12, ARSENAL, "Friendly"), (5, 6, VILLAGE, "None"), (6, 16, VILLAGE, "None"),
        (25, 10, CASTLE, "Enemy"), (24, 14, ARSENAL, "Enemy"), (22, 6, VILLAGE, "Enemy"),
        (mill[0], mill[1], VILLAGE, "None"), (18, 11, VILLAGE, "None"),
        (3, 9, QUARTERMASTER, "Friendly"), (3, 8, MEDIC, "Friendly"), (4, 10, TRUCK, "Friendly"),
        (5, 9, INFANTRY, "Friendly"), (5, 8, INFANTRY, "Friendly"), (6, 10, INFANTRY, "Friendly"),
        (4, 7, TANK, "Friendly"), (6, 9, ARMORED, "Friendly"), (2, 11, ARTILLERY, "Friendly"), (2, 7, AA, "Friendly"),
        (16, 5, INFANTRY, "Enemy"), (16, 13, INFANTRY, "Enemy"), (19, 8, HEAVY, "Enemy"), (20, 7, ROCKET, "Enemy"),
        (21, 9, SPGUN, "Enemy"), (22, 12, TANK, "Enemy"), (24, 11, INFANTRY, "Enemy"),
    ], "Friendly:5000,Enemy:4000", fog=True, arsenals="BuBing,PaoBing,ZhenChaChe,YunShuChe,TanKe,FangKongChe")
    opening(L, lines(
        ("Field Medic", "The upper Arden. Past the pass the river runs fast and cold, and there is one bridge: the Millrace."),
        ("Quartermaster", "Word came down in the night. Three foundry hands have run from Hale's Great Works in the newest tank off his line, and hidden it in the old mill on his bank."),
        ("Field Medic", "They know the Works: the gates, the furnaces, where he keeps the powder. Hale will want them, and his tank, back before we do."),
        ("Quartermaster", "Get a unit to the mill and they will drive out to us. Then bring the tank over the bridge to our bank, and them with it."),
        ("Commodore Hale", "Runaways. My hounds are already on their scent, and the river is high.")),
        "Bring the hands' tank from the old mill to the marked bank, or destroy 10 of Hale's units, "
        "within 40 rounds. Keep the tank alive, and Hale's riflemen off your castle.", 20)
    # The goal is marked once only: the markers of an earlier mark can be gone by the time a
    # second one replaces them.
    L.trigger("Mark our bank", [cond("任务目标结束", torf=1)],
              [act("设定强调位置", position=g.pos(home), markType="goal", markColor="green")])
    L.trigger("The foundry hands come out", [cond("到达指定位置", legion="军团1", unit="任何部队", position=g.pos(hideout))],
              [act("生成部队", unit="M4谢尔曼", position=g.pos([(15, 3)]), legion="军团1", queueIdx=0),
               act("改变胜利条件", changeDescription="Bring the foundry hands' tank back over the river to the marked bank. Do not lose it."),
               say(("Field Medic", "There they are: a medium tank coming up out of the mill race, three men in aprons clinging to the turret."),
                   ("Quartermaster", "Drive it back over the bridge to our bank. Hale's men will not let it go quietly."))])
    # The tank lost also leaves the rescue group and counts toward its number, so the loss is
    # tested before the rescue.
    L.trigger("Defeat: the hands' tank lost", [cond("护送单位死亡", legion="军团1", torf=1)], [act("消灭军团", legion="军团1")])
    L.trigger("Hale's hounds", [cond("回合开始", torf=1), cond("回合军团", legion="军团2"), cond("当前回合", round=12)],
              [act("生成部队", unit="步兵/侦察车/步兵", position=g.pos([(22, 2), (23, 3), (21, 1)]), legion="军团2", queueIdx=1)],
              friendly=0, enemy=1)
    L.trigger("Hounds sighted", [cond("进攻单位存在", legion="军团2", torf=1, queueIdx=1), cond("回合军团", legion="军团1")],
              [say(("Field Medic", "Riders on the north track, and a car with them. Those are Hale's hounds."))])
    L.trigger("The rafts come down", [cond("当前回合", round=11)],
              [act("生成部队", unit="坦克/步兵", position=g.pos([(3, 10), (2, 8)]), legion="军团1", queueIdx=1),
               act("设定镜头位置", camera=g.pos([(3, 10)])),
               say(("Quartermaster", "The rafts have come down from the pass with a tank and a squad of riflemen. Send them to the bridge."))])
    L.trigger("The tank on the far bank", [cond("护送单位存在", legion="军团1", torf=1), cond("回合开始", torf=1),
                                            cond("回合军团", legion="军团1"), cond("当前回合", round=21)],
              [say(("Quartermaster", "Half the time gone. Keep the bridge open and get that tank over it."))])
    enemy_wave(L, "Over the upper ford", 20, "步兵/步兵", [(1, 1), (2, 0)], g, 2, [
        ("Field Medic", "Riflemen in the north woods, on our side of the river! Some of the hounds have waded over above the mill."),
        ("Quartermaster", "They are making for the castle. Turn somebody round and keep them off it.")])
    camp_overrun(L, (2, 9), g, unit="步兵")
    army_lost(L)
    closing(L, "the foundry hands brought over",
            [cond("救援", legion="军团1", unitNum=1, unit="任何部队", position=g.pos(home))], [
        ("Field Medic", "The tank is over the river, and the three hands with it. Cold, hungry, and talking already."),
        ("Quartermaster", "They say Hale has one road to the Great Works, and it runs under the old fortress of Greywatch."),
        ("Field Medic", "Then Greywatch is next. Whoever holds it holds the valley.")])
    closing(L, "Hale's bridge guard broken", [cond("守卫", legion="军团1", unitNum=10)], [
        ("Quartermaster", "His bridge guard is finished. The foundry hands drove their tank over to us of their own accord."),
        ("Field Medic", "They say Hale has one road to the Great Works, and it runs under the old fortress of Greywatch."),
        ("Quartermaster", "Then Greywatch is next. Whoever holds it holds the valley.")])
    L.done()

    # -------------------------------------------------------------------- 31: Greywatch
    k = cm.Canvas(26, 20, "M")
    k.rect(",", 6, 0, 10, 4).rect(",", 14, 8, 25, 12).rect(".", 18, 3, 25, 16).rect(",", 3, 15, 9, 19)
    k.rect("C", 3, 5, 13, 14).rect(".", 4, 6, 12, 13).put(".", (8, 5), (13, 10), (6, 14))
    k.put("C", (15, 3), (16, 4), (16, 3), (12, 17), (13, 18), (20, 18), (21, 19), (2, 2), (1, 3), (24, 0), (25, 1))
    k.blob("T", 6, 2, 1).blob("T", 4, 18, 1).blob("T", 19, 15, 1).put("T", (5, 11), (5, 12), (11, 6), (15, 11), (19, 4))
    k.put("M", (16, 9), (19, 12), (23, 6), (24, 13))
    k.vline("=", 8, 0, 10).hline("=", 10, 6, 24).vline("=", 6, 10, 19)
    g = k.grid()
    L = Level(31)
    write(31, g, [
        (8, 10, CASTLE, "Friendly"), (11, 7, ARSENAL, "Friendly"), (5, 7, AIRPORT, "Friendly"), (11, 12, VILLAGE, "Friendly"),
        (9, 2, VILLAGE, "None"), (4, 16, VILLAGE, "None"),
        (23, 10, CASTLE, "Enemy"), (22, 14, ARSENAL, "Enemy"), (22, 5, AIRPORT, "Enemy"), (24, 3, VILLAGE, "Enemy"),
        (7, 9, QUARTERMASTER, "Friendly"), (9, 9, MEDIC, "Friendly"), (12, 10, HEAVY, "Friendly"), (8, 6, INFANTRY, "Friendly"),
        (6, 13, INFANTRY, "Friendly"), (10, 11, SPGUN, "Friendly"), (7, 11, ROCKET, "Friendly"), (9, 12, MISSILE, "Friendly"),
        (5, 8, FIGHTER, "Friendly"), (11, 9, AA, "Friendly"), (10, 9, TANK, "Friendly"),
        (17, 10, TANK, "Enemy"), (16, 8, INFANTRY, "Enemy"), (16, 11, INFANTRY, "Enemy"), (19, 9, ARTILLERY, "Enemy"),
        (20, 11, ROCKET, "Enemy"), (20, 10, HEAVY, "Enemy"), (21, 6, BOMBER, "Enemy"),
        (7, 1, INFANTRY, "Enemy"), (5, 18, INFANTRY, "Enemy"), (7, 17, TANK, "Enemy"),
    ], "Friendly:5000,Enemy:5000", fog=True, arsenals="BuBing,PaoBing,TanKe,FangKongChe,FangKongDaoDan,HuoJian",
        airports="ZhiShengJi,ZhanDouJi,HongZhaJi")
    opening(L, lines(
        ("Quartermaster", "Greywatch. Hale's rear guard left it without a shot, and now I know why."),
        ("Field Medic", "The foundry hands say every gun the Great Works cast this month is coming down the valleys to take it back."),
        ("Quartermaster", "The snow is on the peaks. Hold these walls for fourteen turns, until it fills the valleys, and Hale's army winters outside them."),
        ("Field Medic", "Three gates: north, east and south. Watch all of them, and keep the fighter over the castle."),
        ("Commodore Hale", "An old trap, Quartermaster. I built nothing at Greywatch; I only waited for someone to stand in it.")),
        "Hold the fortress of Greywatch for 14 turns, until round 29. Do not let Hale's riflemen reach your castle, and do not lose your whole army.", 18)
    L.trigger("Mark the gates", [cond("任务目标结束", torf=1)],
              [act("设定强调位置", position=g.pos([(8, 5), (13, 10), (6, 14)]), markType="goal", markColor="red")])
    L.trigger("The east column", [cond("回合开始", torf=1), cond("回合军团", legion="军团2"),
                                  cond("进攻单位生成次数", legion="军团2", unitNum=9, queueIdx=1),
                                  cond("部队存在", legion="军团2", logic="<", unitNum=9, unit="任何部队", position="所有位置")],
              [act("生成部队", unit="坦克/步兵/炮兵", position=g.pos([(21, 9), (21, 11), (22, 10)]), legion="军团2", queueIdx=1)],
              ttype="重复启动", friendly=0, enemy=1)
    L.trigger("The east column sighted", [cond("进攻单位存在", legion="军团2", torf=1, queueIdx=1), cond("回合军团", legion="军团1")],
              [say(("Field Medic", "More guns down the east valley, still black from the moulds. He is emptying the Great Works at us."))])
    L.trigger("Over the north ridge", [cond("回合开始", torf=1), cond("回合军团", legion="军团2"), cond("当前回合", round=8)],
              [act("生成部队", unit="步兵/步兵/坦克", position=g.pos([(7, 1), (9, 1), (8, 1)]), legion="军团2", queueIdx=2)],
              friendly=0, enemy=1)
    L.trigger("North ridge sighted", [cond("进攻单位存在", legion="军团2", torf=1, queueIdx=2), cond("回合军团", legion="军团1")],
              [say(("Quartermaster", "Riflemen and a tank in the north valley! They came over the ridge in the night."))])
    L.trigger("Bombers over the walls", [cond("回合开始", torf=1), cond("回合军团", legion="军团2"), cond("当前回合", round=12)],
              [act("生成部队", unit="轰炸机/直升机", position=g.pos([(21, 4), (20, 3)]), legion="军团2", queueIdx=3),
               act("设定镜头位置", camera=g.pos([(21, 4)]))], friendly=0, enemy=1)
    L.trigger("Bombers sighted", [cond("进攻单位存在", legion="军团2", torf=1, queueIdx=3), cond("回合军团", legion="军团1")],
              [say(("Field Medic", "Bombers over the east wall! Missiles by the castle, and the fighter up."))])
    L.trigger("Halfway", [cond("当前回合", round=15)],
              [act("改变胜利条件", changeDescription="Seven turns held. Hold Greywatch until round 29."),
               say(("Quartermaster", "Seven turns. The snow line has come down as far as the north gate."))])
    L.trigger("Round the south", [cond("回合开始", torf=1), cond("回合军团", legion="军团2"), cond("当前回合", round=16)],
              [act("生成部队", unit="坦克/步兵/火箭", position=g.pos([(5, 18), (7, 18), (6, 19)]), legion="军团2", queueIdx=4)],
              friendly=0, enemy=1)
    L.trigger("South valley sighted", [cond("进攻单位存在", legion="军团2", torf=1, queueIdx=4), cond("回合军团", legion="军团1")],
              [say(("Field Medic", "Tracks in the south valley. He has sent his rockets round behind us."))])
    L.trigger("The goat path", [cond("当前回合", round=13)],
              [act("生成部队", unit="步兵/防空导弹/坦克", position=g.pos([(6, 8), (7, 7), (9, 8)]), legion="军团1", queueIdx=1),
               act("设定镜头位置", camera=g.pos([(7, 8)])),
               say(("Quartermaster", "The foundry hands have brought a relief column up the old goat path: riflemen, a missile battery and a tank."))])
    enemy_wave(L, "The second climb", 16, "步兵/步兵", [(7, 1), (9, 1)], g, 5, [
        ("Quartermaster", "Two more squads on the north ridge, roped together in the snow. Keep them out of the north gate!")])
    camp_overrun(L, (8, 10), g, unit="步兵")
    army_lost(L)
    closing(L, "Greywatch held", [cond("当前回合", round=29)], [
        ("Quartermaster", "Snow. It has been falling for an hour, and the valleys are white to the brim."),
        ("Field Medic", "Hale's army is going back to the Great Works before the road closes behind it. Greywatch held."),
        ("Commodore Hale", "Keep your old stones. My furnaces are warm, and I have one more ship to show you.")])
    L.done()

    # ---------------------------------------------------------- 32: The Kestrel Great Works
    k = cm.Canvas(32, 22, ",")
    k.rect("M", 0, 0, 9, 1).rect("M", 19, 0, 31, 2).rect("M", 0, 20, 12, 21).rect("M", 24, 19, 31, 21)
    k.put("C", (26, 0), (27, 1), (28, 0), (3, 21), (4, 20), (29, 20), (30, 21), (0, 2), (31, 3))
    k.rect("~", 10, 0, 18, 5).blob("~", 14, 5, 2).put("w", (10, 0), (18, 0), (10, 5), (17, 0)).put("r", (13, 2))
    k.vline("~", 14, 6, 21).put("w", (14, 21))
    k.rect("C", 19, 7, 27, 16).rect(".", 20, 8, 26, 15).put(".", (19, 11), (27, 10))
    k.blob("T", 6, 8, 1).blob("T", 9, 16, 1).blob("T", 21, 18, 1).blob("T", 29, 13, 1).blob("T", 5, 3, 1)
    k.put("T", (17, 9), (17, 14), (11, 14), (12, 8), (30, 11), (20, 4), (21, 4))
    k.put("M", (11, 10), (16, 9), (16, 10), (17, 16), (12, 16), (7, 14), (29, 5), (30, 9), (16, 4), (12, 17))
    k.hline("=", 12, 3, 13).hline("=", 12, 15, 24).vline("=", 9, 5, 12).vline("=", 4, 12, 18)
    k.hline("=", 18, 4, 13).hline("=", 18, 15, 23).vline("=", 23, 16, 18)
    k.put("B", (14, 12), (14, 18)).put("s", (14, 15))
    g = k.grid()
    L = Level(32)
    citadel = (24, 12)
    gates = [(18, 11), (18, 12), (18, 13), (19, 11), (19, 12), (20, 11), (20, 12), (22, 17), (23, 17), (24, 17), (23, 16), (23, 15)]
    write(32, g, [
        (2, 12, CASTLE, "Friendly"), (3, 15, ARSENAL, "Friendly"), (3, 8, AIRPORT, "Friendly"), (9, 4, DOCK, "Friendly"),
        (7, 5, VILLAGE, "None"), (8, 19, VILLAGE, "None"), (12, 13, VILLAGE, "None"),
        (citadel[0], citadel[1], CASTLE, "Enemy"), (25, 9, ARSENAL, "Enemy"), (29, 7, AIRPORT, "Enemy"), (18, 6, DOCK, "Enemy"),
        (17, 8, VILLAGE, "Enemy"), (18, 17, VILLAGE, "Enemy"), (21, 9, VILLAGE, "Enemy"), (22, 14, VILLAGE, "Enemy"),
        (30, 16, VILLAGE, "Enemy"),
        (3, 12, QUARTERMASTER, "Friendly"), (2, 11, MEDIC, "Friendly"), (5, 12, HEAVY, "Friendly"), (5, 11, TANK, "Friendly"),
        (5, 13, TANK, "Friendly"), (6, 12, M4, "Friendly"), (6, 11, INFANTRY, "Friendly"), (6, 13, INFANTRY, "Friendly"),
        (4, 10, INFANTRY, "Friendly"), (5, 15, ARMORED, "Friendly"), (2, 13, SPGUN, "Friendly"), (3, 14, ROCKET, "Friendly"),
        (4, 11, AA, "Friendly"), (2, 9, MISSILE, "Friendly"), (4, 8, GUNSHIP, "Friendly"),
        (20, 12, HEAVY, "Enemy"), (21, 11, M4, "Enemy"), (25, 13, ROCKET, "Enemy"),
        (23, 10, FLAK, "Enemy"), (25, 11, MISSILE, "Enemy"), (22, 13, ARTILLERY, "Enemy"),
        (17, 12, M4, "Enemy"), (17, 18, TANK, "Enemy"), (15, 10, INFANTRY, "Enemy"), (15, 16, INFANTRY, "Enemy"),
        (18, 14, SPGUN, "Enemy"), (19, 4, RECON, "Enemy"),
        (17, 4, BATTLESHIP, "Enemy"), (16, 1, GUNBOAT, "Enemy"), (29, 8, FIGHTER, "Enemy"),
    ], "Friendly:6000,Enemy:8000", arsenals="BuBing,PaoBing,ZhenChaChe,YunShuChe,TanKe,FangKongChe,HuoJian,XieErMan",
        airports="YunShuJi,ZhiShengJi,ZhanDouJi,HongZhaJi", docks="XunYangJian,QianTing")
    opening(L, lines(
        ("Quartermaster", "The Great Works of Kestrel. Every gun Hale ever fired was cast behind those walls."),
        ("Field Medic", "The foundry hands drew us the plan: casting sheds on this side of the Arden, the citadel and its furnaces beyond, and the Mere to the north."),
        ("Quartermaster", "And on the Mere, his last ship. He had a battleship hauled up the river in pieces, like our destroyer, and put together in the yard."),
        ("Field Medic", "Take the citadel, or bring down Hale himself, and the Pine Country is ours. He must not get away again."),
        ("Commodore Hale", "You have chased me from the sea to the snow, Quartermaster. Here I have walls, furnaces and a flagship. Come and take them.")),
        "Storm the Great Works: take Hale's citadel or bring Hale down within 54 rounds. Hale has men on the shores of the Mere: do not let them reach your castle.", 27)
    L.trigger("Mark the citadel", [cond("任务目标结束", torf=1)],
              [act("设定强调位置", position=g.pos([citadel]), markType="goal", markColor="red")])
    # The flotilla rounds the point into the Mere on the second turn, so the opening view holds the army.
    L.trigger("The flotilla on the Mere", [cond("当前回合", round=3)],
              [act("生成部队", unit="巡洋舰/潜艇", position=g.pos([(11, 2), (10, 2)]), legion="军团1", queueIdx=4)])
    L.trigger("Over the Arden", [cond("到达指定位置", legion="军团1", unit="任何部队",
                                      position=g.pos([(15, r) for r in range(8, 22)]))],
              [say(("Quartermaster", "We are over the Arden and among the casting sheds. Take them, and his furnaces have nothing to pour into."))])
    L.trigger("The furnaces pour", [cond("回合开始", torf=1), cond("回合军团", legion="军团2"),
                                    cond("进攻单位生成次数", legion="军团2", unitNum=6, queueIdx=1),
                                    cond("部队存在", legion="军团2", logic="=", unitNum=1, unit="村庄", position=g.pos([(21, 9)])),
                                    cond("部队存在", legion="军团2", logic="<", unitNum=12, unit="任何部队", position="所有位置")],
              [act("生成部队", unit="坦克/步兵", position=g.pos([(22, 9), (21, 13)]), legion="军团2", queueIdx=1)],
              ttype="重复启动", friendly=0, enemy=1)
    L.trigger("New guns sighted", [cond("进攻单位存在", legion="军团2", torf=1, queueIdx=1), cond("回合军团", legion="军团1")],
              [say(("Field Medic", "Fresh tanks rolling out of the gun foundry. As long as it burns, he can make more. Take the foundry inside the walls!"))])
    L.trigger("The townsfolk of Kestrel", [cond("当前回合", round=9)],
              [act("生成部队", unit="步兵/步兵/坦克", position=g.pos([(2, 14), (3, 16), (4, 13)]), legion="军团1", queueIdx=1),
               act("设定镜头位置", camera=g.pos([(3, 14)])),
               say(("Quartermaster", "The men of Kestrel town have come up the valley: two squads of riflemen and a tank they built themselves."))])
    L.trigger("The sheds taken", [cond("占领建筑", legion="军团1", position=g.pos([(17, 8), (18, 17)]))],
              [say(("Commodore Hale", "The sheds are only sheds. The furnaces are in here with me."))], friendly=0, enemy=1)
    L.trigger("The flagship sunk", [cond("部队失去", legion="军团2", unit="战舰")],
              [say(("Quartermaster", "His battleship is on the bottom of the Mere! That was the last ship of Hale's fleet."))],
              friendly=0, enemy=1)
    L.trigger("The air wing", [cond("当前回合", round=17)],
              [act("生成部队", unit="轰炸机/战斗机", position=g.pos([(3, 7), (2, 8)]), legion="军团1", queueIdx=2),
               say(("Field Medic", "Our pilots from Pinecrest are overhead: a bomber and a fighter. Put the bomber on the citadel gate."))])
    # Hale comes out once: when our army reaches his gates, or at last on his own, to break a siege.
    L.trigger("At the gates", [cond("到达指定位置", legion="军团1", unit="任何部队", position=g.pos(gates)),
                               cond("进攻单位生成次数", legion="军团2", unitNum=1, queueIdx=3)],
              [act("生成部队", unit="Hero3/M4谢尔曼/M4谢尔曼/步兵", position=g.pos([(24, 11), (24, 10), (25, 12), (23, 12)]),
                   legion="军团2", queueIdx=3),
               act("设定镜头位置", camera=g.pos([citadel])),
               say(("Commodore Hale", "So you are in my yard. Then I will meet you in it myself. Guard, to me!"),
                   ("Quartermaster", "Hale has come out of the keep with his own guard. Break them and bring him down, and the war in the hills is over."))])
    L.trigger("Hale's sortie", [cond("回合开始", torf=1), cond("回合军团", legion="军团2"), cond("当前回合", round=36),
                                cond("进攻单位生成次数", legion="军团2", unitNum=1, queueIdx=3)],
              [act("生成部队", unit="Hero3/M4谢尔曼/M4谢尔曼/步兵", position=g.pos([(20, 12), (21, 11), (21, 13), (20, 11)]),
                   legion="军团2", queueIdx=3),
               act("设定镜头位置", camera=g.pos([(20, 12)])),
               say(("Commodore Hale", "Enough of waiting behind walls. Open the gate: I will drive them into the Arden myself!"),
                   ("Field Medic", "Hale is riding out of the west gate with his guard. Bring him down and this is over."))],
              friendly=0, enemy=1)
    L.trigger("The Greywatch garrison", [cond("当前回合", round=25)],
              [act("生成部队", unit="坦克/步兵/步兵", position=g.pos([(4, 12), (4, 14), (5, 16)]), legion="军团1", queueIdx=3),
               act("改变胜利条件", changeDescription="Half the time is gone. Take Hale's citadel or bring Hale down by round 54."),
               say(("Quartermaster", "The Greywatch garrison has come down the valley now the snow has stopped: two tanks, a rocket battery and riflemen. Throw them at the gates."))])
    enemy_wave(L, "Round the Mere", 36, "坦克/坦克/步兵/步兵", [(0, 3), (1, 3), (0, 4), (1, 4)], g, 5, [
        ("Commodore Hale", "Did you think I kept every gun inside these walls? My yard crews know the shore of the Mere better than you."),
        ("Field Medic", "Tanks and riflemen on the north road, behind us! They have come round the Mere for our castle.")])
    camp_overrun(L, (2, 12), g)
    army_lost(L)
    tail = [
        ("Commodore Hale", "You have beaten a commodore, Quartermaster, not the war. Every gun I cast here went south to Marshal Voss."),
        ("Field Medic", "Voss. Over the Red Waste, at Sable Rock. Then that is where the war goes next."),
        ("Quartermaster", "Send for the Engineer and the Vanguard. The Pine Country is ours; the desert is next.")]
    closing(L, "Hale's citadel taken", [no_castle("军团2")], [
        ("Quartermaster", "The citadel is ours, and Hale with it. He was in the casting hall, with a pistol he never fired.")] + tail)
    closing(L, "Hale brought down", [cond("部队失去", legion="军团2", unit="任何英雄")], [
        ("Quartermaster", "Hale's guard is broken, and the Commodore is sitting in the mud of his own yard. He is our prisoner.")] + tail)
    L.done()
