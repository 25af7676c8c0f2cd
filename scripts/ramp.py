#!/usr/bin/env python3
"""The campaign's difficulty ramp: the computer plays both sides of each level over many seeds,
and the table shows how often Friendly wins and how each run was decided.

    scripts/ramp.py [--sim build-rel/gridwar-sim] [--data data] [--levels 1-54] [--seeds 1-20]
                    [--jobs 3] [--json OUT] [--set LEVEL:KEY=VALUE ...]
    scripts/ramp.py tune LEVEL TARGET [--golds F:E,F:E,...] [same options]

Each (level, seed) is one `gridwar-sim campaign --levels N-N --seed S --json` run, at most --jobs
at a time, each with a time limit. "How decided" is the first fired "Victory…" or "Defeat…"
trigger that matches the winner; "round limit" counts runs decided by a level's own round-limit
trigger. Escort and rescue levels are marked: the computer cannot escort or rescue (it selects
nothing), so its 0 there says nothing about the level's difficulty.

--set 12:startGold=Friendly:6000,Enemy:9000 (or arsenals=, docks=, airports=) plays a copy of the
data folder in which that map property has the given value: a way to try a value before writing
it into the chapter script. `tune` plays a level at each given gold pair and prints the rates,
best (nearest the target) first.
"""
import argparse
import collections
import concurrent.futures as futures
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LIMIT = 120  # seconds one level may take

# The chapters: (first level, last level); each chapter's last level is its final battle.
CHAPTERS = [(1, 10), (11, 21), (22, 32), (33, 43), (44, 54)]
# Escort and rescue levels: the computer loses them by selecting nothing.
ESCORT = {8: "escort", 9: "rescue", 15: "escort", 20: "rescue", 40: "escort"}


def chapter_of(level):
    for i, (a, b) in enumerate(CHAPTERS):
        if a <= level <= b:
            return i + 1
    return 0


def span(text):
    a, _, b = text.partition("-")
    return list(range(int(a), int(b or a) + 1))


def overridden_data(data, sets):
    """A temporary copy of the data folder (links but for the changed maps) with the --set values."""
    if not sets:
        return data, None
    tmp = tempfile.mkdtemp(prefix="ramp-data-")
    for name in os.listdir(data):
        if name != "maps":
            os.symlink(os.path.abspath(os.path.join(data, name)), os.path.join(tmp, name))
    maps = os.path.join(tmp, "maps")
    os.mkdir(maps)
    by_level = collections.defaultdict(dict)
    for s in sets:
        m = re.fullmatch(r"(\d+):(\w+)=(.*)", s)
        if not m:
            sys.exit("ramp: --set wants LEVEL:KEY=VALUE, not %r" % s)
        by_level[int(m.group(1))][m.group(2)] = m.group(3)
    for name in os.listdir(os.path.join(data, "maps")):
        src = os.path.abspath(os.path.join(data, "maps", name))
        m = re.fullmatch(r"level(\d+)\.tmx", name)
        if not m or int(m.group(1)) not in by_level:
            os.symlink(src, os.path.join(maps, name))
            continue
        with open(src, encoding="utf-8") as f:
            text = f.read()
        for key, value in by_level[int(m.group(1))].items():
            prop = '<property name="%s" value="%s"/>' % (key, value)
            text, n = re.subn(r'<property name="%s" value="[^"]*"/>' % key, prop, text)
            if n == 0:
                text = text.replace(" <properties>\n", " <properties>\n  %s\n" % prop, 1)
        with open(os.path.join(maps, name), "w", encoding="utf-8") as f:
            f.write(text)
    return tmp, tmp


def play(sim, data, level, seed):
    cmd = [sim, "--data", data, "campaign", "--levels", "%d-%d" % (level, level), "--seed", str(seed), "--json"]
    try:
        out = subprocess.run(cmd, capture_output=True, text=True, timeout=LIMIT)
        rec = json.loads(out.stdout)["levels"][0]
    except subprocess.TimeoutExpired:
        rec = {"level": level, "status": "timeout"}
    except (ValueError, KeyError, IndexError):
        rec = {"level": level, "status": "failed"}
    rec["seed"] = seed
    return rec


def play_all(sim, data, levels, seeds, jobs):
    runs = collections.defaultdict(list)
    with futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        work = [pool.submit(play, sim, data, lv, s) for lv in levels for s in seeds]
        for w in work:
            r = w.result()
            runs[r["level"]].append(r)
    return runs


def decided_by(run):
    want = {"Friendly": "Victory", "Enemy": "Defeat"}.get(run.get("winner"))
    for f in run.get("fired", []):
        name = f.split(" ", 1)[1] if " " in f else f
        if want and name.startswith(want):
            return name
    return "no deciding trigger (%s)" % (run.get("winner") or run.get("status"))


def summary(rows):
    wins = sum(1 for x in rows if x.get("winner") == "Friendly")
    losses = sum(1 for x in rows if x.get("winner") == "Enemy")
    how = collections.Counter(decided_by(x) for x in rows)
    limit = sum(n for k, n in how.items() if "round limit" in k)
    rounds = sum(x.get("rounds", 0) for x in rows) / max(1, len(rows))
    return dict(wins=wins, losses=losses, undecided=len(rows) - wins - losses, rounds=rounds, how=how, limit=limit)


def table(runs, seeds):
    n = len(seeds)
    out = ["| level | chapter | Friendly wins of %d | Enemy wins | undecided | mean rounds | round limit | how decided (deciding trigger: count) |" % n,
           "|---|---|---|---|---|---|---|---|"]
    total_limit = total = 0
    for lv in sorted(runs):
        s = summary(runs[lv])
        total_limit += s["limit"]
        total += len(runs[lv])
        mark = " (%s: not on the curve)" % ESCORT[lv] if lv in ESCORT else ""
        out.append("| %d | %d | %d%s | %d | %d | %.0f | %d | %s |" % (
            lv, chapter_of(lv), s["wins"], mark, s["losses"], s["undecided"], s["rounds"], s["limit"],
            "; ".join("%s: %d" % kv for kv in s["how"].most_common())))
    out.append("")
    out.append("round-limit decisions: %d of %d runs" % (total_limit, total))
    lines = []
    for c, (a, b) in enumerate(CHAPTERS):
        rates = ["%s%d" % ("(" if lv in ESCORT else "", summary(runs[lv])["wins"]) + (")" if lv in ESCORT else "")
                 for lv in range(a, b + 1) if lv in runs]
        if rates:
            lines.append("chapter %d (%d–%d): %s" % (c + 1, a, b, " ".join(rates)))
    if lines:
        out += ["", "Friendly wins per chapter, level by level (escort/rescue levels in brackets):", ""]
        out += ["    " + l for l in lines]
    return "\n".join(out)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("mode", nargs="*", help="nothing for the table; tune LEVEL TARGET")
    ap.add_argument("--sim", default=os.path.join(ROOT, "build-rel", "gridwar-sim"))
    ap.add_argument("--data", default=os.path.join(ROOT, "data"))
    ap.add_argument("--levels", default="1-54")
    ap.add_argument("--seeds", default="1-20")
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--json", help="write every run to this file")
    ap.add_argument("--set", action="append", default=[], help="LEVEL:KEY=VALUE, a map property to try")
    ap.add_argument("--golds", help="tune: F:E,F:E,... the gold pairs to try")
    a = ap.parse_args()
    seeds = span(a.seeds)
    if a.mode and a.mode[0] == "tune":
        level, target = int(a.mode[1]), float(a.mode[2])
        results = []
        for pair in a.golds.split(","):
            f, e = pair.split(":")
            data, tmp = overridden_data(a.data, a.set + ["%d:startGold=Friendly:%s,Enemy:%s" % (level, f, e)])
            try:
                s = summary(play_all(a.sim, data, [level], seeds, a.jobs)[level])
            finally:
                if tmp:
                    shutil.rmtree(tmp)
            results.append((abs(s["wins"] - target), pair, s))
            print("level %d gold %s: %d/%d, round limit %d, %s" % (
                level, pair, s["wins"], len(seeds), s["limit"], dict(s["how"])), flush=True)
        results.sort(key=lambda r: r[0])
        print("best: %s (%d of %d)" % (results[0][1], results[0][2]["wins"], len(seeds)))
        return
    data, tmp = overridden_data(a.data, a.set)
    try:
        runs = play_all(a.sim, data, span(a.levels), seeds, a.jobs)
    finally:
        if tmp:
            shutil.rmtree(tmp)
    if a.json:
        with open(a.json, "w", encoding="utf-8") as f:
            json.dump({str(k): v for k, v in sorted(runs.items())}, f, ensure_ascii=False, indent=1)
    print(table(runs, seeds))


if __name__ == "__main__":
    main()
