#!/bin/sh
# Frame figures of a computer-vs-computer battle on the 64 x 64 map with fog and clouds
# (bench/maps/perf64.tmx), from a release build: headless (as the computer sees it, and shown as the
# Friendly side sees it, fog drawn) and once in a window under Xvfb.
# Each run writes its JSON (CPU and work time per frame: median, 99th percentile, largest;
# start to first frame; peak memory) and the summary lines are printed. Then the benchmarks of
# the computer's turns, marking and whole battles, and the simulator's start and peak memory.
# Usage: scripts/perf.sh [output folder (build-perf/figures)] [build folder (build-perf)] [frames (3600)]
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=${1:-"$ROOT/build-perf/figures"}
BUILD=${2:-"$ROOT/build-perf"}
FRAMES=${3:-3600}
mkdir -p "$OUT"
SAVE=$(mktemp -d)
trap 'rm -rf "$SAVE"' EXIT

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGRIDWAR_SANITIZE=OFF >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target gridwar
GW="$BUILD/gridwar"
MAP="$ROOT/bench/maps/perf64.tmx"

"$GW" --map "$MAP" --ai-vs-ai --seed 1 --headless --size 1280x720 --frames "$FRAMES" --save "$SAVE" \
    --perf "$OUT/headless.json"
# The same battle shown as the Friendly side sees it: the fog is drawn and changes as units move
# (with no side of its own a computer-vs-computer battle shows no fog).
"$GW" --map "$MAP" --ai-vs-ai --watch Friendly --seed 1 --headless --size 1280x720 --frames "$FRAMES" \
    --save "$SAVE" --perf "$OUT/headless-fog.json"
xvfb-run -a -s "-screen 0 1280x720x24" "$GW" --map "$MAP" --ai-vs-ai --seed 1 --size 1280x720 \
    --frames "$FRAMES" --save "$SAVE" --perf "$OUT/window.json"

python3 - "$OUT/headless.json" "$OUT/headless-fog.json" "$OUT/window.json" <<'PY'
import json, sys
for path in sys.argv[1:]:
    d = json.load(open(path))
    print(path)
    print("  " + json.dumps({k: v for k, v in d.items()}, sort_keys=True))
PY

# The computer's turns, marking and whole battles (Google Benchmark, one pinned core), and the
# simulator's start (a level opened and dumped without a turn played) with its peak memory.
cmake --build "$BUILD" -j"$(nproc)" --target gridwar-bench gridwar-sim
CORE=$(( $(nproc) - 1 ))
taskset -c "$CORE" "$BUILD/bench/gridwar-bench" \
    --benchmark_filter='ComputerTurn|TurnAnalysis|Marking|FullMapSearch/|Battle' \
    --benchmark_out="$OUT/bench.json" --benchmark_out_format=json
python3 - "$BUILD/gridwar-sim" "$OUT/sim-start.json" <<'PY'
import json, resource, subprocess, sys, time
sim, out = sys.argv[1], sys.argv[2]
runs = []
for _ in range(10):
    t = time.perf_counter()
    subprocess.run([sim, "battle", "--level", "1", "--max-rounds", "0"], check=True, stdout=subprocess.DEVNULL)
    runs.append(time.perf_counter() - t)
runs.sort()
d = {"simStartSeconds": runs[len(runs) // 2],
     "simPeakKB": resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss}
json.dump(d, open(out, "w"))
print(out)
print("  " + json.dumps(d, sort_keys=True))
PY
