"""Chapter four of the campaign, levels 33 onwards: the Red Waste. Written by make-campaign.py,
which passes in its trigger and dialogue helpers; the maps are drawn in campaign_maps' cells.

The story: Hale, taken at the end of the Pine Country, names his master, Marshal Voss, who
holds the desert south from the citadel of Sable Rock. The Vanguard, who led the storming of
Hale's last fort, takes the field with the Engineer: oases and wells, gem mines and vine
terraces, dry riverbeds and a long war in the air against Voss's air general, Colonel Mirren.
"""
import campaign_maps as cm
import campaign_story

from campaign_ids import *  # noqa: F401,F403 (the unit and building ids)

FIRST_LEVEL = 33

# Who speaks: portrait and side of the dialogue panel.
SPEAKERS = {
    "Vanguard": ("Hero3", "Left"),
    "Engineer": ("Hero2", "Left"),
    "Marshal Voss": ("Voss", "Right"),
    "Colonel Mirren": ("Mirren", "Right"),
}


def add(ctx):
    """ctx: task, dialogue, Level, cond, act, maps (the maps folder)."""
    task, DIALOGUE, Level, cond, act = ctx["task"], ctx["dialogue"], ctx["Level"], ctx["cond"], ctx["act"]
    story = campaign_story.helpers(ctx, SPEAKERS, BUILDINGS)
    lines, say, write, opening, closing, army_lost, no_castle = story.lines, story.say, story.write, story.opening, story.closing, story.army_lost, story.no_castle
    enemy_wave, camp_overrun = story.enemy_wave, story.camp_overrun
    # The level list is indexed by level number; levels before this chapter that are not written
    # yet keep an empty slot (no triggers), as the game itself pads the list when loading.
    while len(task["Trigger"]) < FIRST_LEVEL - 1:
        task["Trigger"].append({"level": str(len(task["Trigger"]) + 1), "trigger": ""})








    # ------------------------------------------------------------ 33: The Edge of the Waste
    k = cm.Canvas(26, 18, "d")
    k.rect(",", 0, 0, 4, 17).rect(".", 5, 0, 6, 17).put("T", (1, 1), (2, 1), (1, 15), (2, 16), (3, 16))
    k.blob("D", 10, 3, 2).blob("D", 11, 14, 2).blob("D", 19, 8, 1).put("D", (15, 5), (16, 5), (15, 12))
    k.put("M", (24, 0), (25, 0), (25, 1), (24, 17), (25, 17), (25, 16))
    k.blob("~", 16, 14, 1).put("T", (14, 14), (18, 14), (16, 12), (17, 16), (15, 16)).put(",", (14, 13), (18, 13))
    k.hline(":", 8, 2, 23).vline(":", 13, 8, 14).hline(":", 14, 13, 14)
    k.put("s", (8, 7), (8, 8), (8, 9), (8, 10), (9, 6), (9, 11), (9, 5), (7, 11))  # the dry wash
    g = k.grid()
    L = Level(33)
    write(33, g, [
        (2, 8, CASTLE, "Friendly"), (3, 11, ARSENAL, "Friendly"), (4, 4, VILLAGE, "Friendly"),
        (23, 8, CASTLE, "Enemy"), (21, 11, ARSENAL, "Enemy"), (14, 13, VILLAGE, "None"),
        (18, 13, VILLAGE, "None"), (17, 3, VILLAGE, "None"),
        (3, 8, VANGUARD, "Friendly"), (4, 9, ENGINEER, "Friendly"), (5, 8, TANK, "Friendly"), (5, 7, RECON, "Friendly"),
        (4, 7, INFANTRY, "Friendly"), (5, 10, INFANTRY, "Friendly"), (3, 6, ARTILLERY, "Friendly"),
        (2, 10, AA, "Friendly"),
        (19, 7, INFANTRY, "Enemy"), (18, 9, INFANTRY, "Enemy"), (21, 8, TANK, "Enemy"), (22, 6, ARTILLERY, "Enemy"),
        (17, 8, RECON, "Enemy"),
    ], "Friendly:5000,Enemy:3000", arsenals="BuBing,PaoBing,ZhenChaChe,YunShuChe,TanKe,FangKongChe")
    opening(L, lines(
        ("Engineer", "Hale talked in the end. His orders came from the south, from Marshal Voss at Sable Rock."),
        ("Vanguard", "Then we go south. I led the storm of Hale's fort; I will lead this too."),
        ("Engineer", "Past the last farms it is all red sand. The old caravan road is the only firm going, and Voss has a fort astride it."),
        ("Vanguard", "Take the fort, or break its garrison, and the road into the Waste is ours."),
        ("Marshal Voss", "Hale was a sailor lost on dry land. You will find the desert less forgiving than he did.")),
        "Take the fort on the caravan road, or destroy 8 of Voss's units, within 40 rounds. Do not lose your castle.", 20)
    L.trigger("Over the dry wash", [cond("经过指定位置", legion="军团1", unit="任何部队",
                                         position=g.pos([(9, 8), (10, 8), (9, 7), (9, 9), (10, 7), (10, 9)]))],
              [say(("Engineer", "The wash is dry, but it is soft. Keep the guns on the road where the wheels will not sink.")),
               act("设定强调位置", position=g.pos([(21, 8)]), markType="goal", markColor="red")])
    enemy_wave(L, "Riders from the oasis", 10, "步兵/侦察车", [(13, 16), (19, 15)], g,
               sighted=[("Vanguard", "Riders coming up from the oasis in the south. Turn the tank to meet them.")])
    L.trigger("The water carts", [cond("当前回合", round=13)],
              [act("生成部队", unit="步兵/运输车/坦克", position=g.pos([(3, 9), (2, 9), (3, 7)]), legion="军团1", queueIdx=1),
               act("设定镜头位置", camera=g.pos([(3, 9)])),
               say(("Engineer", "The water carts are up from the farms, and a tank with them. We can push deeper now."))])
    closing(L, "the road garrison broken", [cond("守卫", legion="军团1", unitNum=8)], [
        ("Vanguard", "The road garrison has run for the dunes. The caravan road is open."),
        ("Engineer", "And the wells beyond it. An army in the Waste goes as far as its water, no further.")])
    closing(L, "the road fort taken", [no_castle("军团2")], [
        ("Vanguard", "The road fort is ours. Voss's flag comes down over the Waste for the first time."),
        ("Engineer", "And the wells beyond it. An army in the Waste goes as far as its water, no further.")])
    L.done()

    # -------------------------------------------------------------- 34: The Wells of Amrah
    k = cm.Canvas(24, 18, "d")
    k.blob(",", 12, 9, 4).blob("~", 12, 9, 2).put("w", (10, 9), (14, 9)).put("T", (9, 6), (15, 6), (9, 12), (15, 12), (12, 5))
    k.blob("D", 4, 14, 2).blob("D", 19, 3, 2).put("D", (7, 3), (8, 3), (16, 14), (17, 14), (21, 9), (2, 9))
    k.rect(",", 0, 0, 3, 2).put("T", (0, 0), (1, 0), (0, 1)).rect(",", 20, 15, 23, 17).put("T", (23, 17), (22, 17), (23, 16))
    k.put("M", (0, 17), (1, 17), (23, 0), (22, 0))
    k.hline(":", 2, 2, 12).vline(":", 12, 2, 4).hline(":", 15, 11, 21).vline(":", 11, 13, 15)
    k.vline(":", 2, 2, 8).vline(":", 21, 9, 15)
    g = k.grid()
    L = Level(34)
    wells = [(12, 4), (8, 9), (16, 10)]
    write(34, g, [
        (2, 1, CASTLE, "Friendly"), (5, 1, ARSENAL, "Friendly"),
        (21, 16, CASTLE, "Enemy"), (18, 16, ARSENAL, "Enemy"),
        (12, 4, VILLAGE, "None"), (8, 9, VILLAGE, "None"), (16, 10, VILLAGE, "None"), (11, 14, VILLAGE, "Enemy"),
        (3, 2, VANGUARD, "Friendly"), (4, 3, ENGINEER, "Friendly"), (6, 2, TANK, "Friendly"), (5, 3, INFANTRY, "Friendly"),
        (3, 4, INFANTRY, "Friendly"), (7, 1, RECON, "Friendly"), (2, 3, ARTILLERY, "Friendly"), (4, 1, TRUCK, "Friendly"),
        (19, 15, INFANTRY, "Enemy"), (20, 14, INFANTRY, "Enemy"), (17, 15, TANK, "Enemy"), (21, 14, ARTILLERY, "Enemy"),
        (15, 14, RECON, "Enemy"),
    ], "Friendly:5000,Enemy:3500", arsenals="BuBing,PaoBing,ZhenChaChe,YunShuChe,TanKe,FangKongChe")
    opening(L, lines(
        ("Engineer", "The wells of Amrah. Three of them round one pool, and the only sweet water for two days in any direction."),
        ("Vanguard", "Whoever holds all three holds the road south. Voss's men are camped on the far side of the pool."),
        ("Engineer", "Put our flag on every well and his garrison dies of thirst, or walks home."),
        ("Marshal Voss", "Drink while you can. Every well in the Waste was dug by my grandfather's men.")),
        "Capture all three wells of Amrah, or destroy 7 of Voss's units, within 44 rounds. Do not lose your castle.", 22)
    L.trigger("Mark the wells", [cond("任务目标结束", torf=1)],
              [act("设定强调位置", position=g.pos(wells), markType="goal", markColor="yellow")])
    L.trigger("A well taken", [cond("占领建筑", legion="军团1", position=g.pos([wells[0]]))],
              [say(("Vanguard", "The north well is ours. Two more, and the pool with them."))])
    L.trigger("Voss answers", [cond("占领建筑", legion="军团1", position=g.pos([wells[0]])), cond("回合军团", legion="军团2")],
              [act("生成部队", unit="步兵/坦克", position=g.pos([(20, 16), (19, 17)]), legion="军团2", queueIdx=1)],
              friendly=0, enemy=1)
    L.trigger("Voss answers sighted", [cond("进攻单位存在", legion="军团2", torf=1, queueIdx=1), cond("回合军团", legion="军团1")],
              [say(("Marshal Voss", "A well for a well, then. My reserve is marching up from the camp."))])
    enemy_wave(L, "Mirren's helicopters", 12, "直升机", [(21, 12)], g, queue=2,
               sighted=[("Engineer", "A helicopter over the dunes, with Voss's colours. Keep the guns under the palms.")])
    L.trigger("Camel drivers", [cond("当前回合", round=15)],
              [act("生成部队", unit="步兵/M42防空车", position=g.pos([(3, 1), (2, 2)]), legion="军团1", queueIdx=1),
               say(("Vanguard", "The camel drivers have brought up riflemen and an anti-air gun. Just in time."))])
    closing(L, "the wells taken", [cond("占领建筑", legion="军团1", position=g.pos(wells))], [
        ("Engineer", "All three wells fly our flag. We can water the whole column here."),
        ("Vanguard", "And the prisoners say the road south runs to the gem mines of Karth. That is where Voss pays his men.")])
    closing(L, "the camp broken", [cond("守卫", legion="军团1", unitNum=7)], [
        ("Vanguard", "The camp is broken. Voss's men have left the wells to us."),
        ("Engineer", "And the prisoners say the road south runs to the gem mines of Karth. That is where Voss pays his men.")])
    L.done()

    # --------------------------------------------------------------- 35: The Gem Mines of Karth
    k = cm.Canvas(30, 20, "d")
    k.hline("C", 5, 9, 21).hline("C", 14, 9, 21).put("d", (12, 5), (18, 14), (15, 5), (13, 14))  # the canyon walls
    k.vline("C", 9, 5, 8).vline("C", 9, 11, 14).vline("C", 21, 5, 8).vline("C", 21, 11, 14)
    k.put("D", (11, 7), (12, 12), (16, 7), (17, 12), (19, 9), (14, 10), (20, 12))
    k.blob("D", 4, 2, 1).blob("D", 25, 17, 1).blob("D", 14, 1, 1).blob("D", 16, 18, 1)
    k.blob(",", 5, 16, 2).blob("~", 5, 16, 1).put("T", (3, 16), (7, 15), (5, 14))
    k.blob(",", 25, 2, 1).put("~", (25, 2)).put("T", (24, 1), (26, 3))
    k.hline(":", 10, 1, 28).vline(":", 12, 2, 10).hline(":", 2, 12, 22).vline(":", 22, 2, 10)
    k.put("C", (28, 0), (29, 0), (29, 1), (0, 19), (0, 18), (1, 19))
    g = k.grid()
    L = Level(35)
    gems = [(11, 8), (15, 12), (19, 7)]
    write(35, g, [
        (2, 10, CASTLE, "Friendly"), (3, 13, ARSENAL, "Friendly"), (4, 7, VILLAGE, "Friendly"),
        (27, 10, CASTLE, "Enemy"), (25, 13, ARSENAL, "Enemy"), (26, 6, VILLAGE, "Enemy"),
        (6, 14, VILLAGE, "None"), (24, 3, VILLAGE, "None"), (17, 2, VILLAGE, "None"),
        (gems[0][0], gems[0][1], GEM, "Enemy"), (gems[1][0], gems[1][1], GEM, "Enemy"), (gems[2][0], gems[2][1], GEM, "Enemy"),
        (3, 10, VANGUARD, "Friendly"), (4, 11, ENGINEER, "Friendly"), (5, 10, TANK, "Friendly"), (4, 9, M4, "Friendly"),
        (6, 9, INFANTRY, "Friendly"), (6, 11, INFANTRY, "Friendly"), (2, 12, ARTILLERY, "Friendly"), (5, 12, RECON, "Friendly"),
        (2, 8, ROCKET, "Friendly"),
        (13, 9, INFANTRY, "Enemy"), (17, 11, INFANTRY, "Enemy"), (18, 9, TANK, "Enemy"), (24, 10, M4, "Enemy"),
        (23, 8, ARTILLERY, "Enemy"), (26, 11, AA, "Enemy"), (22, 12, INFANTRY, "Enemy"),
    ], "Friendly:5000,Enemy:4000", arsenals="BuBing,PaoBing,ZhenChaChe,YunShuChe,TanKe,FangKongChe,HuoJian,XieErMan")
    opening(L, lines(
        ("Engineer", "The mines of Karth. Voss digs his red gems out of that canyon and pays his whole army with them."),
        ("Vanguard", "He has set three great gem stones at the mine heads, cut and charged. His men swear they turn bullets."),
        ("Engineer", "Then we break them. Shatter all three, or take his castle behind the canyon, and his soldiers go unpaid."),
        ("Marshal Voss", "Every stone in Karth is worth more than your whole army. Come and try to scratch one.")),
        "Destroy Voss's three defence gems, or take his castle, or destroy 10 of his units, within 44 rounds. "
        "Do not let his riders from the dunes reach your castle.", 22)
    L.trigger("Mark the gems", [cond("任务目标结束", torf=1)],
              [act("设定强调位置", position=g.pos(gems), markType="goal", markColor="red")])
    L.trigger("Into the canyon", [cond("经过指定位置", legion="军团1", unit="任何部队",
                                       position=g.pos([(9, 9), (9, 10), (12, 5), (13, 14)]))],
              [say(("Vanguard", "We are in the canyon. Watch the ledges; the miners know every crack in these walls."))])
    L.trigger("A gem shattered", [cond("部队存在", legion="军团2", logic="<", unitNum=3, unit="防御宝石", position="所有位置")],
              [say(("Marshal Voss", "A year of digging, broken on a tank's gun. You will pay for that stone in blood."),
                   ("Engineer", "One down. Two to go, and his pay chest is lighter already."))])
    enemy_wave(L, "The miners turn out", 10, "步兵/步兵/M4谢尔曼", [(20, 9), (20, 10), (22, 11)], g,
               sighted=[("Vanguard", "Miners with rifles pouring out of the shafts, and a Sherman behind them.")])
    L.trigger("The sappers arrive", [cond("当前回合", round=13)],
              [act("生成部队", unit="坦克/火箭/步兵", position=g.pos([(2, 11), (1, 10), (3, 9)]), legion="军团1", queueIdx=1),
               say(("Engineer", "My sappers have come up with charges, a rocket battery and a tank to cover them."))])
    camp_overrun(L, (2, 10), g)
    enemy_wave(L, "Riders in the north dunes", 20, "侦察车/步兵", [(4, 2), (5, 2)], g, queue=3,
               sighted=[("Marshal Voss", "Your castle sits on open sand, Vanguard, and my riders know the way round the canyon.")])
    closing(L, "the gems shattered",
            [cond("部队存在", legion="军团2", logic="=", unitNum=0, unit="防御宝石", position="所有位置")], [
        ("Engineer", "The last stone is dust. Voss's treasury is a hole in the ground."),
        ("Vanguard", "His paymasters have fled west across the Sahn. Unpaid soldiers do not fight long."),
        ("Engineer", "They fight hard enough at a river. We will need the fords.")])
    closing(L, "the mine garrison broken", [cond("守卫", legion="军团1", unitNum=10)], [
        ("Vanguard", "The mine garrison has thrown down its picks and rifles. The canyon is ours."),
        ("Engineer", "His paymasters have fled across the Sahn. Unpaid soldiers do not fight long."),
        ("Vanguard", "They fight hard enough at a river. We will need the fords.")])
    closing(L, "Voss's castle taken", [no_castle("军团2")], [
        ("Vanguard", "His mine fort is ours, and the canyon with it. The gems can stay in the ground."),
        ("Engineer", "His paymasters have fled across the Sahn. Unpaid soldiers do not fight long."),
        ("Vanguard", "They fight hard enough at a river. We will need the fords.")])
    L.done()

    # --------------------------------------------------------------- 36: The Fords of the Sahn
    k = cm.Canvas(32, 16, "d")
    k.vline("~", 16, 0, 15).vline("~", 17, 0, 15).put("w", (16, 0), (17, 15))
    k.vline(",", 15, 0, 15).vline(",", 18, 0, 15).put("T", (15, 1), (18, 5), (15, 10), (18, 13), (15, 14), (18, 2))
    k.hline("s", 3, 16, 17).hline("s", 12, 16, 17).hline("B", 8, 16, 17)
    k.hline(":", 8, 1, 15).hline(":", 8, 18, 30).vline(":", 25, 3, 12).hline(":", 3, 18, 25).hline(":", 12, 18, 25)
    k.vline(":", 6, 3, 12).hline(":", 3, 6, 15).hline(":", 12, 6, 15)
    k.blob("D", 10, 1, 1).blob("D", 10, 14, 1).blob("D", 22, 7, 1).put("D", (28, 3), (29, 4), (28, 13), (3, 2), (3, 14))
    k.put("C", (0, 0), (1, 0), (0, 1), (31, 15), (30, 15), (31, 14), (31, 0), (0, 15))
    g = k.grid()
    L = Level(36)
    sahn = (12, 8)
    write(36, g, [
        (2, 8, CASTLE, "Friendly"), (4, 11, ARSENAL, "Friendly"), (sahn[0], sahn[1], VILLAGE, "Friendly"),
        (13, 4, VILLAGE, "Friendly"), (13, 13, VILLAGE, "None"),
        (29, 8, CASTLE, "Enemy"), (27, 11, ARSENAL, "Enemy"), (26, 5, AIRPORT, "Enemy"), (21, 3, VILLAGE, "Enemy"),
        (21, 12, VILLAGE, "Enemy"), (20, 8, VILLAGE, "None"),
        (11, 8, VANGUARD, "Friendly"), (3, 8, ENGINEER, "Friendly"), (13, 8, TANK, "Friendly"), (14, 5, INFANTRY, "Friendly"),
        (14, 11, INFANTRY, "Friendly"), (10, 7, ARTILLERY, "Friendly"), (10, 9, ARTILLERY, "Friendly"),
        (8, 8, ROCKET, "Friendly"), (12, 6, SPGUN, "Friendly"), (9, 10, AA, "Friendly"),
        (22, 8, TANK, "Enemy"), (21, 5, TANK, "Enemy"), (22, 11, M4, "Enemy"), (19, 3, INFANTRY, "Enemy"),
        (19, 12, INFANTRY, "Enemy"), (24, 8, ROCKET, "Enemy"), (23, 4, ARTILLERY, "Enemy"), (27, 8, HEAVY, "Enemy"),
        (25, 6, GUNSHIP, "Enemy"),
    ], "Friendly:4000,Enemy:5000", arsenals="BuBing,PaoBing,ZhenChaChe,TanKe,FangKongChe,HuoJian,XieErMan,GaoShePao,FangKongDaoDan",
        airports="ZhiShengJi")
    briefing = lines(
        ("Engineer", "The Sahn is running. Once a year the spring rains fill the wadi, and this is the week."),
        ("Vanguard", "Three crossings: the old bridge, and two fords a man can wade. Voss has his whole field army on the far bank."),
        ("Engineer", "Our main column is two days behind. If he gets over the river before it arrives, he takes the well at Sahn and we die of thirst."),
        ("Vanguard", "Then we hold. Twenty-six rounds on this bank, and not one step back from the village."),
        ("Marshal Voss", "Hold, then. The river drops every hour, and my tanks are patient."))
    opening(L, briefing,
            "Hold the west bank of the Sahn for 26 rounds, or destroy 16 of Voss's units. Do not let Voss take the "
            "village of Sahn, or his tanks reach your castle.", 20)
    L.trigger("Mark the village of Sahn", [cond("任务目标结束", torf=1)],
              [act("设定强调位置", position=g.pos([sahn]), markType="goal", markColor="green")])
    L.trigger("Defeat: the village of Sahn taken",
              [cond("部队存在", legion="军团2", logic=">", unitNum=0, unit="村庄", position=g.pos([sahn]))],
              [act("消灭军团", legion="军团1")])
    L.trigger("Voss's columns", [cond("回合开始", torf=1), cond("回合军团", legion="军团2"),
                                 cond("进攻单位生成次数", legion="军团2", unitNum=8, queueIdx=1),
                                 cond("部队存在", legion="军团2", logic="<", unitNum=9, unit="任何部队", position="所有位置")],
              [act("生成部队", unit="坦克/步兵", position=g.pos([(24, 7), (24, 9)]), legion="军团2", queueIdx=1)],
              ttype="重复启动", friendly=0, enemy=1)
    L.trigger("Voss's columns sighted", [cond("进攻单位存在", legion="军团2", torf=1, queueIdx=1), cond("回合军团", legion="军团1")],
              [say(("Vanguard", "Another column on the east road. He is feeding the river crossings like a furnace."))])
    L.trigger("Across the river", [cond("到达指定位置", legion="军团2", unit="任何部队",
                                        position=g.pos([(15, r) for r in range(0, 16)]))],
              [say(("Engineer", "They are over! Tanks on our bank. Close the gap before the rest follow."))], friendly=0, enemy=1)
    L.trigger("Halfway", [cond("回合开始", torf=1), cond("当前回合", round=13)],
              [say(("Vanguard", "Twelve rounds held. The river is dropping; the fords will be easier for them now."))])
    L.trigger("The column's outriders", [cond("当前回合", round=17)],
              [act("生成部队", unit="坦克/M4谢尔曼/步兵", position=g.pos([(1, 7), (1, 9), (2, 10)]), legion="军团1", queueIdx=1),
               act("设定镜头位置", camera=g.pos([(1, 8)])),
               say(("Engineer", "Dust on the west road: the outriders of our column. Two tanks and a squad, coming at the gallop."))])
    camp_overrun(L, (2, 8), g)
    enemy_wave(L, "A tank on our bank", 14, "坦克", [(6, 14)], g, queue=3,
               sighted=[("Engineer", "A tank on our bank, south of the camp! It must have crossed in the night, down at the dry bend.")])
    closing(L, "the fords held", [cond("当前回合", round=27)], [
        ("Vanguard", "Twenty-six rounds, and the Sahn is still ours. The column is here."),
        ("Engineer", "Voss has pulled back into the canyons. He will not cross this river again this year.")])
    closing(L, "Voss's field army broken", [cond("守卫", legion="军团1", unitNum=16)], [
        ("Vanguard", "His field army is broken in the river. The fords are full of burned-out tanks."),
        ("Engineer", "Voss has pulled back into the canyons. He will not cross this river again this year.")])
    L.done()

    # ------------------------------------------------------------ 37: The Canyon of the Winds
    k = cm.Canvas(22, 24, "d")
    k.rect("C", 0, 5, 7, 19).rect("C", 14, 5, 21, 19).rect("C", 8, 8, 10, 9).rect("C", 11, 13, 13, 14)
    k.rect("D", 0, 5, 2, 19).rect("D", 19, 5, 21, 19).hline("d", 12, 3, 7).put("D", (4, 12), (12, 6), (8, 16), (13, 11))
    k.vline(":", 11, 16, 23).hline(":", 15, 9, 11).vline(":", 9, 11, 15).hline(":", 11, 9, 11).vline(":", 11, 0, 11)
    k.hline(":", 2, 11, 19).hline(":", 21, 3, 11)
    k.blob(",", 17, 21, 2).blob("~", 17, 21, 1).put("T", (15, 22), (19, 20), (17, 19))
    k.blob("D", 4, 1, 1).put("D", (15, 0), (16, 0), (8, 2), (20, 4)).put("M", (0, 0), (21, 23), (20, 23), (0, 23))
    g = k.grid()
    L = Level(37)
    mouth = [(c, r) for c in range(8, 14) for r in (3, 4)]
    wagons = [(10, 20), (12, 20)]
    write(37, g, [
        (3, 21, CASTLE, "Friendly"), (6, 22, ARSENAL, "Friendly"), (14, 21, VILLAGE, "Friendly"),
        (18, 2, CASTLE, "Enemy"), (6, 3, VILLAGE, "Enemy"), (6, 12, VILLAGE, "None"),
        (wagons[0][0], wagons[0][1], TRUCK, "None"), (wagons[1][0], wagons[1][1], TRUCK, "None"),
        (4, 21, VANGUARD, "Friendly"), (11, 21, ENGINEER, "Friendly"), (11, 19, TANK, "Friendly"), (10, 22, AA, "Friendly"),
        (12, 22, INFANTRY, "Friendly"), (9, 21, INFANTRY, "Friendly"), (7, 21, ARTILLERY, "Friendly"), (13, 20, RECON, "Friendly"),
        (8, 22, ROCKET, "Friendly"), (12, 18, TANK, "Friendly"),
        (12, 16, INFANTRY, "Enemy"), (8, 12, INFANTRY, "Enemy"), (5, 12, ARTILLERY, "Enemy"), (12, 7, INFANTRY, "Enemy"),
        (11, 4, TANK, "Enemy"), (13, 3, ROCKET, "Enemy"), (17, 3, M4, "Enemy"), (19, 2, AA, "Enemy"),
    ], "Friendly:4000,Enemy:2000", fog=True, arsenals="BuBing,PaoBing,ZhenChaChe,YunShuChe,TanKe,FangKongChe,HuoJian")
    briefing = lines(
        ("Engineer", "My wagons are loaded: blasting powder for Sable Rock's walls, and water for the men who will set it."),
        ("Vanguard", "The only road north runs through the Canyon of the Winds. Voss has riflemen on every ledge."),
        ("Engineer", "The wagons wait here until the first bend is clear. Then get them out of the north mouth, and we can blow the gates when the time comes. Lose both and we blow nothing."),
        ("Marshal Voss", "A canyon is a long grave with two doors. I am standing at both of them."))
    opening(L, briefing,
            "Escort the Engineer's powder wagons out of the north mouth of the canyon (one may be lost, not both), "
            "or destroy 8 of Voss's units, within 40 rounds. Do not lose your castle.", 20)
    # The wagons wait at the south end, out of the fight, until the first bend is ours.
    join = lambda: [act("变更军团", unit="任何部队", legionChange="中立", legionChangeTo="军团1", position=g.pos(wagons)),
                    act("设定强调位置", position=g.pos(mouth), markType="goal", markColor="green")]
    L.trigger("The wagons roll", [cond("经过指定位置", legion="军团1", unit="任何部队",
                                       position=g.pos([(11, 10), (10, 11), (11, 11), (9, 11)]))],
              join() + [say(("Engineer", "The first bend is ours. The wagons are rolling: clear the road ahead of them!"))])
    L.trigger("The wagons cannot wait", [cond("当前回合", round=25)], join())
    # The escort counts a destroyed wagon as gone from the group as well, so the defeat (no wagon
    # left) is tested first, and the escort needs both wagons accounted for: one lost, the other out.
    L.trigger("Defeat: both powder wagons lost", [cond("护送单位存在", legion="军团1", torf=0)], [act("消灭军团", legion="军团1")])
    L.trigger("A wagon lost", [cond("护送单位死亡", legion="军团1", torf=1)],
              [say(("Engineer", "A wagon has gone up! The powder in the other one is all we have left. Get it through."))])
    L.trigger("The wagons in the canyon", [cond("护送单位存在", legion="军团1", torf=1), cond("回合开始", torf=1),
                                           cond("回合军团", legion="军团1"), cond("当前回合", round=21)],
              [say(("Engineer", "The wagons are still rolling. Keep the riflemen off the ledges above them!"))])
    L.trigger("The bend", [cond("经过指定位置", legion="军团1", unit="任何部队", position=g.pos([(9, 12), (9, 13), (9, 14)]))],
              [say(("Vanguard", "Into the bends. The wind is screaming up here; I cannot hear my own guns."))])
    enemy_wave(L, "Mirren's helicopters", 8, "直升机/直升机", [(17, 4), (15, 4)], g,
               sighted=[("Vanguard", "Helicopters over the rim! Mirren's, by the colours. Get the anti-air gun up with the wagons.")])
    L.trigger("A second crew", [cond("当前回合", round=13)],
              [act("生成部队", unit="坦克/步兵", position=g.pos([(11, 23), (10, 23)]), legion="军团1", queueIdx=1),
               say(("Engineer", "A second crew has come up the south road: a tank and a squad of riflemen."))])
    closing(L, "a wagon through the canyon",
            [cond("护送", legion="军团1", unitNum=2, unit="任何部队", position=g.pos(mouth))], [
        ("Engineer", "The powder is out of the north mouth, and it is dry. Sable Rock's gates will open when I say so."),
        ("Vanguard", "Beyond the canyon are Mirren's airfields. Before we go near Voss, we have to clear her out of the sky.")])
    closing(L, "the canyon cleared", [cond("守卫", legion="军团1", unitNum=8)], [
        ("Vanguard", "The ledges are clear. Voss's riflemen have fled north with the wind behind them."),
        ("Engineer", "And my wagons can roll at their leisure. Beyond the canyon are Mirren's airfields: the sky comes next.")])
    L.done()

    # ---------------------------------------------------------------- 38: Mirren's Sky
    k = cm.Canvas(30, 22, "d")
    k.blob("C", 14, 5, 1).blob("C", 15, 16, 1).put("C", (9, 11), (20, 10), (21, 10))
    k.blob("D", 14, 5, 3).blob("D", 15, 16, 3).blob("D", 9, 11, 1).blob("D", 20, 10, 1)
    k.blob("C", 14, 5, 1).blob("C", 15, 16, 1).put("C", (9, 11), (20, 10), (21, 10))
    k.rect("M", 0, 0, 1, 1).rect("M", 28, 20, 29, 21).put("M", (29, 0), (0, 21))
    k.blob(",", 24, 2, 1).put("~", (24, 2)).blob(",", 5, 19, 1).put("~", (5, 19))
    k.hline(":", 11, 2, 8).hline(":", 11, 10, 19).hline(":", 11, 22, 27).vline(":", 4, 7, 15).vline(":", 24, 6, 15)
    g = k.grid()
    L = Level(38)
    write(38, g, [
        (2, 11, CASTLE, "Friendly"), (4, 6, AIRPORT, "Friendly"), (4, 16, AIRPORT, "Friendly"), (2, 18, ARSENAL, "Friendly"),
        (27, 11, CASTLE, "Enemy"), (24, 5, AIRPORT, "Enemy"), (24, 16, AIRPORT, "Enemy"), (27, 3, ARSENAL, "Enemy"),
        (8, 3, VILLAGE, "None"), (22, 19, VILLAGE, "None"), (12, 11, VILLAGE, "None"), (18, 11, VILLAGE, "None"),
        (3, 11, VANGUARD, "Friendly"), (3, 12, ENGINEER, "Friendly"), (6, 8, FIGHTER, "Friendly"), (6, 14, FIGHTER, "Friendly"),
        (6, 10, GUNSHIP, "Friendly"), (6, 12, HELI, "Friendly"), (4, 11, BOMBER, "Friendly"), (5, 9, SCOUT, "Friendly"),
        (2, 9, MISSILE, "Friendly"), (3, 14, AA, "Friendly"), (5, 11, INFANTRY, "Friendly"),
        (23, 5, FIGHTER, "Enemy"), (23, 16, FIGHTER, "Enemy"), (22, 7, BOMBER, "Enemy"), (22, 14, BOMBER, "Enemy"),
        (21, 12, GUNSHIP, "Enemy"), (22, 9, HELI, "Enemy"), (25, 11, FLAK, "Enemy"), (26, 9, MISSILE, "Enemy"),
        (25, 13, INFANTRY, "Enemy"), (23, 11, SCOUT, "Enemy"),
    ], "Friendly:6000,Enemy:6000", airports="YunShuJi,ZhiShengJi,ZhanDouJi,HongZhaJi",
        arsenals="BuBing,GaoShePao,FangKongChe,FangKongDaoDan,TanKe")
    opening(L, lines(
        ("Vanguard", "Mirren's airfields. Two strips on the plateau, and every plane Voss owns parked on them."),
        ("Colonel Mirren", "You walked through the canyon, Vanguard. Now look up."),
        ("Engineer", "A sandstorm is blowing in from the south. Nobody flies for a round or two, not even her."),
        ("Vanguard", "When it clears, we go for her strips. Take both, or destroy sixteen of her planes and guns, and Voss fights blind.")),
        "Take both of Mirren's airfields, or destroy 16 of her units, within 44 rounds. Keep one airfield at least, "
        "and do not let her bombers reach your castle.", 22)
    L.trigger("The sandstorm", [cond("游戏开始", torf=1)],
              [act("AI设定限制", legion="军团2", unit="任何部队", AILimit="不可移动", torf=1)])
    L.trigger("The sandstorm clears", [cond("当前回合", round=3)],
              [act("AI设定限制", legion="军团2", unit="任何部队", AILimit="不可移动", torf=0), act("显示回合界面"),
               say(("Engineer", "The storm has blown through. Engines on, everyone: she will be in the air by now."))])
    L.trigger("Defeat: our airfields lost",
              [cond("部队存在", legion="军团1", logic="=", unitNum=0, unit="机场", position="所有位置")],
              [act("消灭军团", legion="军团1")])
    L.trigger("A strip taken", [cond("部队存在", legion="军团2", logic="<", unitNum=2, unit="机场", position="所有位置")],
              [say(("Colonel Mirren", "One strip? I can land on a road if I have to. Scramble everything!"))])
    enemy_wave(L, "Mirren's reserve squadron", 12, "轰炸机/战斗机/战斗机", [(23, 18), (22, 17), (23, 3)], g,
               sighted=[("Vanguard", "Her reserve squadron is up: bombers with fighter cover. Missiles to the airfields!")])
    L.trigger("Our own reserve", [cond("当前回合", round=14)],
              [act("生成部队", unit="战斗机/防空导弹/步兵", position=g.pos([(5, 5), (3, 9), (3, 17)]), legion="军团1", queueIdx=1),
               say(("Engineer", "A fighter from the depot, and a missile battery for the strips. That is all we have left."))])
    camp_overrun(L, (2, 11), g)
    enemy_wave(L, "A bomber from the south", 18, "轰炸机", [(6, 19)], g, queue=3,
               sighted=[("Colonel Mirren", "You have been watching my strips, Vanguard. I have been watching your castle.")])
    closing(L, "Mirren's airfields taken",
            [cond("部队存在", legion="军团2", logic="=", unitNum=0, unit="机场", position="所有位置")], [
        ("Vanguard", "Both strips are ours. Her planes are circling with nowhere to land."),
        ("Colonel Mirren", "Then I land at Sable Rock, and you will find the sky there is mine."),
        ("Engineer", "She has flown north, over the Salt Sea. The last road to Sable Rock crosses it.")])
    closing(L, "Mirren's wing destroyed", [cond("守卫", legion="军团1", unitNum=16)], [
        ("Vanguard", "That was the best of her pilots. The plateau sky is ours."),
        ("Colonel Mirren", "I still have wings at Sable Rock. You will find the sky there is mine."),
        ("Engineer", "She has flown north, over the Salt Sea. The last road to Sable Rock crosses it.")])
    L.done()

    # -------------------------------------------------------------- 39: The Salt Sea of Hesh
    k = cm.Canvas(28, 20, "d")
    k.rect("~", 7, 3, 21, 18).blob("~", 14, 3, 3).put("w", (7, 3), (21, 3), (7, 18), (21, 18), (8, 4), (20, 17))
    k.put("r", (10, 6), (19, 14), (10, 15), (18, 5), (9, 10))  # salt crust on the shoals
    k.rect("d", 12, 8, 17, 13).put("d", (14, 7), (15, 14), (11, 10), (18, 11)).put("D", (13, 8), (17, 13), (17, 8))
    k.hline(":", 10, 12, 17).vline(":", 15, 8, 13)
    k.hline(":", 1, 2, 25).vline(":", 2, 1, 10).vline(":", 25, 1, 12).hline(":", 10, 2, 5).hline(":", 12, 22, 25)
    k.blob("D", 4, 16, 2).blob("D", 24, 17, 1).put("C", (0, 19), (1, 19), (27, 19), (27, 18), (0, 18))
    k.blob(",", 4, 5, 1).put("T", (3, 4), (5, 6), (4, 4))
    g = k.grid()
    L = Level(39)
    island = (15, 10)
    write(39, g, [
        (2, 11, CASTLE, "Friendly"), (6, 8, DOCK, "Friendly"), (6, 14, DOCK, "Friendly"), (3, 13, ARSENAL, "Friendly"),
        (island[0], island[1], CASTLE, "Enemy"), (12, 9, DOCK, "Enemy"), (24, 13, ARSENAL, "Enemy"), (23, 6, AIRPORT, "Enemy"),
        (13, 12, VILLAGE, "Enemy"), (4, 1, VILLAGE, "None"), (22, 1, VILLAGE, "None"), (22, 16, VILLAGE, "None"),
        (3, 11, VANGUARD, "Friendly"), (3, 10, ENGINEER, "Friendly"), (8, 8, BOAT, "Friendly"), (8, 13, BOAT, "Friendly"),
        (9, 11, CRUISER, "Friendly"), (9, 14, SUB, "Friendly"), (4, 9, TANK, "Friendly"), (4, 12, TANK, "Friendly"),
        (5, 9, INFANTRY, "Friendly"), (5, 12, INFANTRY, "Friendly"), (5, 10, INFANTRY, "Friendly"), (3, 8, ARTILLERY, "Friendly"),
        (2, 13, AIRLIFT, "Friendly"), (4, 8, HELI, "Friendly"),
        (14, 9, INFANTRY, "Enemy"), (16, 12, INFANTRY, "Enemy"), (16, 9, ARTILLERY, "Enemy"), (14, 11, AA, "Enemy"),
        (17, 10, ROCKET, "Enemy"), (11, 8, GUNBOAT, "Enemy"), (19, 9, SUB, "Enemy"),
        (24, 10, TANK, "Enemy"), (23, 11, M4, "Enemy"), (22, 8, INFANTRY, "Enemy"), (22, 5, HELI, "Enemy"),
    ], "Friendly:5000,Enemy:5000", docks="YunShu,XunYangJian,QianTing", airports="YunShuJi,ZhiShengJi",
        arsenals="BuBing,PaoBing,ZhenChaChe,YunShuChe,TanKe,FangKongChe,HuoJian")
    opening(L, lines(
        ("Engineer", "The Salt Sea of Hesh. Dead water, too bitter to drink, and Voss's island fort in the middle of it."),
        ("Vanguard", "Every road to Sable Rock passes under its guns. It has to go."),
        ("Engineer", "Infantry can wade the shoals, slowly. Tanks and guns go by transport ship, or they do not go at all."),
        ("Vanguard", "Load the ships, and let the cruiser keep his gunboat busy. Take the island castle, or sink enough of them that it does not matter."),
        ("Marshal Voss", "Nobody has crossed the Salt Sea under my guns. Bring your boats; the salt will keep your bones.")),
        "Take Voss's island castle in the Salt Sea, or destroy 8 of his units, within 44 rounds. "
        "Voss has tanks on the south shore: do not let them reach your castle.", 22)
    L.trigger("Mark the island", [cond("任务目标结束", torf=1)],
              [act("设定强调位置", position=g.pos([island]), markType="goal", markColor="red")])
    L.trigger("A landing", [cond("到达指定位置", legion="军团1", unit="任何部队",
                                  position=g.pos([(c, r) for c in range(12, 18) for r in range(8, 14)]))],
              [say(("Vanguard", "We are ashore on the island! Bring the rest across before his shore guns recover."))])
    enemy_wave(L, "The east shore garrison", 10, "坦克/步兵/火箭", [(22, 12), (23, 14), (22, 10)], g,
               sighted=[("Engineer", "More of them coming round the east shore road. He is reinforcing from the mainland.")])
    L.trigger("Boats from the north", [cond("当前回合", round=12)],
              [act("生成部队", unit="运输船/巡洋舰", position=g.pos([(8, 5), (9, 5)]), legion="军团1", queueIdx=1),
               say(("Engineer", "Two more hulls from the north salt pans: a transport and a cruiser to cover it."))])
    camp_overrun(L, (2, 11), g)
    enemy_wave(L, "Tanks on the south shore", 18, "坦克/坦克", [(5, 16), (4, 16)], g, queue=3,
               sighted=[("Marshal Voss", "While your boats were out on the salt, my tanks came round the south shore. Look to your castle, Vanguard.")])
    closing(L, "the island taken", [no_castle("军团2")], [
        ("Vanguard", "Our flag is on the island. The Salt Sea is ours to cross."),
        ("Engineer", "From the fort's tower I can see the city of Tamar on the far shore, and smoke over it.")])
    closing(L, "the Hesh garrison broken", [cond("守卫", legion="军团1", unitNum=8)], [
        ("Vanguard", "The island garrison has struck its flag. The Salt Sea is ours to cross."),
        ("Engineer", "From the fort's tower I can see the city of Tamar on the far shore, and smoke over it.")])
    L.done()

    # -------------------------------------------------------------------- 40: The City of Tamar
    k = cm.Canvas(34, 26, "d")
    k.vline("C", 12, 5, 20).hline("C", 5, 12, 28).hline("C", 20, 12, 28).vline("C", 28, 5, 20)  # the city wall
    k.rect(".", 13, 6, 27, 19)
    for r in (8, 12, 16):
        k.hline(":", r, 1, 32)
    for c in (15, 20, 25):
        k.vline(":", c, 6, 19)
    k.put(":", (15, 5), (25, 20), (28, 12), (28, 8))  # the gates
    k.blob(",", 5, 20, 2).blob("~", 5, 20, 1).put("T", (3, 19), (7, 22), (6, 18), (2, 21))
    k.blob("D", 6, 4, 2).blob("D", 31, 3, 1).blob("D", 31, 22, 1).put("D", (9, 14), (9, 10), (3, 15))
    k.put("C", (0, 0), (1, 0), (0, 1), (33, 25), (32, 25), (33, 24))
    g = k.grid()
    L = Level(40)
    prison = (22, 14)
    home = [(c, r) for c in (3, 4) for r in range(10, 15)]
    city = [(17, 10), (22, 10), (17, 14), (17, 18)]
    write(40, g, [
        (2, 12, CASTLE, "Friendly"), (4, 16, ARSENAL, "Friendly"), (7, 8, VILLAGE, "Friendly"),
        (31, 12, CASTLE, "Enemy"), (30, 16, ARSENAL, "Enemy"), (30, 7, AIRPORT, "Enemy"),
        (city[0][0], city[0][1], VILLAGE, "Enemy"), (city[1][0], city[1][1], VILLAGE, "Enemy"),
        (city[2][0], city[2][1], VILLAGE, "None"), (city[3][0], city[3][1], VILLAGE, "None"),
        (prison[0], prison[1], VILLAGE, "Enemy"), (26, 18, VILLAGE, "Enemy"),
        (18, 7, VINES, "None"), (23, 7, VINES, "None"), (9, 18, VILLAGE, "None"),
        (3, 12, VANGUARD, "Friendly"), (4, 11, ENGINEER, "Friendly"), (5, 12, TANK, "Friendly"), (5, 9, TANK, "Friendly"),
        (6, 11, INFANTRY, "Friendly"), (6, 13, INFANTRY, "Friendly"), (5, 15, INFANTRY, "Friendly"), (3, 9, ARTILLERY, "Friendly"),
        (4, 13, ROCKET, "Friendly"), (2, 14, AA, "Friendly"), (7, 12, RECON, "Friendly"), (2, 15, HEAVY, "Friendly"),
        (14, 12, INFANTRY, "Enemy"), (14, 8, INFANTRY, "Enemy"), (19, 12, TANK, "Enemy"), (21, 16, M4, "Enemy"),
        (23, 12, INFANTRY, "Enemy"), (24, 10, ARTILLERY, "Enemy"), (26, 14, ROCKET, "Enemy"), (29, 12, HEAVY, "Enemy"),
        (27, 9, FLAK, "Enemy"), (29, 8, HELI, "Enemy"), (16, 16, INFANTRY, "Enemy"),
    ], "Friendly:5000,Enemy:5000", fog=True, arsenals="BuBing,PaoBing,ZhenChaChe,YunShuChe,TanKe,FangKongChe,HuoJian,XieErMan",
        airports="ZhiShengJi,ZhanDouJi")
    opening(L, lines(
        ("Engineer", "Tamar. Forty thousand people inside those walls, and Voss's prison in the middle of the city."),
        ("Vanguard", "My scouts are in it: the three who mapped the road to Sable Rock. Without their maps we go in blind."),
        ("Engineer", "Break into the prison square and they will come out to us. Then bring them back to our camp by the west gate, as many as we can."),
        ("Vanguard", "Or clear the garrison out of the streets. Either way, the people of Tamar see Voss's flag come down."),
        ("Marshal Voss", "Tamar is my city. Every roof has a rifle, and every street ends at a wall.")),
        "Break into the prison of Tamar and bring the three scouts to our camp (one may fall, not all), or destroy 12 "
        "of Voss's units, within 48 rounds. Do not lose your castle.", 24)
    L.trigger("Show the prison", [cond("任务目标结束", torf=1)], [act("设定镜头位置", camera=g.pos([prison]))])
    L.trigger("Into the city", [cond("经过指定位置", legion="军团1", unit="任何部队",
                                     position=g.pos([(12, 8), (12, 12), (12, 16)]))],
              [say(("Vanguard", "We are through the west gate. Watch the roofs, and keep the armour on the wide streets."))])
    L.trigger("The prison broken", [cond("到达指定位置", legion="军团1", unit="任何部队",
                                         position=g.pos([(c, r) for c in range(21, 24) for r in range(13, 16)]))],
              [act("生成部队", unit="步兵/步兵/步兵", position=g.pos([(13, 17), (13, 18), (14, 18)]), legion="军团1", queueIdx=0),
               act("设定强调位置", position=g.pos(home), markType="goal", markColor="green"),
               act("改变胜利条件", changeDescription="Bring the three scouts to the marked camp by the west gate (one may fall, "
                   "not all), or destroy 12 of Voss's units."),
               say(("Engineer", "The prison doors are open! The scouts have gone down the old water tunnel; they will come up by the south-west wall. Get them back to the camp."))])
    # The escort counts a fallen scout as gone from the group too, so the defeat (no scout left)
    # is tested first; the escort ends when all three are home or fallen, at least one home.
    L.trigger("Defeat: every scout lost", [cond("护送单位存在", legion="军团1", torf=0)], [act("消灭军团", legion="军团1")])
    L.trigger("A scout lost", [cond("护送单位死亡", legion="军团1", torf=1)],
              [say(("Vanguard", "One of the scouts is down! The others carry his maps in their heads. Get them home."))])
    L.trigger("The city garrison", [cond("回合开始", torf=1), cond("回合军团", legion="军团2"),
                                    cond("进攻单位生成次数", legion="军团2", unitNum=6, queueIdx=1),
                                    cond("部队存在", legion="军团2", logic="<", unitNum=8, unit="任何部队", position="所有位置")],
              [act("生成部队", unit="步兵/坦克", position=g.pos([(26, 12), (26, 16)]), legion="军团2", queueIdx=1)],
              ttype="重复启动", friendly=0, enemy=1)
    L.trigger("The city garrison sighted", [cond("进攻单位存在", legion="军团2", torf=1, queueIdx=1), cond("回合军团", legion="军团1")],
              [say(("Vanguard", "More of his garrison coming out of the east barracks."))])
    L.trigger("The townsfolk rise", [cond("当前回合", round=17)],
              [act("生成部队", unit="步兵/步兵", position=g.pos([(14, 16), (14, 10)]), legion="军团1", queueIdx=1),
               say(("Engineer", "The townsfolk are rising! Two bands of them have come over to us at the west gate."))])
    closing(L, "the scouts rescued", [cond("护送", legion="军团1", unitNum=3, unit="任何部队", position=g.pos(home))], [
        ("Vanguard", "The scouts are in the camp, and their maps with them. Every path up Sable Rock, drawn by hand."),
        ("Engineer", "The road north runs through the vine terraces of Oun. Voss's wine pays for his guns, and his garrison there is small.")])
    closing(L, "the city garrison broken", [cond("守卫", legion="军团1", unitNum=12)], [
        ("Vanguard", "The garrison is broken and the gates are open. Our scouts walked out of the prison on their own."),
        ("Engineer", "The road north runs through the vine terraces of Oun. Voss's wine pays for his guns, and his garrison there is small.")])
    L.done()

    # ------------------------------------------------------------ 41: The Vine Terraces of Oun
    k = cm.Canvas(18, 14, "d")
    for r in (3, 6, 9):
        k.hline("D", r, 5, 12)
    k.put("d", (8, 3), (9, 6), (8, 9), (10, 3), (7, 6), (10, 9))  # steps between the terraces
    k.rect(",", 6, 4, 11, 5).rect(",", 6, 7, 11, 8).rect(",", 6, 10, 11, 11)
    k.blob("~", 15, 2, 1).put("T", (14, 4), (16, 4), (17, 1)).put(",", (13, 3), (16, 0))
    k.hline(":", 12, 0, 17).vline(":", 2, 1, 12).vline(":", 15, 5, 12)
    k.put("C", (0, 0), (17, 13), (0, 13), (17, 12), (5, 0), (12, 0)).put("D", (4, 8), (13, 8), (13, 5))
    g = k.grid()
    L = Level(41)
    terraces = [(7, 4), (10, 7), (7, 10), (10, 10)]
    write(41, g, [
        (1, 12, CASTLE, "Friendly"), (3, 10, ARSENAL, "Friendly"),
        (16, 12, CASTLE, "Enemy"), (14, 10, ARSENAL, "Enemy"), (3, 2, VILLAGE, "None"), (13, 2, VILLAGE, "Enemy"),
    ] + [(c, r, VINES, "Enemy" if (c, r) == (7, 4) else "None") for c, r in terraces] + [
        (2, 11, VANGUARD, "Friendly"), (4, 12, ENGINEER, "Friendly"), (3, 11, INFANTRY, "Friendly"), (4, 11, INFANTRY, "Friendly"),
        (5, 12, TANK, "Friendly"), (1, 10, ARTILLERY, "Friendly"), (2, 9, RECON, "Friendly"),
        (12, 11, INFANTRY, "Enemy"), (13, 7, INFANTRY, "Enemy"), (15, 11, TANK, "Enemy"), (16, 10, ARTILLERY, "Enemy"),
        (8, 5, INFANTRY, "Enemy"),
    ], "Friendly:3000,Enemy:3000", arsenals="BuBing,PaoBing,ZhenChaChe,TanKe,HuoJian")
    opening(L, lines(
        ("Engineer", "The vine terraces of Oun. Green, in the middle of the Waste: the wells under the hill water every row."),
        ("Vanguard", "Voss sells the wine in the north and buys shells with it. Take a terrace and hold it, and the harvest is ours."),
        ("Engineer", "Hold it for eight of our turns. The pickers will not work for whoever loses it every other day."),
        ("Marshal Voss", "Vines take ten years to grow and one afternoon to burn. Remember that.")),
        "Hold the vine terraces for 8 of your turns, or destroy 8 of Voss's units, within 36 rounds. "
        "Do not let his tank from the north wells reach your castle.", 18)
    L.trigger("Mark the terraces", [cond("任务目标结束", torf=1)],
              [act("设定强调位置", position=g.pos(terraces), markType="goal", markColor="yellow")])
    L.trigger("A terrace taken", [cond("持续占领次数", legion="军团1", unitNum=1, unit="藤蔓")],
              [say(("Vanguard", "Our flag is on the vines. Now we keep it there."))])
    enemy_wave(L, "The pickers' guard", 10, "步兵/侦察车", [(16, 5), (17, 6)], g,
               sighted=[("Engineer", "Riders coming down from the wells above the terraces. Voss's pickers' guard.")])
    camp_overrun(L, (1, 12), g)
    enemy_wave(L, "The tank from the north wells", 14, "坦克", [(2, 3)], g, queue=3,
               sighted=[("Engineer", "A tank on the well road, coming down from the north, and nothing between it and our castle!")])
    closing(L, "the terraces held", [cond("持续占领次数", legion="军团1", unitNum=8, unit="藤蔓")], [
        ("Engineer", "Eight turns, and the vines are still ours. The pickers are back in the rows."),
        ("Vanguard", "And from the top terrace, on a clear morning, you can see it: Sable Rock, red against the sky.")])
    closing(L, "the terrace guard broken", [cond("守卫", legion="军团1", unitNum=8)], [
        ("Vanguard", "The terrace guard is finished. The vines of Oun are ours, and the harvest with them."),
        ("Engineer", "And from the top terrace, on a clear morning, you can see it: Sable Rock, red against the sky.")])
    L.done()

    # ------------------------------------------------------------------ 42: The Glass Road
    k = cm.Canvas(40, 30, "d")
    k.vline("s", 14, 0, 29).vline("s", 15, 0, 29).vline("C", 13, 0, 29).vline("C", 16, 0, 29)  # the dry bed of the Qarun
    for r in (9, 18, 25):
        k.hline(":" if r == 18 else "d", r, 13, 16)
    k.hline(":", 18, 1, 12).hline(":", 18, 17, 34).vline(":", 27, 10, 18).hline(":", 10, 27, 33).vline(":", 6, 12, 18)
    k.blob("D", 9, 6, 2).blob("D", 21, 6, 2).blob("D", 33, 4, 2).blob("D", 9, 26, 2).blob("D", 32, 26, 1).blob("D", 21, 13, 1)
    k.blob(",", 20, 23, 2).blob("~", 19, 23, 1).put("T", (22, 21), (17, 23), (21, 25), (18, 21))
    k.blob(",", 36, 22, 1).put("~", (36, 22)).put("T", (37, 21))
    k.rect("M", 0, 0, 2, 1).rect("M", 37, 28, 39, 29).put("M", (39, 0), (38, 0), (0, 29), (1, 29))
    g = k.grid()
    L = Level(42)
    field = (27, 12)
    write(42, g, [
        (3, 18, CASTLE, "Friendly"), (4, 21, ARSENAL, "Friendly"), (5, 14, AIRPORT, "Friendly"), (8, 20, VILLAGE, "Friendly"),
        (35, 15, CASTLE, "Enemy"), (field[0], field[1], AIRPORT, "Enemy"), (33, 20, ARSENAL, "Enemy"),
        (30, 12, VILLAGE, "Enemy"), (24, 12, GEM, "Enemy"), (22, 19, VILLAGE, "None"), (24, 22, VILLAGE, "None"),
        (21, 20, VINES, "None"), (19, 21, VINES, "None"), (10, 10, VILLAGE, "None"), (35, 8, VILLAGE, "None"),
        (4, 18, VANGUARD, "Friendly"), (5, 19, ENGINEER, "Friendly"), (7, 18, TANK, "Friendly"), (6, 17, TANK, "Friendly"),
        (7, 19, M4, "Friendly"), (8, 17, INFANTRY, "Friendly"), (8, 19, INFANTRY, "Friendly"), (9, 18, RECON, "Friendly"),
        (5, 16, MISSILE, "Friendly"), (3, 16, AA, "Friendly"), (6, 14, FIGHTER, "Friendly"),
        (4, 14, HELI, "Friendly"), (2, 19, ROCKET, "Friendly"), (5, 20, INFANTRY, "Friendly"),
        (28, 10, BOMBER, "Enemy"), (26, 14, BOMBER, "Enemy"), (29, 13, BOMBER, "Enemy"), (25, 10, FIGHTER, "Enemy"),
        (24, 16, FIGHTER, "Enemy"), (28, 14, FLAK, "Enemy"), (26, 11, FLAK, "Enemy"), (21, 18, TANK, "Enemy"),
        (19, 17, INFANTRY, "Enemy"), (19, 19, INFANTRY, "Enemy"), (31, 16, TANK, "Enemy"), (33, 14, MISSILE, "Enemy"),
        (30, 18, INFANTRY, "Enemy"), (29, 9, HELI, "Enemy"), (27, 15, MISSILE, "Enemy"), (25, 13, FIGHTER, "Enemy"),
        (22, 16, AA, "Enemy"),
    ], "Friendly:6000,Enemy:8000", fog=True, airports="YunShuJi,ZhiShengJi,ZhanDouJi",
        arsenals="BuBing,PaoBing,ZhenChaChe,YunShuChe,TanKe,FangKongChe,FangKongDaoDan,HuoJian,XieErMan")
    opening(L, lines(
        ("Vanguard", "The Glass Road. The sand here was melted flat in some old fire; it shines like a mirror at noon."),
        ("Engineer", "And at the end of it, Mirren's last airfield. Her bombers have burned every well between here and Sable Rock."),
        ("Colonel Mirren", "Every bomber I have left carries your name, Vanguard. They fly tonight."),
        ("Vanguard", "Then they do not land. Destroy every one of her bombers, or take the airfield out from under them."),
        ("Engineer", "The dry bed of the Qarun cuts the road in two. Only the three fords will take armour; the rest is cliff.")),
        "Destroy all of Mirren's bombers, or take her airfield, within 48 rounds. Mirren has riders in the "
        "dry bed of the Qarun: do not let them reach your castle.", 24)
    L.trigger("At the Qarun", [cond("经过指定位置", legion="军团1", unit="任何部队",
                                    position=g.pos([(14, 18), (15, 18), (14, 9), (15, 9), (14, 25), (15, 25)]))],
              [say(("Engineer", "Across the Qarun. The fords hold, but every gun on the far bank is sighted on them.")),
               act("设定强调位置", position=g.pos([field]), markType="goal", markColor="red")])
    L.trigger("A bomber down", [cond("部队失去", legion="军团2", unit="轰炸机")],
              [say(("Colonel Mirren", "Who was that? Who was flying that bomber? Find me the gun that did it!"))], friendly=0, enemy=1)
    enemy_wave(L, "Mirren's night raid", 24, "轰炸机/轰炸机/战斗机", [(28, 8), (29, 8), (27, 7)], g,
               sighted=[("Vanguard", "Two more bombers off her strip, with a fighter above them. Missiles up!")])
    camp_overrun(L, (3, 18), g)
    enemy_wave(L, "Riders up the Qarun", 8, "坦克/坦克/步兵/步兵", [(6, 26), (8, 26), (5, 25), (7, 25)], g, queue=3,
               sighted=[("Colonel Mirren", "Look behind you, Vanguard. My riders came up the dry bed while you watched the sky.")])
    L.trigger("The column's air cover", [cond("当前回合", round=15)],
              [act("生成部队", unit="战斗机/防空导弹/坦克", position=g.pos([(6, 12), (4, 16), (2, 17)]), legion="军团1", queueIdx=1),
               say(("Engineer", "Air cover from the depot: one more fighter, a missile battery and a tank for the road."))])
    L.trigger("Mirren's reserves", [cond("回合开始", torf=1), cond("回合军团", legion="军团2"),
                                    cond("进攻单位生成次数", legion="军团2", unitNum=6, queueIdx=2),
                                    cond("部队存在", legion="军团2", logic="<", unitNum=9, unit="任何部队", position="所有位置")],
              [act("生成部队", unit="坦克/步兵", position=g.pos([(29, 17), (29, 19)]), legion="军团2", queueIdx=2)],
              ttype="重复启动", friendly=0, enemy=1)
    closing(L, "Mirren's bombers destroyed",
            [cond("部队存在", legion="军团2", logic="=", unitNum=0, unit="轰炸机", position="所有位置")], [
        ("Vanguard", "The last bomber is burning on the glass. Mirren has nothing left that can reach us."),
        ("Colonel Mirren", "Then I will fight at Voss's side on the Rock, with a rifle if I have to."),
        ("Engineer", "Sable Rock is a day's march north. The powder is dry, and the scouts' maps are in my coat.")])
    closing(L, "Mirren's airfield taken",
            [cond("部队存在", legion="军团2", logic="=", unitNum=0, unit="机场", position="所有位置")], [
        ("Vanguard", "Her last strip is ours. Her bombers will have to land in the sand."),
        ("Colonel Mirren", "Then I will fight at Voss's side on the Rock, with a rifle if I have to."),
        ("Engineer", "Sable Rock is a day's march north. The powder is dry, and the scouts' maps are in my coat.")])
    L.done()

    # --------------------------------------------------------------------- 43: Sable Rock
    k = cm.Canvas(40, 30, "d")
    k.rect("D", 23, 7, 37, 23).rect("C", 23, 7, 37, 7).rect("C", 23, 23, 37, 23).rect("C", 23, 7, 23, 23).rect("C", 37, 7, 37, 23)
    k.rect(".", 25, 10, 34, 20).rect(".", 24, 13, 25, 17)
    k.hline(":", 15, 1, 34).vline(":", 28, 7, 23).hline(":", 11, 26, 34).hline(":", 19, 26, 34)  # the gates: west, north, south
    k.hline(":", 26, 5, 28).vline(":", 28, 23, 26).vline(":", 5, 15, 26).hline(":", 4, 8, 28).vline(":", 28, 4, 7)
    k.vline("C", 12, 0, 29).vline("s", 13, 0, 29).vline("C", 14, 0, 29)  # the dry wadi below the Rock
    for r in (4, 15, 26):
        k.put(":", (12, r), (14, r))
    for r in (9, 10, 20, 21):
        k.put("d", (12, r), (14, r))
    k.put("s", (13, 4), (13, 15), (13, 26))
    k.blob(",", 19, 27, 1).blob(",", 9, 9, 2).put("~", (9, 9)).put("T", (8, 8), (10, 11), (7, 10))
    k.blob("D", 18, 10, 2).blob("D", 18, 20, 1).blob("D", 4, 5, 1).put("M", (39, 0), (38, 0), (39, 1), (0, 0), (0, 29), (39, 29))
    g = k.grid()
    L = Level(43)
    citadel = (29, 15)
    write(43, g, [
        (2, 15, CASTLE, "Friendly"), (3, 18, ARSENAL, "Friendly"), (3, 11, AIRPORT, "Friendly"), (6, 7, VILLAGE, "Friendly"),
        (citadel[0], citadel[1], CASTLE, "Enemy"), (32, 17, ARSENAL, "Enemy"), (32, 12, AIRPORT, "Enemy"),
        (26, 11, VILLAGE, "Enemy"), (26, 19, VILLAGE, "Enemy"), (25, 14, GEM, "Enemy"), (25, 16, GEM, "Enemy"),
        (17, 25, VILLAGE, "None"), (20, 25, VILLAGE, "None"), (18, 27, VINES, "None"), (21, 27, VINES, "None"),
        (20, 5, VILLAGE, "None"), (9, 22, VILLAGE, "None"),
        (3, 15, VANGUARD, "Friendly"), (4, 16, ENGINEER, "Friendly"), (7, 14, TANK, "Friendly"),
        (7, 16, TANK, "Friendly"), (8, 15, M4, "Friendly"), (5, 13, ARTILLERY, "Friendly"), (5, 17, SPGUN, "Friendly"),
        (4, 18, ROCKET, "Friendly"), (8, 13, INFANTRY, "Friendly"), (8, 17, INFANTRY, "Friendly"), (9, 14, INFANTRY, "Friendly"),
        (9, 16, INFANTRY, "Friendly"), (2, 13, MISSILE, "Friendly"), (3, 17, AA, "Friendly"), (4, 12, FIGHTER, "Friendly"),
        (6, 16, TRUCK, "Friendly"),
        (28, 15, HEAVY, "Enemy"), (27, 13, TANK, "Enemy"), (27, 17, TANK, "Enemy"), (31, 14, ARTILLERY, "Enemy"),
        (31, 16, ARTILLERY, "Enemy"), (33, 15, ROCKET, "Enemy"), (26, 15, INFANTRY, "Enemy"), (30, 10, INFANTRY, "Enemy"),
        (30, 20, INFANTRY, "Enemy"), (28, 11, FLAK, "Enemy"), (29, 19, MISSILE, "Enemy"), (33, 12, FIGHTER, "Enemy"),
        (33, 18, BOMBER, "Enemy"), (34, 11, GUNSHIP, "Enemy"), (33, 10, FIGHTER, "Enemy"),
        (19, 15, TANK, "Enemy"), (18, 13, INFANTRY, "Enemy"), (18, 17, INFANTRY, "Enemy"), (20, 16, ARMORED, "Enemy"),
        (17, 15, RECON, "Enemy"), (21, 4, INFANTRY, "Enemy"), (21, 26, INFANTRY, "Enemy"),
    ], "Friendly:8000,Enemy:20000", fog=True,
        arsenals="BuBing,PaoBing,ZhenChaChe,YunShuChe,TanKe,FangKongChe,FangKongDaoDan,HuoJian,XieErMan",
        airports="YunShuJi,ZhiShengJi,ZhanDouJi,HongZhaJi")
    opening(L, lines(
        ("Vanguard", "Sable Rock. A red fist of stone in the sand, cliffs all round, and Voss's citadel on top of it."),
        ("Engineer", "Three gates: west, north and south. My powder wagon is here, and the scouts' maps show every path to them."),
        ("Colonel Mirren", "You have come a long way to die at the foot of a rock, Vanguard."),
        ("Marshal Voss", "Sable Rock has never fallen. Not to my grandfather's enemies, and not to a column of dusty farm boys."),
        ("Vanguard", "Then today is the first time. Take the citadel, or break the garrison, and the Red Waste is free.")),
        "Storm Sable Rock: take Voss's citadel, or destroy 25 of his units, within 62 rounds. Voss has riders out "
        "in the wadis: do not let them reach your castle.", 31)
    L.trigger("Mark the citadel", [cond("任务目标结束", torf=1)],
              [act("设定强调位置", position=g.pos([citadel]), markType="goal", markColor="red")])
    L.trigger("Over the wadi", [cond("经过指定位置", legion="军团1", unit="任何部队",
                                     position=g.pos([(13, 15), (13, 26), (12, 15), (14, 15)]))],
              [say(("Engineer", "Over the wadi. From here on, every step is under the guns of the Rock."))])
    L.trigger("At the gates", [cond("到达指定位置", legion="军团1", unit="任何部队",
                                    position=g.pos([(22, 15), (24, 15), (28, 8), (28, 22), (28, 6), (28, 24)]))],
              [say(("Engineer", "We are at the gate! Stand back from the wall: the powder goes up on my word."),
                   ("Vanguard", "The gate is down! In, in, before they close the breach!"))])
    L.trigger("The Rock's garrison", [cond("回合开始", torf=1), cond("回合军团", legion="军团2"),
                                      cond("进攻单位生成次数", legion="军团2", unitNum=16, queueIdx=1),
                                      cond("部队存在", legion="军团2", logic="<", unitNum=14, unit="任何部队", position="所有位置")],
              [act("生成部队", unit="步兵/坦克", position=g.pos([(28, 13), (28, 17)]), legion="军团2", queueIdx=1)],
              ttype="重复启动", friendly=0, enemy=1)
    L.trigger("The Rock's garrison sighted", [cond("进攻单位存在", legion="军团2", torf=1, queueIdx=1), cond("回合军团", legion="军团1")],
              [say(("Vanguard", "More of them coming up out of the Rock. There must be barracks cut into the stone itself."))])
    enemy_wave(L, "Mirren's last squadron", 12, "战斗机/轰炸机", [(29, 11), (29, 12)], g, queue=2,
               sighted=[("Colonel Mirren", "Everything that still flies, with me! This is the last sky we have.")])
    camp_overrun(L, (2, 15), g)
    enemy_wave(L, "The riders of the south wadi", 8, "坦克/坦克/步兵/步兵/步兵/火箭",
               [(4, 21), (5, 22), (3, 22), (6, 21), (5, 24), (6, 26)], g, queue=3,
               sighted=[("Marshal Voss",
                         "Did you think the wadi had only one end? My riders are behind you, Vanguard. Ride for their castle!")])
    L.trigger("The second column", [cond("当前回合", round=11)],
              [act("生成部队", unit="坦克/火箭/步兵/步兵", position=g.pos([(1, 14), (1, 16), (2, 17), (2, 12)]), legion="军团1",
                   queueIdx=1),
               act("设定镜头位置", camera=g.pos([(1, 15)])),
               say(("Engineer", "The second column is up: tanks, a rocket battery and two companies of riflemen."))])
    L.trigger("The last column", [cond("当前回合", round=23)],
              [act("生成部队", unit="M4谢尔曼/坦克/防空导弹", position=g.pos([(1, 14), (1, 16), (2, 12)]), legion="军团1",
                   queueIdx=2),
               say(("Vanguard", "Our last column. After this there is nothing behind us but the Waste."))])
    L.trigger("Voss's line thins", [cond("军团部队数目", legion="军团1", logic="<=", forceTotal=10)],
              [say(("Marshal Voss", "Mirren, bring the guns back to the citadel. We hold the keep, or we hold nothing."))])
    closing(L, "Sable Rock taken", [no_castle("军团2")], [
        ("Vanguard", "Our flag is over Sable Rock. The citadel has fallen, for the first time in three hundred years."),
        ("Engineer", "Voss surrendered on the steps of the keep. Mirren tried to fly out, and her plane would not start in the sand."),
        ("Marshal Voss", "You have the Rock. You do not have Varn. The Iron Heartland has winters that eat armies."),
        ("Vanguard", "Then we go north before the snow. The Waste is free; the rest of the war is waiting in the cold.")])
    closing(L, "the garrison of Sable Rock broken", [cond("守卫", legion="军团1", unitNum=25)], [
        ("Vanguard", "The garrison of Sable Rock has thrown down its arms. Voss came out of the keep under a white flag."),
        ("Engineer", "Mirren tried to fly out, and her plane would not start in the sand. Both of them are ours."),
        ("Marshal Voss", "You have the Rock. You do not have Varn. The Iron Heartland has winters that eat armies."),
        ("Vanguard", "Then we go north before the snow. The Waste is free; the rest of the war is waiting in the cold.")])
    L.done()
