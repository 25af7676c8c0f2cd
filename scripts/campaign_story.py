"""The story helpers every chapter script of the campaign uses: dialogue lines with their
speakers' portraits, a level's map written as a Tiled file, and the triggers most levels share
(the briefing and objective, the closing lines before victory, the usual defeats, enemy waves
and the defeat when they reach the castle).
"""
import os
import types

import campaign_maps as cm


def helpers(ctx, speakers, buildings):
    """ctx: what make-campaign.py passes a chapter; speakers: name -> (portrait, side)."""
    DIALOGUE, cond, act = ctx["dialogue"], ctx["cond"], ctx["act"]
    SPEAKERS, BUILDINGS = speakers, buildings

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

    def enemy_wave(L, name, turn, units, cells, g, queue=1, sighted=()):
        """Enemy reinforcements at the start of the enemy's turn number turn (turns count both
        sides: the enemy plays the even ones), and the lines said when our side first sees them."""
        L.trigger(name, [cond("回合开始", torf=1), cond("回合军团", legion="军团2"), cond("当前回合", round=turn)],
                  [act("生成部队", unit=units, position=g.pos(cells), legion="军团2", queueIdx=queue)],
                  friendly=0, enemy=1)
        if sighted:
            L.trigger(name + " sighted", [cond("进攻单位存在", legion="军团2", torf=1, queueIdx=queue),
                                          cond("回合军团", legion="军团1")], [say(*sighted)])

    def camp_overrun(L, castle, g, unit="任何部队"):
        """Defeat when an enemy unit (of the given type) reaches our castle or a tile next to it."""
        x, y = castle
        camp = [(x + dx, y + dy) for dy in (-1, 0, 1) for dx in (-1, 0, 1)]
        L.trigger("Defeat: the camp overrun",
                  [cond("到达指定位置", legion="军团2", unit=unit, position=g.pos(camp))],
                  [act("消灭军团", legion="军团1")])

    return types.SimpleNamespace(lines=lines, say=say, write=write, opening=opening, closing=closing,
                                 army_lost=army_lost, no_castle=no_castle, enemy_wave=enemy_wave,
                                 camp_overrun=camp_overrun)
