#!/usr/bin/env python3
"""Seeded online battles through one relay on 127.0.0.1: two computer clients per battle.

    scripts/online-soak.py [--build build-rel] [--battles 200] [--levels 1-10] [--jobs 4]
                           [--max-rounds 0] [--wait 300] [--out DIR]

Starts gridwar-relay on a free loopback port, then plays the battles (battle i: level
levels[i % len], seed 1000 + i), a few at a time. The two clients of a battle are started one
after the other, each only once the relay's log shows the room of the one before, so that no
client is paired with another battle's. Every client has its own time limit (--wait) and the
whole run is bounded by --battles. Prints one line per battle and a summary: battles finished
(both clients exit 0), of them decided, hash mismatches (a client reports "out of sync"),
battles whose two final dumps differ, other failures. Writes the summary as JSON to DIR.
"""
import argparse
import concurrent.futures as futures
import json
import os
import re
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def levels_of(text):
    out = []
    for part in text.split(","):
        if "-" in part:
            a, b = part.split("-")
            out.extend(range(int(a), int(b) + 1))
        else:
            out.append(int(part))
    return out


class Relay:
    def __init__(self, binary, log_path):
        self.log_path = log_path
        self.log = open(log_path, "wb")
        self.proc = subprocess.Popen([binary, "--bind", "127.0.0.1", "--port", "0"], stdout=subprocess.PIPE,
                                     stderr=self.log)
        line = self.proc.stdout.readline().decode()
        m = re.match(r"listening on (\d+)", line)
        if not m:
            self.stop()
            sys.exit("gridwar-relay did not start: " + line)
        self.port = int(m.group(1))

    def wait_for(self, pattern, seconds):
        """Waits (bounded) until the relay's log has a line matching pattern."""
        deadline = time.time() + seconds
        rx = re.compile(pattern)
        while time.time() < deadline:
            with open(self.log_path, "r", errors="replace") as f:
                if rx.search(f.read()):
                    return True
            time.sleep(0.02)
        return False

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
        self.log.close()


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(ROOT, "build-rel"))
    ap.add_argument("--battles", type=int, default=200)
    ap.add_argument("--levels", default="1-10")
    ap.add_argument("--jobs", type=int, default=4, help="battles at once (two processes each)")
    ap.add_argument("--max-rounds", type=int, default=0, help="turn changes per battle (0: to the end)")
    ap.add_argument("--wait", type=int, default=300, help="real seconds one client may take")
    ap.add_argument("--out", default=None)
    args = ap.parse_args()
    if args.battles <= 0 or args.battles > 10000 or args.jobs <= 0 or args.jobs > 16:
        sys.exit("--battles 1..10000, --jobs 1..16")
    sim = os.path.join(args.build, "gridwar-sim")
    relay_bin = os.path.join(args.build, "gridwar-relay")
    out = args.out or tempfile.mkdtemp(prefix="gridwar-soak-")
    os.makedirs(out, exist_ok=True)
    levels = levels_of(args.levels)
    relay = Relay(relay_bin, os.path.join(out, "relay.log"))
    joining = threading.Lock()  # one battle's two clients join at a time
    rooms = [0]
    print(f"relay on 127.0.0.1:{relay.port}; {args.battles} battles, levels {args.levels}, {args.jobs} at once; "
          f"output in {out}", flush=True)

    def client(i, side, level, seed):
        dump = os.path.join(out, f"b{i}-{side}.json")
        log = open(os.path.join(out, f"b{i}-{side}.log"), "wb")
        cmd = [sim, "online", "--server", f"ws://127.0.0.1:{relay.port}", "--level", str(level), "--seed",
               str(seed), "--device-id", f"soak{i}{side}", "--wait", str(args.wait), "--dump", dump]
        if args.max_rounds:
            cmd += ["--max-rounds", str(args.max_rounds)]
        return subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=log), dump, log

    def battle(i):
        level, seed = levels[i % len(levels)], 1000 + i
        started = time.time()
        with joining:
            a = client(i, "a", level, seed)
            relay.wait_for(rf"room \d+ opened by .*device soak{i}a\)", 10)
            b = client(i, "b", level, seed)
            relay.wait_for(rf"device soak{i}b\) plays 1", 10)
        codes = []
        for p, _, log in (a, b):
            try:
                codes.append(p.wait(args.wait + 30))
            except subprocess.TimeoutExpired:
                p.kill()
                codes.append(p.wait())
            log.close()
        texts = []
        for _, dump, _ in (a, b):
            try:
                with open(dump) as f:
                    texts.append(f.read())
            except OSError:
                texts.append("")
        logs = []
        for side in "ab":
            with open(os.path.join(out, f"b{i}-{side}.log"), errors="replace") as f:
                logs.append(f.read())
        mismatch = any("Out of sync" in t or "out of sync" in t for t in logs)
        same = texts[0] != "" and texts[0] == texts[1]
        state = json.loads(texts[0]) if texts[0] else {}
        r = {"battle": i, "level": level, "seed": seed, "codes": codes, "sameDumps": same, "hashMismatch": mismatch,
             "decided": bool(state.get("isOver")), "round": state.get("round"),
             "seconds": round(time.time() - started, 1)}
        print(json.dumps(r), flush=True)
        return r

    results = []
    t0 = time.time()
    try:
        with futures.ThreadPoolExecutor(args.jobs) as pool:
            for r in pool.map(battle, range(args.battles)):
                results.append(r)
    finally:
        relay.stop()
    finished = [r for r in results if r["codes"] == [0, 0]]
    summary = {
        "battles": len(results),
        "levels": args.levels,
        "finished": len(finished),
        "decided": sum(1 for r in finished if r["decided"]),
        "hashMismatches": sum(1 for r in results if r["hashMismatch"]),
        "dumpsDiffer": sum(1 for r in finished if not r["sameDumps"]),
        "failed": [r for r in results if r["codes"] != [0, 0]],
        "seconds": round(time.time() - t0, 1),
        "maxRounds": args.max_rounds,
    }
    with open(os.path.join(out, "summary.json"), "w") as f:
        json.dump({"summary": summary, "battles": results}, f, indent=1)
    print("summary: " + json.dumps({k: v for k, v in summary.items() if k != "failed"}))
    for r in summary["failed"]:
        print("failed: " + json.dumps(r))
    return 0 if summary["finished"] == summary["battles"] and summary["hashMismatches"] == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
