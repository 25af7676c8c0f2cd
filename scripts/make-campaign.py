#!/usr/bin/env python3
"""Writes the campaign: the level triggers in data/task/task.json, with their lines in
data/task/dialogue.json, and the maps of levels 3 onwards. Levels 1 and 2 are set here; the
chapters (campaign_chapter1.py for levels 3 to 10, the valley; campaign_chapter2.py to
campaign_chapter5.py for levels 11 to 54) draw their own maps and add their levels.

Levels 1 and 2 keep their hand-made maps and trigger records (ids 1..13), but for level 2's
round limit and objective and two of its lines, set below; the levels after them get fresh
record ids. Each level is tuned so that the computer playing both sides
(gridwar-sim campaign) ends it by one of its victory or defeat triggers. Run from anywhere:
    python3 scripts/make-campaign.py
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MAPS = os.path.join(ROOT, "data", "maps")
TASK = os.path.join(ROOT, "data", "task")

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

    def win(self, name, conds):
        self.trigger("Victory: " + name, conds, [act("军团胜利", legion="军团1")])

    def done(self):
        task["Trigger"].append({"level": str(self.number), "trigger": "/".join(map(str, self.ids))})


# Levels 3 to 10, the valley, and the later chapters draw their own maps.
import campaign_chapter1  # noqa: E402

campaign_chapter1.add(dict(task=task, dialogue=DIALOGUE, Level=Level, cond=cond, act=act, maps=MAPS))
import campaign_chapter2  # noqa: E402

campaign_chapter2.add(dict(task=task, dialogue=DIALOGUE, Level=Level, cond=cond, act=act, maps=MAPS))
import campaign_chapter3  # noqa: E402

campaign_chapter3.add(dict(task=task, dialogue=DIALOGUE, Level=Level, cond=cond, act=act, maps=MAPS))
import campaign_chapter4  # noqa: E402

campaign_chapter4.add(dict(task=task, dialogue=DIALOGUE, Level=Level, cond=cond, act=act, maps=MAPS))
import campaign_chapter5  # noqa: E402

campaign_chapter5.add(dict(task=task, dialogue=DIALOGUE, Level=Level, cond=cond, act=act, maps=MAPS))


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
