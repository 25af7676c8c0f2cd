"""Chapter two of the campaign, levels 11 to 21: the Salt Coast. Written by make-campaign.py,
which passes in its trigger and dialogue helpers; the maps are drawn in campaign_maps' cells.

Level 14 loads the triggers of level 1 whatever the task file says, so it keeps its own map and
stays out of the chapter's story; the chapter runs 11-13 and 15-21.

The story: the valley is free, and the enemy has fallen back to the coast, where Commodore
Hale's Grey Fleet holds the delta, the fishing towns and the harbour of Saltmere. The Engineer,
who built the valley's bridges, joins the Field Medic to carry the war down to the sea.
"""
import campaign_maps as cm
import campaign_story

from campaign_ids import *  # noqa: F401,F403 (the unit and building ids)

# Who speaks: portrait and side of the dialogue panel.
SPEAKERS = {
    "Engineer": ("Hero2", "Left"),
    "Field Medic": ("Hero0", "Left"),
    "Commodore Hale": ("Hale", "Right"),
}


def add(ctx):
    """ctx: task, dialogue, Level, cond, act, maps (the maps folder)."""
    task, DIALOGUE, Level, cond, act = ctx["task"], ctx["dialogue"], ctx["Level"], ctx["cond"], ctx["act"]
    story = campaign_story.helpers(ctx, SPEAKERS, BUILDINGS)
    lines, say, write, opening, closing, army_lost, no_castle = story.lines, story.say, story.write, story.opening, story.closing, story.army_lost, story.no_castle






    def hero_lost(L, who):
        L.trigger("Defeat: %s lost" % who, [cond("部队失去", legion="军团1", unit="任何英雄")],
                  [act("消灭军团", legion="军团1")])



    # ------------------------------------------------------------------ 11: The Delta Crossing
    g = cm.Grid([
        "TTT,,,....,~~,,,....MMMM",
        "TT,,,.....,ss,,.....,MMM",
        "T,,....,..,~~,,...,,..MM",
        ",,........,~~,,........M",
        "..====....=BB====.......",
        "..=.......,~~,,.=.......",
        "..=...TT..,~~,..=...,...",
        "..=..TTT..,~~,..=.......",
        "..=...T...,~~,,.=======.",
        "..=========BB====.......",
        ",,.....,,.,~~,,.......,,",
        ",,,....TT,,~~~,,....TT,,",
        "TT,,....,,~~~~~,,...TTT,",
        "TTT,,..ww~~~~~~~w,,..TTT",
        "TT,,,ww~~~~~~~~~~ww,,,TT",
        "T,,ww~~~~~~~~~~~~~~ww,,T",
    ])
    L = Level(11)
    write(11, g, [
        (2, 7, CASTLE, "Friendly"), (3, 10, ARSENAL, "Friendly"),
        (21, 8, CASTLE, "Enemy"), (20, 5, ARSENAL, "Enemy"),
        (7, 2, VILLAGE, "None"), (8, 12, VILLAGE, "None"), (16, 2, VILLAGE, "None"), (17, 11, VILLAGE, "None"),
        (3, 7, ENGINEER, "Friendly"), (4, 7, INFANTRY, "Friendly"), (4, 8, INFANTRY, "Friendly"),
        (3, 4, TANK, "Friendly"), (4, 6, ARTILLERY, "Friendly"), (5, 9, RECON, "Friendly"),
        (18, 4, INFANTRY, "Enemy"), (17, 9, INFANTRY, "Enemy"), (19, 7, ARTILLERY, "Enemy"), (18, 8, TANK, "Enemy"),
    ], "Friendly:5000,Enemy:3000", arsenals="BuBing,PaoBing,ZhenChaChe,YunShuChe,TanKe")
    opening(L, lines(
        ("Field Medic", "The valley is ours. What is left of their army ran for the coast."),
        ("Engineer", "I built the bridges on this delta. Two of them still stand, and there is a ford to the north."),
        ("Engineer", "Their rearguard holds the east bank. Cross, take their castle, and the road to the sea is open."),
        ("Commodore Hale", "Bridges burn, Engineer. Bring your soldiers to the water and I will show you how.")),
        "Cross the delta and take the enemy castle or destroy 8 units of their rearguard within 40 rounds. Do not lose your own castle.", 20)
    L.trigger("First across", [cond("经过指定位置", legion="军团1", unit="任何部队",
                                    position=g.pos([(11, 4), (12, 4), (11, 9), (12, 9), (11, 1), (12, 1)]))],
              [say(("Engineer", "We are over! Keep the bridges clear and bring the guns across behind us.")),
               act("设定强调位置", position=g.pos([(21, 8)]), markType="goal", markColor="red")])
    L.trigger("The second company arrives", [cond("当前回合", round=13)],
              [act("生成部队", unit="坦克/步兵/炮兵", position=g.pos([(3, 8), (2, 9), (2, 6)]), legion="军团1", queueIdx=1),
               act("设定镜头位置", camera=g.pos([(3, 8)])),
               say(("Field Medic", "The second company has caught up with us, tanks and all. Send them over the bridges!"))])
    closing(L, "the rearguard destroyed", [cond("守卫", legion="军团1", unitNum=8)], [
        ("Engineer", "Their rearguard is gone. Nothing stands between us and the coast."),
        ("Field Medic", "Hale's ships will have seen the smoke. From here on we fight him at the shore.")])
    closing(L, "enemy castle taken", [no_castle("军团2")], [
        ("Engineer", "Their castle is ours, and the delta with it."),
        ("Field Medic", "Hale's ships will have seen the smoke. From here on we fight him at the shore.")])
    L.done()

    # ---------------------------------------------------------------- 12: Fishermen's Rest
    g = cm.Grid([
        "MMM,,,,,....,,,,,MMM",
        "MM,,...TT.....,,,,MM",
        "M,,....TTT.......,,M",
        ",,..=========....,,,",
        ",..=.........=....,,",
        "..=....,,,,...=.....",
        "..=...,,TT,,..=.....",
        "..=...,TTTT,..=.....",
        "..====...,,...====..",
        ",,,...=.......=...,,",
        "ww,,..=...ss..=..,ww",
        "~~w,,...,~~,...,,w~~",
        "~~~ww,,~~~~~~,,ww~~~",
        "~~~~~~~~~~~~~~~~~~~~",
    ])
    L = Level(12)
    harbour = [(4, 11), (11, 11), (15, 11)]
    write(12, g, [
        (2, 5, CASTLE, "Friendly"), (3, 8, ARSENAL, "Friendly"),
        (17, 5, CASTLE, "Enemy"), (16, 8, ARSENAL, "Enemy"), (12, 11, DOCK, "Enemy"),
        (4, 11, VILLAGE, "None"), (11, 11, VILLAGE, "None"), (15, 11, VILLAGE, "None"), (9, 1, VILLAGE, "None"),
        (3, 5, MEDIC, "Friendly"), (4, 5, INFANTRY, "Friendly"), (3, 6, INFANTRY, "Friendly"),
        (4, 4, RECON, "Friendly"), (5, 8, TANK, "Friendly"), (4, 9, ARTILLERY, "Friendly"),
        (16, 5, INFANTRY, "Enemy"), (15, 6, INFANTRY, "Enemy"), (15, 8, TANK, "Enemy"), (17, 7, ARTILLERY, "Enemy"),
        (10, 12, CRUISER, "Enemy"),
    ], "Friendly:5000,Enemy:3000", arsenals="BuBing,PaoBing,ZhenChaChe,TanKe,HuoJian",
        docks="YunShu,XunYangJian")
    opening(L, lines(
        ("Field Medic", "Three fishing villages line this shore. Their boats feed Hale's fleet."),
        ("Engineer", "Raise our flag over all three and the fleet goes hungry."),
        ("Commodore Hale", "Fishermen row for whoever pays them. My cruiser pays in shells.")),
        "Capture all three fishing villages on the shore, or destroy 10 of Hale's units, within 40 rounds. Do not lose your castle.", 20)
    L.trigger("Mark the fishing villages", [cond("任务目标结束", torf=1)],
              [act("设定强调位置", position=g.pos(harbour), markType="goal", markColor="yellow")])
    L.trigger("Marines land", [cond("当前回合", round=9), cond("进攻单位生成次数", legion="军团2", unitNum=1, queueIdx=1)],
              [act("生成部队", unit="步兵/步兵/坦克", position=g.pos([(17, 10), (18, 9), (16, 9)]), legion="军团2", queueIdx=1),
               act("设定镜头位置", camera=g.pos([(17, 10)]))], friendly=0, enemy=1)
    L.trigger("Marines sighted", [cond("进攻单位存在", legion="军团2", torf=1, queueIdx=1), cond("回合军团", legion="军团1")],
              [say(("Engineer", "Boats on the beach! Hale has landed marines by the eastern village."))])
    L.trigger("Defeat: the shore lost",
              [cond("占领建筑", legion="军团2", position=g.pos(harbour))], [act("消灭军团", legion="军团1")])
    L.trigger("Volunteers from the villages", [cond("回合开始", torf=1), cond("回合军团", legion="军团1"),
                                               cond("部队存在", legion="军团1", logic="<", unitNum=4, unit="任何部队",
                                                    position="所有位置")],
              [act("生成部队", unit="步兵/坦克/火箭", position=g.pos([(3, 4), (2, 6), (4, 7)]), legion="军团1", queueIdx=1),
               say(("Field Medic", "Fishermen from the western village have taken up arms. They are waiting by the castle."))])
    army_lost(L)
    closing(L, "Hale's shore force broken", [cond("守卫", legion="军团1", unitNum=10)], [
        ("Field Medic", "That was the last of Hale's shore troops. The villages will open their doors to us now."),
        ("Engineer", "And his fleet will be eating hard biscuit tonight. Next, the lighthouse.")])
    closing(L, "the fishing villages held", [cond("占领建筑", legion="军团1", position=g.pos(harbour))], [
        ("Field Medic", "All three villages fly our colours. The fishermen are cheering."),
        ("Engineer", "And Hale's fleet will be eating hard biscuit tonight. Next, the lighthouse.")])
    L.done()

    # --------------------------------------------------------------- 13: Lighthouse Point
    g = cm.Grid([
        ",,TT~~~~~~~,,.,M",
        ",TTT,~~~~~~.=..M",
        ",,,,,,~~~~~,=...",
        "..=,,,,~~~~wwsw~",
        "..=...,,~~~,,s,~",
        "..=====..,,,,.,~",
        "..=...=====...~~",
        ",,,..,,TT,,,.,~~",
        ",TT,,,TTT~~,,,~~",
        "TTT,,ww~~~~~,~~~",
        "TT,ww~~~~~~~~~~~",
        "~~~~~~~~~~~~~~~~",
    ])
    L = Level(13)
    lighthouse = (9, 5)
    write(13, g, [
        (2, 4, CASTLE, "Friendly"), (3, 6, ARSENAL, "Friendly"),
        (13, 1, CASTLE, "Enemy"), (12, 2, ARSENAL, "Enemy"), (11, 2, DOCK, "Enemy"),
        (lighthouse[0], lighthouse[1], VILLAGE, "None"),
        (3, 5, MEDIC, "Friendly"), (4, 5, INFANTRY, "Friendly"), (4, 4, INFANTRY, "Friendly"),
        (3, 4, TANK, "Friendly"), (2, 6, ARTILLERY, "Friendly"), (1, 5, AA, "Friendly"),
        (5, 6, M4, "Friendly"), (1, 6, ROCKET, "Friendly"),
        (14, 1, VANGUARD, "Enemy"), (13, 2, INFANTRY, "Enemy"), (14, 2, INFANTRY, "Enemy"), (12, 1, TANK, "Enemy"),
        (10, 1, CRUISER, "Enemy"),
    ], "Friendly:4000,Enemy:3000", arsenals="BuBing,PaoBing,ZhenChaChe,FangKongChe,TanKe,HuoJian",
        docks="YunShu,QianTing,XunYangJian")
    opening(L, lines(
        ("Engineer", "That lighthouse guides Hale's ships through the reefs at night."),
        ("Field Medic", "Then we put it out. Take the headland and hold the lighthouse for six of our turns."),
        ("Engineer", "The ford below their island is the only way across for their soldiers. Watch it."),
        ("Commodore Hale", "Hold it, then. My boats know these waters in the dark.")),
        "Capture the lighthouse and hold it for 6 turns within 40 rounds. If Hale holds it for 4 turns, or your castle falls, the battle is lost.", 20)
    L.trigger("Mark the lighthouse", [cond("任务目标结束", torf=1)],
              [act("设定强调位置", position=g.pos([lighthouse]), markType="goal", markColor="yellow")])
    L.trigger("Landing party", [cond("回合开始", torf=1), cond("回合军团", legion="军团2"), cond("当前回合", round=8)],
              [act("生成部队", unit="步兵/侦察车", position=g.pos([(12, 7), (11, 6)]), legion="军团2", queueIdx=1),
               act("设定镜头位置", camera=g.pos([(12, 7)]))], friendly=0, enemy=1)
    L.trigger("Landing party sighted", [cond("进攻单位存在", legion="军团2", torf=1, queueIdx=1),
                                        cond("回合军团", legion="军团1")],
              [say(("Engineer", "Boats below the cliffs! A landing party is coming up the beach."),
                   ("Field Medic", "Let them come. The lighthouse stays dark."))])
    L.trigger("The lighthouse falls dark", [cond("持续占领次数", legion="军团1", unitNum=3, unit="村庄")],
              [act("改变胜利条件", changeDescription="The lighthouse is ours. Hold it for three more turns.")])
    army_lost(L)
    L.trigger("Defeat: the lighthouse relit", [cond("持续占领次数", legion="军团2", unitNum=4, unit="村庄")],
              [act("消灭军团", legion="军团1")])
    closing(L, "the lighthouse held", [cond("持续占领次数", legion="军团1", unitNum=6, unit="村庄")], [
        ("Engineer", "Six nights without a light. Two of Hale's supply ships ran onto the reefs."),
        ("Field Medic", "Then he will have to come ashore to fight us. Good.")])
    L.done()

    # Level 14 keeps its own map and the triggers of level 1 (see the top of this file).
    task["Trigger"].append({"level": "14", "trigger": ""})

    # ------------------------------------------------------------------ 15: The Saltmarsh
    g = cm.Grid([
        "TTTT,,ss~~~~~ss,,TTTTT",
        "TTT,,sss~~~ww~ss,,,TTT",
        "TT,,,,ss~~wwss,,,,,,TT",
        ",,,...sss~sss,....,,,,",
        "..==....ssss...===...,",
        "..=.=....ss.T..=.=....",
        "..=..===BBB====...=...",
        "..=...,,~~~,,,.T..=...",
        ",,=..,,s~~~ss,TT..=..,",
        ",,===sssww~sss,,..===,",
        ",,,,ssswwwwsss,,,,,,,,",
        "TT,,,sss~~~~ss,,TT,,,,",
        "TTT,,,ss~~~~~ss,TTT,,,",
        "TTTT,,,ss~~~ss,,TTTT,,",
        "TTTT,,,,ss~ss,,,,TTTT,",
        "TTTTT,,,,s~s,,,,,TTTTT",
    ])
    L = Level(15)
    crews = [(5, 4), (6, 5)]
    causeway = [(c, r) for c in (19, 20) for r in range(4, 9)]
    write(15, g, [
        (2, 6, CASTLE, "Friendly"), (3, 9, ARSENAL, "Friendly"),
        (18, 11, CASTLE, "Enemy"), (19, 12, ARSENAL, "Enemy"),
        (5, 4, TRUCK, "None"), (6, 5, INFANTRY, "None"),
        (3, 6, MEDIC, "Friendly"), (4, 7, TANK, "Friendly"), (3, 5, INFANTRY, "Friendly"), (4, 8, RECON, "Friendly"),
        (2, 7, ARTILLERY, "Friendly"), (3, 4, M4, "Friendly"),
        (16, 6, ROCKET, "Enemy"), (15, 8, TANK, "Enemy"), (13, 4, INFANTRY, "Enemy"), (17, 9, INFANTRY, "Enemy"),
        (18, 7, ARTILLERY, "Enemy"), (20, 10, VANGUARD, "Enemy"),
    ], "Friendly:5000,Enemy:4000", fog=True, arsenals="BuBing,PaoBing,ZhenChaChe,YunShuChe,TanKe,XieErMan")
    opening(L, lines(
        ("Engineer", "My old crews are hiding in the marsh. They know where Hale has laid his charges on the causeway."),
        ("Field Medic", "Then we bring them out. The mist is thick; his rockets will not see us coming, nor we them."),
        ("Engineer", "Get one crew to the causeway at the eastern edge and the road to Saltmere is safe."),
        ("Commodore Hale", "The marsh swallows armies, Engineer. It will not notice two more wagons.")),
        "Escort an engineer crew to the causeway in the east within 48 rounds. Do not lose a crew or your castle.", 24)
    L.trigger("The crews join", [cond("游戏开始", torf=1)],
              [act("变更军团", unit="任何部队", legionChange="中立", legionChangeTo="军团1", position=g.pos(crews)),
               act("设定强调位置", position=g.pos(causeway), markType="goal", markColor="green")])
    # A destroyed crew also leaves the escort group and counts toward its number, so the loss
    # is tested before the escort.
    L.trigger("Defeat: a crew lost", [cond("护送单位死亡", legion="军团1", torf=1)],
              [act("消灭军团", legion="军团1")])
    L.trigger("Ambush in the reeds", [cond("当前回合", round=10), cond("进攻单位生成次数", legion="军团2", unitNum=1, queueIdx=1)],
              [act("生成部队", unit="步兵/步兵", position=g.pos([(12, 10), (13, 9)]), legion="军团2", queueIdx=1)],
              friendly=0, enemy=1)
    L.trigger("Ambush sighted", [cond("进攻单位存在", legion="军团2", torf=1, queueIdx=1), cond("回合军团", legion="军团1")],
              [say(("Field Medic", "Soldiers rising out of the reeds! Keep them off the crews."))])
    L.trigger("Crews halfway", [cond("护送单位存在", legion="军团1", torf=1), cond("当前回合", round=15)],
              [say(("Engineer", "The crews are still with us. Keep the road open; the causeway is not far."))])
    closing(L, "a crew at the causeway",
            [cond("护送", legion="军团1", unitNum=1, unit="任何部队", position=g.pos(causeway))], [
        ("Engineer", "They made it! The charges are coming out of the causeway as we speak."),
        ("Field Medic", "Saltmere is two days' march along the shore. Hale knows it, too.")])
    closing(L, "the marsh garrison destroyed", [cond("守卫", legion="军团1", unitNum=9)], [
        ("Field Medic", "The marsh garrison is finished. The crews can walk to the causeway in their own time."),
        ("Engineer", "Saltmere is two days' march along the shore. Hale knows it, too.")])
    L.done()

    # ------------------------------------------------------------------- 16: Shingle Bay
    g = cm.Grid([
        "MM,,~~~~~~~~~~~~~~~~,,MM",
        "M,,,w~~~~~~~~~~~~~~w,,,M",
        ",,..w~~~~~rr~~~~~~~w..,,",
        ",...~~~~~~rr~~~~~~~~...,",
        "...=~~~~~~~~~~~~~~~~=...",
        "..==~~~~~,,~~~~~~~~~==..",
        "..=.~~~~,TT,~~~~~~~~.=..",
        "..=.~~~~,T,,~~~~~~~~.=..",
        "..=.~~~~~,,~~~~~~~~~.=..",
        "..=.~~~~~~~~~~~~,,~~.=..",
        "..=.~~~~~~~~~~~,TT,~.=..",
        "..=.~~~~~~~~~~~,T,,~.=..",
        "..==~~~~~~~~~~~~,,~~==..",
        "...=~~~~~~~~~~~~~~~~=...",
        ",...~~~~~~~~rr~~~~~~...,",
        ",,..w~~~~~~~rr~~~~~w..,,",
        "M,,,w~~~~~~~~~~~~~~w,,,M",
        "MM,,~~~~~~~~~~~~~~~~,,MM",
    ])
    L = Level(16)
    write(16, g, [
        (1, 9, CASTLE, "Friendly"), (3, 5, DOCK, "Friendly"), (3, 12, DOCK, "Friendly"), (2, 3, ARSENAL, "Friendly"),
        (21, 9, CASTLE, "Enemy"), (20, 5, DOCK, "Enemy"), (20, 12, DOCK, "Enemy"), (22, 3, ARSENAL, "Enemy"),
        (8, 6, VILLAGE, "None"), (16, 12, VILLAGE, "None"),
        (6, 6, DESTROYER, "Friendly"), (5, 9, SUB, "Friendly"), (5, 11, BATTLESHIP, "Friendly"), (5, 6, BOAT, "Friendly"),
        (7, 11, GUNBOAT, "Friendly"), (7, 9, SUB, "Friendly"),
        (1, 8, MEDIC, "Friendly"), (1, 10, FLAK, "Friendly"),
        (17, 6, CRUISER, "Enemy"), (18, 9, CRUISER, "Enemy"), (18, 4, BATTLESHIP, "Enemy"),
        (22, 8, VANGUARD, "Enemy"), (21, 10, INFANTRY, "Enemy"), (22, 10, ROCKET, "Enemy"),
    ], "Friendly:6000,Enemy:5000", docks="YunShu,QianTing,XunYangJian,ZhanJian", arsenals="BuBing,PaoBing,FangKongChe,HuoJian")
    opening(L, lines(
        ("Field Medic", "Shingle Bay. Hale keeps a squadron here to guard the approach to Saltmere."),
        ("Engineer", "His battleship is the heart of it. Sink her and his harbour has no outer wall."),
        ("Commodore Hale", "You have found yourselves some boats. How charming. Let us see if they float.")),
        "Sink the enemy battleship within 44 rounds, or take the enemy castle. "
        "Do not lose your castle or your whole fleet.", 22)
    L.trigger("Hale sends his reserve", [cond("当前回合", round=12),
                                          cond("进攻单位生成次数", legion="军团2", unitNum=1, queueIdx=1)],
              [act("生成部队", unit="巡洋舰/潜艇", position=g.pos([(19, 7), (19, 8)]), legion="军团2", queueIdx=1),
               act("设定镜头位置", camera=g.pos([(19, 7)]))], friendly=0, enemy=1)
    L.trigger("The reserve sighted", [cond("进攻单位存在", legion="军团2", torf=1, queueIdx=1),
                                      cond("回合军团", legion="军团1")],
              [say(("Engineer", "More sails off the eastern docks. He has sent his reserve cruiser out."))])
    L.trigger("Defeat: the fleet sunk",
              [cond("部队存在", legion="军团1", logic="=", unitNum=0, unit=u, position="所有位置")
               for u in ("巡洋舰", "战舰", "潜艇")], [act("消灭军团", legion="军团1")])
    closing(L, "the battleship sunk",
            [cond("部队存在", legion="军团2", logic="=", unitNum=0, unit="战舰", position="所有位置")], [
        ("Engineer", "The battleship is going down by the stern! The bay is ours."),
        ("Field Medic", "Then Saltmere lies open from the sea. Hale will fight for every street.")])
    closing(L, "enemy castle taken", [no_castle("军团2")], [
        ("Engineer", "We hold his castle on the far shore. His ships have nowhere to put in."),
        ("Field Medic", "Then Saltmere lies open from the sea. Hale will fight for every street.")])
    L.done()

    # ------------------------------------------------------------- 17: The Dunes of Karsh
    k = cm.Canvas(26, 18, "d")
    k.rect("D", 8, 1, 12, 2).rect("D", 14, 14, 19, 16).put("D", (3, 3), (4, 3), (3, 14), (20, 2), (21, 2), (11, 13))
    k.vline("C", 16, 2, 7).vline("C", 16, 11, 15).put("C", (15, 2), (17, 15))
    k.blob(",", 6, 9, 2).put("~", (4, 7), (4, 8)).put("T", (8, 11), (3, 10))
    k.blob(",", 20, 12, 1)
    k.hline(":", 9, 0, 25).vline(":", 13, 4, 9).hline(":", 4, 13, 22)
    g = k.grid()
    L = Level(17)
    wells = (7, 7)
    write(17, g, [
        (5, 9, CASTLE, "Friendly"), (6, 11, ARSENAL, "Friendly"), (wells[0], wells[1], VILLAGE, "Friendly"),
        (22, 9, CASTLE, "Enemy"), (22, 6, ARSENAL, "Enemy"), (20, 12, VILLAGE, "Enemy"), (11, 4, VILLAGE, "None"),
        (6, 9, MEDIC, "Friendly"), (7, 10, INFANTRY, "Friendly"), (8, 9, TANK, "Friendly"),
        (5, 10, ARTILLERY, "Friendly"), (4, 9, AA, "Friendly"), (6, 8, ROCKET, "Friendly"),
        (19, 9, TANK, "Enemy"), (19, 8, TANK, "Enemy"), (20, 10, INFANTRY, "Enemy"), (20, 7, INFANTRY, "Enemy"),
        (21, 9, ARTILLERY, "Enemy"), (18, 10, RECON, "Enemy"), (21, 8, VANGUARD, "Enemy"),
    ], "Friendly:4000,Enemy:5000", arsenals="BuBing,PaoBing,ZhenChaChe,GaoShePao,TanKe,HuoJian")
    opening(L, lines(
        ("Field Medic", "Hale has sent his army inland to cut our march along the coast."),
        ("Engineer", "The oasis of Karsh is the only water for two days. Whoever holds the wells holds the desert."),
        ("Field Medic", "Then we dig in. Hold the wells for sixteen rounds, until the main column comes up behind us."),
        ("Commodore Hale", "Sixteen rounds in this heat? My tanks will be drinking from your wells by the tenth.")),
        "Hold out for 16 rounds. Do not lose the oasis wells, your castle or your whole army.", 40)
    L.trigger("Mark the wells", [cond("任务目标结束", torf=1)],
              [act("设定强调位置", position=g.pos([wells]), markType="guard", markColor="blue")])
    waves = [(8, "坦克/步兵", [(22, 4), (21, 4)], "Dust on the northern road: tanks and infantry coming round the cliffs."),
             (16, "火箭/坦克/步兵", [(22, 14), (21, 14), (22, 13)], "A second column from the south. Rockets this time."),
             (24, "M4谢尔曼/坦克/炮兵", [(22, 4), (22, 14), (21, 9)], "Their heaviest armour is coming. This is the last push.")]
    for i, (rnd, units, at, line) in enumerate(waves, 1):
        L.trigger("Wave %d" % i, [cond("当前回合", round=rnd),
                                  cond("进攻单位生成次数", legion="军团2", unitNum=[2, 5, 8][i - 1], queueIdx=1)],
                  [act("生成部队", unit=units, position=g.pos(at), legion="军团2", queueIdx=1)], friendly=0, enemy=1)
        L.trigger("Wave %d sighted" % i, [cond("当前回合", round=rnd + 1)], [say(("Engineer", line))])
    L.trigger("The relief column", [cond("当前回合", round=21)],
              [act("生成部队", unit="坦克/步兵/火箭", position=g.pos([(1, 9), (1, 8), (1, 10)]), legion="军团1", queueIdx=1),
               act("设定镜头位置", camera=g.pos([(1, 9)])),
               say(("Field Medic", "Riders from the west! The column has sent its vanguard ahead. Hold on!"))])
    army_lost(L)
    L.trigger("Defeat: the wells lost",
              [cond("部队存在", legion="军团2", logic=">", unitNum=0, unit="村庄", position=g.pos([wells]))],
              [act("消灭军团", legion="军团1")])
    L.trigger("The column in sight", [cond("当前回合", round=31)], [say(
        ("Field Medic", "The main column is in sight, and the wells are still ours. One more round!"),
        ("Engineer", "Hale's army is spent in the sand. Now nothing stands between us and Saltmere but the cliffs."))])
    L.win("the dunes held for sixteen rounds", [cond("当前回合", round=33)])
    L.done()

    # --------------------------------------------------------------- 18: The Cliff Road
    k = cm.Canvas(20, 22, ".")
    k.rect(",", 0, 0, 19, 6).blob("T", 2, 2, 1).blob("T", 17, 4, 1)
    k.rect("M", 0, 7, 19, 13).rect("C", 1, 9, 18, 11)
    k.rect(".", 4, 8, 6, 12).rect(",", 9, 12, 11, 13)
    k.vline("=", 10, 14, 21).hline("=", 14, 5, 10).vline("=", 5, 8, 14).hline("=", 8, 5, 12).vline("=", 12, 1, 8)
    k.rect("M", 14, 9, 16, 11)
    k.blob("T", 3, 17, 1).blob("T", 16, 18, 1).put("T", (7, 16), (14, 15))
    k.hline("~", 21, 0, 3).put("~", (0, 20), (19, 21), (18, 21))
    g = k.grid()
    L = Level(18)
    write(18, g, [
        (10, 20, CASTLE, "Friendly"), (8, 19, ARSENAL, "Friendly"), (13, 19, AIRPORT, "Friendly"),
        (13, 2, CASTLE, "Enemy"), (9, 3, AIRPORT, "Enemy"), (6, 3, ARSENAL, "Enemy"),
        (4, 5, VILLAGE, "None"), (17, 16, VILLAGE, "None"),
        (9, 20, MEDIC, "Friendly"), (10, 19, INFANTRY, "Friendly"), (11, 19, INFANTRY, "Friendly"),
        (10, 18, TANK, "Friendly"), (9, 18, RECON, "Friendly"), (11, 20, ARTILLERY, "Friendly"),
        (12, 18, HELI, "Friendly"), (11, 17, M4, "Friendly"),
        (5, 10, INFANTRY, "Enemy"), (12, 6, ARTILLERY, "Enemy"), (11, 4, TANK, "Enemy"),
        (10, 3, AA, "Enemy"), (13, 3, VANGUARD, "Enemy"),
    ], "Friendly:4000,Enemy:4000", fog=True, arsenals="BuBing,PaoBing,ZhenChaChe,FangKongChe,TanKe,FangKongDaoDan",
        airports="ZhiShengJi,HongZhaJi")
    pass_cells = [(5, 9), (5, 10), (5, 11), (5, 12)]
    opening(L, lines(
        ("Engineer", "Saltmere sits below these cliffs. The only road down winds through the rock."),
        ("Field Medic", "And Hale's airfield sits at the top of it. His planes will see every step we take."),
        ("Engineer", "Climb the cliff road, or send the infantry over the goat trail to the east, and take that airfield."),
        ("Commodore Hale", "The road is narrow and the fog is thick. Mind the edge.")),
        "Climb the cliff road and take the enemy airfield or castle, or destroy 8 of its defenders, within 48 rounds. Do not lose your castle.", 24)
    L.trigger("Into the pass", [cond("到达指定位置", legion="军团1", unit="任何部队", position=g.pos(pass_cells))],
              [say(("Engineer", "We are in the pass. Keep moving: nothing can turn round on this road.")),
               act("设定强调位置", position=g.pos([(9, 3)]), markType="goal", markColor="red")])
    L.trigger("Hale's planes", [cond("回合开始", torf=1), cond("回合军团", legion="军团2"), cond("当前回合", round=10)],
              [act("生成部队", unit="直升机/战斗机", position=g.pos([(8, 2), (10, 2)]), legion="军团2", queueIdx=1)],
              friendly=0, enemy=1)
    L.trigger("Hale's planes sighted", [cond("进攻单位存在", legion="军团2", torf=1, queueIdx=1),
                                        cond("回合军团", legion="军团1")],
              [say(("Field Medic", "Engines above the fog! Keep the missiles close to the column."))])
    closing(L, "the cliff garrison destroyed", [cond("守卫", legion="军团1", unitNum=8)], [
        ("Engineer", "The cliff garrison is broken. The harbour lies open below us."),
        ("Field Medic", "Hale has nothing left but the walls of Saltmere. Tomorrow we go down.")])
    closing(L, "the airfield taken",
            [cond("部队存在", legion="军团2", logic="=", unitNum=0, unit="机场", position="所有位置")], [
        ("Engineer", "The airfield is ours, and the harbour is right below us."),
        ("Field Medic", "Hale has nothing left but the walls of Saltmere. Tomorrow we go down.")])
    closing(L, "the enemy castle taken", [no_castle("军团2")], [
        ("Engineer", "Their cliff fort has fallen. The harbour is right below us."),
        ("Field Medic", "Hale has nothing left but the walls of Saltmere. Tomorrow we go down.")])
    L.done()

    # ------------------------------------------------------------ 19: Storm over the Roads
    k = cm.Canvas(22, 14, "~")
    k.rect(".", 0, 0, 6, 13).rect(".", 15, 0, 21, 13)
    k.put("M", (0, 0), (1, 0), (0, 1), (21, 13), (20, 13)).blob("T", 19, 2, 1).blob("T", 1, 12, 1)
    k.rect(",", 0, 3, 1, 5).rect(",", 20, 9, 21, 11)
    k.blob(",", 10, 3, 1).blob(",", 11, 10, 1).put("r", (9, 6), (12, 8), (8, 2), (13, 11))
    k.put("w", (6, 0), (7, 0), (15, 13), (14, 13), (6, 13), (15, 0))
    k.hline("=", 7, 1, 6).hline("B", 7, 7, 14).hline("=", 7, 15, 20)
    g = k.grid()
    L = Level(19)
    write(19, g, [
        (2, 7, CASTLE, "Friendly"), (3, 10, AIRPORT, "Friendly"), (3, 4, ARSENAL, "Friendly"),
        (19, 7, CASTLE, "Enemy"), (18, 10, AIRPORT, "Enemy"), (18, 4, ARSENAL, "Enemy"),
        (10, 3, VILLAGE, "None"), (11, 10, VILLAGE, "None"),
        (2, 6, MEDIC, "Friendly"), (4, 9, HELI, "Friendly"), (4, 5, FIGHTER, "Friendly"), (4, 7, BOMBER, "Friendly"),
        (3, 7, FLAK, "Friendly"), (5, 8, INFANTRY, "Friendly"), (2, 9, MISSILE, "Friendly"),
        (17, 9, HELI, "Enemy"), (17, 5, FIGHTER, "Enemy"), (18, 7, AA, "Enemy"),
        (16, 8, INFANTRY, "Enemy"), (19, 9, MISSILE, "Enemy"), (20, 7, VANGUARD, "Enemy"),
    ], "Friendly:8000,Enemy:8000", airports="YunShuJi,ZhiShengJi,ZhanDouJi,HongZhaJi",
        arsenals="BuBing,GaoShePao,FangKongChe,FangKongDaoDan")
    opening(L, lines(
        ("Engineer", "Saltmere's outer roads. One long bridge, and everything else is water."),
        ("Field Medic", "Hale's planes are grounded by the storm, and ours are fuelled. We will not get a better hour."),
        ("Engineer", "Take his airfield across the water and his fleet in the harbour will be blind."),
        ("Commodore Hale", "Storms pass, Medic. My pilots are patient.")),
        "Take the enemy airfield, or destroy 8 enemy units, within 48 rounds. Do not lose your castle or your airfield.", 24)
    L.trigger("The storm", [cond("游戏开始", torf=1)],
              [act("AI设定限制", legion="军团2", unit="任何部队", AILimit="不可移动", torf=1)])
    L.trigger("The storm clears", [cond("当前回合", round=4)],
              [act("AI设定限制", legion="军团2", unit="任何部队", AILimit="不可移动", torf=0), act("显示回合界面"),
               say(("Commodore Hale", "The sky is clearing. All squadrons, take off!"))])
    L.trigger("Defeat: our airfield lost",
              [cond("部队存在", legion="军团1", logic="=", unitNum=0, unit="机场", position="所有位置")],
              [act("消灭军团", legion="军团1")])
    closing(L, "the enemy airfield taken",
            [cond("部队存在", legion="军团2", logic="=", unitNum=0, unit="机场", position="所有位置")], [
        ("Engineer", "His airfield is ours! Not one of his planes will see the harbour again."),
        ("Field Medic", "Only Saltmere itself is left. Let us finish this.")])
    closing(L, "Hale's air wing destroyed", [cond("守卫", legion="军团1", unitNum=8)], [
        ("Engineer", "That was the last of his pilots. The sky over Saltmere is ours."),
        ("Field Medic", "Only Saltmere itself is left. Let us finish this.")])
    L.done()

    # --------------------------------------------------------------- 20: The Prison Hulks
    k = cm.Canvas(20, 14, "~")
    k.rect(".", 0, 10, 19, 13).rect(".", 0, 0, 19, 2).rect(",", 0, 12, 5, 13).rect(",", 14, 0, 19, 0)
    k.put("w", (0, 9), (1, 9), (18, 9), (19, 9), (0, 3), (19, 3))
    k.rect(",", 9, 5, 11, 5).put("r", (8, 5), (12, 5), (9, 4), (10, 4), (11, 4), (13, 3), (6, 7))
    k.blob("T", 1, 1, 1).put("M", (19, 13), (18, 13)).hline("=", 11, 2, 16).vline("=", 16, 1, 2).hline("=", 1, 5, 16)
    g = k.grid()
    L = Level(20)
    shore = [(c, 10) for c in range(7, 14)]
    hulks = [(9, 5), (10, 5), (11, 5)]
    write(20, g, [
        (3, 12, CASTLE, "Friendly"), (7, 10, DOCK, "Friendly"), (14, 12, ARSENAL, "Friendly"),
        (16, 1, CASTLE, "Enemy"), (12, 2, DOCK, "Enemy"), (5, 1, ARSENAL, "Enemy"),
        (1, 11, VILLAGE, "None"), (18, 11, VILLAGE, "None"),
        (4, 11, MEDIC, "Friendly"), (6, 8, CRUISER, "Friendly"), (13, 8, SUB, "Friendly"), (5, 11, INFANTRY, "Friendly"),
        (3, 11, AA, "Friendly"), (9, 9, BOAT, "Friendly"), (15, 11, TANK, "Friendly"), (14, 9, CRUISER, "Friendly"),
        (7, 4, CRUISER, "Enemy"), (14, 6, SUB, "Enemy"), (15, 4, BATTLESHIP, "Enemy"),
        (16, 2, INFANTRY, "Enemy"), (17, 1, VANGUARD, "Enemy"), (9, 2, INFANTRY, "Enemy"),
    ], "Friendly:6000,Enemy:6000", docks="YunShu,XunYangJian,QianTing,ZhanJian", arsenals="BuBing,PaoBing,TanKe,FangKongChe")
    briefing = lines(
        ("Field Medic", "Those rotting ships in the harbour are Hale's prison hulks. Our people from the valley are aboard."),
        ("Engineer", "The hulks are aground on the shoal. At low tide a man can wade from there to our shore."),
        ("Field Medic", "Then we go tonight. All three of them come home, or none of this was worth it."),
        ("Commodore Hale", "Prisoners who swim are prisoners who drown. My guns are trained on the shoal."))
    opening(L, briefing,
        "Bring all three prisoners to the marked shore within 40 rounds without losing one. Do not lose your castle.", 20)
    L.trigger("The prisoners break out", [cond("对话结束", torf=1, dialogueText=briefing[1])],
              [act("生成部队", unit="步兵/步兵/步兵", position=g.pos(hulks), legion="军团1", queueIdx=0),
               act("设定强调位置", position=g.pos(shore), markType="goal", markColor="green")])
    # A lost prisoner also leaves the rescue group and counts toward its number, so the loss is
    # tested before the rescue.
    L.trigger("Defeat: a prisoner lost", [cond("护送单位死亡", legion="军团1", torf=1)], [act("消灭军团", legion="军团1")])
    L.trigger("Prisoners in the water", [cond("护送单位存在", legion="军团1", torf=1), cond("回合开始", torf=1),
                                         cond("回合军团", legion="军团1"), cond("当前回合", round=5)],
              [say(("Engineer", "They are in the water! Put our ships between them and Hale's guns."))])
    L.trigger("Hale's gunboats", [cond("当前回合", round=6), cond("进攻单位生成次数", legion="军团2", unitNum=1, queueIdx=1)],
              [act("生成部队", unit="巡洋舰", position=g.pos([(3, 4)]), legion="军团2", queueIdx=1)], friendly=0, enemy=1)
    closing(L, "the prisoners rescued",
            [cond("救援", legion="军团1", unitNum=3, unit="任何部队", position=g.pos(shore))], [
        ("Field Medic", "All three are ashore, cold and half drowned, but alive. I have them."),
        ("Engineer", "They say Hale is in the citadel with the last of his fleet. It ends tomorrow.")])
    L.done()

    # --------------------------------------------------------------------- 21: Saltmere
    k = cm.Canvas(32, 24, ".")
    k.rect("~", 9, 0, 19, 7).blob("~", 14, 8, 2).put("w", (9, 8), (19, 8), (8, 0), (20, 0), (8, 7), (20, 7))
    k.put("r", (13, 1), (14, 1), (17, 5))
    k.rect("~", 15, 11, 16, 23).hline("B", 13, 15, 16).hline("B", 19, 15, 16).hline("s", 16, 15, 16)
    k.blob("M", 4, 3, 2).blob("T", 6, 18, 2).blob("T", 25, 19, 2).vline("C", 27, 13, 17).put("C", (28, 13), (26, 17))
    k.rect(",", 0, 20, 5, 23).rect(",", 21, 21, 31, 23).blob(",", 10, 15, 1)
    k.hline("=", 13, 0, 14).hline("=", 13, 17, 23).vline("=", 23, 4, 13).hline("=", 8, 21, 30).vline("=", 3, 9, 13)
    k.hline("=", 19, 5, 14).hline("=", 19, 17, 24).put("M", (30, 0), (31, 0), (31, 1), (0, 0), (0, 1))
    g = k.grid()
    L = Level(21)
    citadel, harbour = (24, 4), (20, 6)
    write(21, g, [
        (3, 13, CASTLE, "Friendly"), (4, 15, ARSENAL, "Friendly"), (2, 9, AIRPORT, "Friendly"), (8, 6, DOCK, "Friendly"),
        (citadel[0], citadel[1], CASTLE, "Enemy"), (harbour[0], harbour[1], DOCK, "Enemy"), (26, 9, ARSENAL, "Enemy"),
        (28, 6, AIRPORT, "Enemy"),
        (23, 10, VILLAGE, "Enemy"), (27, 11, VILLAGE, "Enemy"), (22, 2, VILLAGE, "None"), (10, 15, VILLAGE, "None"),
        (8, 21, VILLAGE, "None"), (20, 17, VILLAGE, "None"),
        (4, 13, MEDIC, "Friendly"), (5, 13, INFANTRY, "Friendly"), (5, 12, INFANTRY, "Friendly"), (4, 11, INFANTRY, "Friendly"),
        (6, 13, ARMORED, "Friendly"), (6, 11, TANK, "Friendly"), (7, 13, M4, "Friendly"), (5, 11, ARTILLERY, "Friendly"),
        (4, 12, ROCKET, "Friendly"), (2, 12, MISSILE, "Friendly"), (3, 10, HELI, "Friendly"), (2, 10, BOMBER, "Friendly"),
        (9, 7, DESTROYER, "Friendly"), (10, 6, SUB, "Friendly"), (9, 6, BOAT, "Friendly"), (6, 12, TRUCK, "Friendly"),
        (25, 5, VANGUARD, "Enemy"), (22, 10, TANK, "Enemy"), (20, 12, TANK, "Enemy"), (24, 8, M4, "Enemy"),
        (23, 6, INFANTRY, "Enemy"), (21, 9, INFANTRY, "Enemy"), (26, 6, ROCKET, "Enemy"), (25, 9, AA, "Enemy"),
        (27, 7, FIGHTER, "Enemy"), (17, 3, BATTLESHIP, "Enemy"), (16, 6, CRUISER, "Enemy"), (14, 2, SUB, "Enemy"),
        (22, 13, ARTILLERY, "Enemy"), (18, 19, INFANTRY, "Enemy"),
    ], "Friendly:8000,Enemy:8000", fog=True,
        arsenals="BuBing,PaoBing,ZhenChaChe,YunShuChe,TanKe,FangKongChe,HuoJian,XieErMan",
        airports="YunShuJi,ZhiShengJi,ZhanDouJi,HongZhaJi", docks="YunShu,XunYangJian,QianTing,ZhanJian")
    opening(L, lines(
        ("Field Medic", "Saltmere. Walls to the east, the bay to the north, and the river between us and the city."),
        ("Engineer", "The bridges will carry the armour; the ford is for the brave. The ships can go round by the bay."),
        ("Field Medic", "Take the citadel and the harbour together and the Grey Fleet has no home."),
        ("Commodore Hale", "I have held this harbour for twenty years. Come and take it, if the sea lets you.")),
        "Capture both Hale's citadel and his harbour dock, or destroy 22 enemy units, within 60 rounds. "
        "Do not lose your castle.", 30)
    L.trigger("Mark the citadel and the harbour", [cond("任务目标结束", torf=1)],
              [act("设定强调位置", position=g.pos([citadel, harbour]), markType="goal", markColor="red")])
    L.trigger("The garrison turns out", [cond("回合开始", torf=1), cond("回合军团", legion="军团2"),
                                         cond("进攻单位生成次数", legion="军团2", unitNum=12, queueIdx=1),
                                         cond("部队存在", legion="军团2", logic="<", unitNum=12, unit="任何部队",
                                              position="所有位置")],
              [act("生成部队", unit="坦克/步兵", position=g.pos([(25, 3), (24, 3)]), legion="军团2", queueIdx=1)],
              ttype="重复启动", friendly=0, enemy=1)
    L.trigger("The garrison sighted", [cond("进攻单位存在", legion="军团2", torf=1, queueIdx=1),
                                       cond("回合军团", legion="军团1")],
              [say(("Engineer", "More of them pouring out of the citadel gate. Hale is emptying his barracks."))])
    L.trigger("The column catches up", [cond("当前回合", round=15)],
              [act("生成部队", unit="坦克/火箭/步兵", position=g.pos([(1, 13), (1, 14), (1, 12)]), legion="军团1",
                   queueIdx=1),
               say(("Field Medic", "The main column has reached us. Fresh tanks on the west road!"))])
    L.trigger("Hale's last stand", [cond("部队存在", legion="军团2", logic="<", unitNum=4, unit="任何部队",
                                         position="所有位置"), cond("当前回合", round=20)],
              [say(("Commodore Hale", "Every ship that can still float, to me! We hold the harbour or we sink with it."))])
    L.trigger("Hale's last stand later", [cond("部队存在", legion="军团2", logic="<", unitNum=4, unit="任何部队",
                                               position="所有位置"), cond("回合开始", torf=1), cond("当前回合", round=30)],
              [act("设定镜头位置", camera="中心")])
    closing(L, "Saltmere taken", [cond("占领建筑", legion="军团1", position=g.pos([citadel, harbour]))], [
        ("Field Medic", "Our flag is over the citadel and the harbour. Saltmere is free."),
        ("Engineer", "Hale slipped out on a fishing boat at dawn. Wherever the Grey Fleet has gone, we will find it."),
        ("Field Medic", "Not today. Today the coast is ours.")])
    closing(L, "the Grey Fleet broken", [cond("守卫", legion="军团1", unitNum=22)], [
        ("Field Medic", "The last of the Grey Fleet has struck its colours. Saltmere is ours."),
        ("Engineer", "Hale slipped out on a fishing boat at dawn. Wherever he has gone, we will find him."),
        ("Field Medic", "Not today. Today the coast is ours.")])
    L.done()
