#!/usr/bin/env python3
"""Seeded online battles through one relay on 127.0.0.1: two computer clients per battle.

    scripts/online-soak.py [--build build-rel] [--battles 200] [--levels 1-10] [--jobs 4]
                           [--max-rounds 0] [--wait 300] [--out DIR]
                           [--nodes K] [--kill-every SECONDS]

With --nodes K (2 or more) it starts a Redis server on a free loopback port (keeping nothing
on disk) and K relay nodes sharing it; every client lists all nodes, the two of a battle
starting on different ones, so that each room spans two nodes. With --kill-every S a node
chosen at random is killed (SIGKILL) every S seconds or so (between half and one and a half
times S) and started again on its port; its clients come back through another node. No node
is killed while a battle's two clients are being paired.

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
import random
import re
import socket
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


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Redis:
    """redis-server on a free loopback port, with no snapshots and no append-only file."""

    def __init__(self, log_path):
        self.port = free_port()
        self.log = open(log_path, "wb")
        self.proc = subprocess.Popen(["redis-server", "--port", str(self.port), "--bind", "127.0.0.1", "--save", "",
                                      "--appendonly", "no"], stdout=self.log, stderr=subprocess.STDOUT)
        deadline = time.time() + 10
        while time.time() < deadline:
            try:
                socket.create_connection(("127.0.0.1", self.port), 0.2).close()
                return
            except OSError:
                time.sleep(0.05)
        self.stop()
        sys.exit("redis-server did not start")

    def url(self):
        return f"redis://127.0.0.1:{self.port}"

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
        self.log.close()


class Relay:
    def __init__(self, binary, log_path, extra=(), port=0):
        self.binary, self.extra = binary, list(extra)
        self.log_path = log_path
        self.log = open(log_path, "ab")
        if not self.start(port):
            self.stop()
            sys.exit("gridwar-relay did not start")

    def start(self, port):
        self.proc = subprocess.Popen([self.binary, "--bind", "127.0.0.1", "--port", str(port)] + self.extra,
                                     stdout=subprocess.PIPE, stderr=self.log)
        m = re.match(r"listening on (\d+)", self.proc.stdout.readline().decode())
        if not m:
            self.proc.kill()
            self.proc.wait()
            return False
        self.port = int(m.group(1))
        return True

    def kill_and_restart(self):
        """Ends the node as a crash would (SIGKILL), then starts it again on the same port."""
        self.proc.kill()
        self.proc.wait()
        for _ in range(50):
            if self.start(self.port):
                return
            time.sleep(0.1)
        sys.exit("gridwar-relay could not be started again on its port")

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
    ap.add_argument("--nodes", type=int, default=1, help="relay nodes (2 or more: a cluster sharing one Redis)")
    ap.add_argument("--kill-every", type=float, default=0, help="seconds between node kills (0: none)")
    args = ap.parse_args()
    if args.nodes < 1 or args.nodes > 8 or (args.kill_every and args.nodes < 2):
        sys.exit("--nodes 1..8; --kill-every needs two nodes or more")
    if args.battles <= 0 or args.battles > 10000 or args.jobs <= 0 or args.jobs > 16:
        sys.exit("--battles 1..10000, --jobs 1..16")
    sim = os.path.join(args.build, "gridwar-sim")
    relay_bin = os.path.join(args.build, "gridwar-relay")
    out = args.out or tempfile.mkdtemp(prefix="gridwar-soak-")
    os.makedirs(out, exist_ok=True)
    levels = levels_of(args.levels)
    redis = Redis(os.path.join(out, "redis.log")) if args.nodes > 1 else None
    extra = ["--redis", redis.url()] if redis else []
    relays = [Relay(relay_bin, os.path.join(out, f"relay{n}.log" if redis else "relay.log"), extra)
              for n in range(args.nodes)]
    joining = threading.Lock()  # one battle's two clients join at a time
    done = threading.Event()
    kills = [0]
    print(f"relay{'s' if redis else ''} on 127.0.0.1:{','.join(str(r.port) for r in relays)}"
          f"{' sharing ' + redis.url() if redis else ''}; {args.battles} battles, levels {args.levels}, "
          f"{args.jobs} at once; output in {out}", flush=True)

    def killer():
        rng = random.Random(20)
        while not done.wait(args.kill_every * rng.uniform(0.5, 1.5)):
            with joining:
                victim = rng.randrange(len(relays))
                relays[victim].kill_and_restart()
                kills[0] += 1
                print(f"node {victim} (port {relays[victim].port}) killed and started again", flush=True)

    def servers(first):
        order = relays[first:] + relays[:first]
        return ",".join(f"ws://127.0.0.1:{r.port}" for r in order)

    def client(i, side, level, seed):
        dump = os.path.join(out, f"b{i}-{side}.json")
        log = open(os.path.join(out, f"b{i}-{side}.log"), "wb")
        first = (i + (0 if side == "a" else 1)) % len(relays)
        cmd = [sim, "online", "--server", servers(first), "--level", str(level), "--seed",
               str(seed), "--device-id", f"soak{i}{side}", "--wait", str(args.wait), "--dump", dump]
        if args.max_rounds:
            cmd += ["--max-rounds", str(args.max_rounds)]
        return subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=log), dump, log

    def battle(i):
        level, seed = levels[i % len(levels)], 1000 + i
        started = time.time()
        with joining:
            a = client(i, "a", level, seed)
            relays[i % len(relays)].wait_for(rf"room [\w-]+ opened by .*device soak{i}a\)", 10)
            b = client(i, "b", level, seed)
            relays[(i + 1) % len(relays)].wait_for(rf"device soak{i}b\) plays 1", 10)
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
    killing = threading.Thread(target=killer, daemon=True) if args.kill_every else None
    if killing:
        killing.start()
    try:
        with futures.ThreadPoolExecutor(args.jobs) as pool:
            for r in pool.map(battle, range(args.battles)):
                results.append(r)
    finally:
        done.set()
        if killing:
            killing.join()
        for relay in relays:
            relay.stop()
        if redis:
            redis.stop()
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
        "nodes": args.nodes,
        "nodeKills": kills[0],
    }
    with open(os.path.join(out, "summary.json"), "w") as f:
        json.dump({"summary": summary, "battles": results}, f, indent=1)
    print("summary: " + json.dumps({k: v for k, v in summary.items() if k != "failed"}))
    for r in summary["failed"]:
        print("failed: " + json.dumps(r))
    return 0 if summary["finished"] == summary["battles"] and summary["hashMismatches"] == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
