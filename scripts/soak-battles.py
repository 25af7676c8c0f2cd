#!/usr/bin/env python3
"""Computer-against-computer battles with the invariant checks, over every level and many seeds.

    scripts/soak-battles.py [--build build-rel] [--battles 10000] [--levels 0-54] [--jobs 4]
                            [--replay-every 10] [--max-rounds 60] [--out DIR]

Battle i plays level levels[i % len] with seed 1 + i // len (`gridwar-sim battle --check`), so
the seeds run through every level alike. Every --replay-every-th battle is played a second time
and its final dump compared byte for byte with the first (a difference is a hash mismatch: the
same level and seed must give the same battle). Counts exit statuses, check violations (status
1 with "check failed"), decided battles (a winner within --max-rounds turn changes) and mismatches; prints a summary and writes it as JSON
to DIR/summary.json. Every run has a time limit.
"""
import argparse
import collections
import concurrent.futures as futures
import json
import os
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LIMIT = 300  # seconds one battle may take


def levels_of(text):
    out = []
    for part in text.split(","):
        if "-" in part:
            a, b = part.split("-")
            out.extend(range(int(a), int(b) + 1))
        else:
            out.append(int(part))
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(ROOT, "build-rel"))
    ap.add_argument("--battles", type=int, default=10000)
    ap.add_argument("--levels", default=None, help="default: every level of data/maps")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--replay-every", type=int, default=10)
    ap.add_argument("--max-rounds", type=int, default=60, help="turn changes per battle at most")
    ap.add_argument("--out", default=None)
    args = ap.parse_args()
    if args.battles <= 0 or args.battles > 100000 or args.jobs <= 0 or args.jobs > 16:
        sys.exit("--battles 1..100000, --jobs 1..16")
    sim = os.path.join(args.build, "gridwar-sim")
    if args.levels:
        levels = levels_of(args.levels)
    else:
        maps = os.path.join(ROOT, "data", "maps")
        levels = sorted(int(f[5:-4]) for f in os.listdir(maps) if f.startswith("level") and f.endswith(".tmx"))
    out = args.out or tempfile.mkdtemp(prefix="gridwar-battles-")
    os.makedirs(out, exist_ok=True)

    def play(level, seed, dump):
        cmd = [sim, "battle", "--level", str(level), "--seed", str(seed), "--max-rounds", str(args.max_rounds), "--check",
               "--json", "--dump", dump]
        try:
            p = subprocess.run(cmd, capture_output=True, text=True, timeout=LIMIT)
            return p.returncode, p.stdout, p.stderr
        except subprocess.TimeoutExpired:
            return "timeout", "", ""

    def battle(i):
        level, seed = levels[i % len(levels)], 1 + i // len(levels)
        dump = os.path.join(out, f"b{i}.json")
        code, stdout, stderr = play(level, seed, dump)
        r = {"battle": i, "level": level, "seed": seed, "code": code,
             "violation": code == 1 and "check failed" in stderr, "decided": False, "mismatch": False}
        try:
            r["decided"] = json.loads(stdout).get("winner") not in (None, "undecided")
        except ValueError:
            pass
        if code != 0:
            r["error"] = stderr.strip().splitlines()[-1:] if stderr.strip() else []
        if code == 0 and args.replay_every and i % args.replay_every == 0:
            again = dump + ".again"
            code2, _, _ = play(level, seed, again)
            with open(dump, "rb") as a, open(again, "rb") as b:
                r["mismatch"] = code2 != 0 or a.read() != b.read()
            r["replayed"] = True
            os.remove(again)
        if code == 0 and not r["mismatch"]:
            os.remove(dump)
        return r

    t0 = time.time()
    results = []
    with futures.ThreadPoolExecutor(args.jobs) as pool:
        for n, r in enumerate(pool.map(battle, range(args.battles)), 1):
            results.append(r)
            if r["code"] != 0 or r["mismatch"]:
                print(json.dumps(r), flush=True)
            if n % 1000 == 0:
                print(f"{n} battles, {round(time.time() - t0)} s", flush=True)
    codes = collections.Counter(str(r["code"]) for r in results)
    summary = {
        "battles": len(results),
        "levels": f"{levels[0]}-{levels[-1]}" if levels == list(range(levels[0], levels[-1] + 1)) else levels,
        "seeds": f"1-{1 + (len(results) - 1) // len(levels)}",
        "exitStatuses": dict(sorted(codes.items())),
        "violations": sum(1 for r in results if r["violation"]),
        "decided": sum(1 for r in results if r["decided"]),
        "replayed": sum(1 for r in results if r.get("replayed")),
        "hashMismatches": sum(1 for r in results if r["mismatch"]),
        "maxRounds": args.max_rounds,
        "seconds": round(time.time() - t0, 1),
    }
    with open(os.path.join(out, "summary.json"), "w") as f:
        json.dump({"summary": summary, "failed": [r for r in results if r["code"] != 0 or r["mismatch"]]}, f, indent=1)
    print("summary: " + json.dumps(summary))
    return 0 if codes.get("0", 0) == len(results) and summary["hashMismatches"] == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
