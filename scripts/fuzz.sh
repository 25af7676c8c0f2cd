#!/usr/bin/env bash
# Runs a fuzz target of fuzz/ for a number of seconds:  scripts/fuzz.sh TARGET SECONDS [libFuzzer options]
#   e.g. scripts/fuzz.sh battle 900 -fork=4   (four workers),  scripts/fuzz.sh task 3600 -runs=1000000
#   TARGET: tmx config co task dialogue animation commands input settings battle, or "all" (each in turn).
# Builds build-fuzz with clang first when needed (the core library instrumented too). The seed corpus
# is made afresh from data/ and tests/fixtures/ in build-fuzz/seeds/TARGET; what the fuzzer finds
# new is kept in build-fuzz/corpus/TARGET for the next run (not with GRIDWAR_FUZZ_FRESH=1), crashes in build-fuzz/crashes/, and
# every run adds a line (executions, seconds, result) to build-fuzz/fuzz-runs.log.
# Exit status: 0 when no target crashed, 1 when one did, 2 on a usage or build error.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${GRIDWAR_FUZZ_BUILD:-$root/build-fuzz}
targets=(tmx config co task dialogue animation commands input settings battle)

usage() { echo "usage: scripts/fuzz.sh TARGET|all SECONDS [libFuzzer options]" >&2; echo "targets: ${targets[*]}" >&2; exit 2; }
[ $# -ge 2 ] || usage
target=$1; seconds=$2; shift 2
[[ "$seconds" =~ ^[0-9]+$ ]] || usage
if [ "$target" != all ] && [[ ! " ${targets[*]} " =~ " $target " ]]; then usage; fi

# The longest input worth trying: a little above the largest file of the kind.
max_len() {
    case $1 in
        tmx) echo 20000 ;; config) echo 24000 ;; task) echo 32000 ;; dialogue) echo 8192 ;;
        animation) echo 8192 ;; battle) echo 2048 ;; *) echo 4096 ;;
    esac
}

# libFuzzer options of a target beyond the common ones: the words a peer's commands are made of.
target_options() {
    case $1 in
        commands|battle) echo "-dict=$root/fuzz/commands.dict" ;;
    esac
}

# The seed files of a target, from the data folder and the test fixtures.
seed_files() {
    local f=tests/fixtures
    case $1 in
        tmx) ls data/maps/*.tmx $f/maps/*.tmx ;;
        config) ls data/config/config.xml $f/config/*.xml $f/config/bad/*.xml $f/config/templates/config/*.xml $f/rules/*.xml ;;
        co) ls data/config/co.json $f/config/co/*.json $f/config/bad/co_*.json ;;
        task) ls data/task/task.json data/task/taskModel.json $f/scripting/task/task.json $f/scripting/broken/task/task.json ;;
        dialogue) ls data/task/dialogue.json $f/scripting/task/dialogue.json $f/scripting/broken/task/dialogue.json ;;
        animation) ls data/animations/*.json $f/animations/*.json ;;
        commands|battle) ls $f/commands/*.json ;;
        input) ls $f/input/*.json ;;
        settings) ls data/ui/*.json data/config/co.json ;;
    esac
}

make_seeds() {
    local t=$1 dir=$build/seeds/$1
    rm -rf "$dir"; mkdir -p "$dir"
    seed_files "$t" | while read -r file; do cp "$file" "$dir/$(echo "$file" | tr / _)"; done
    case $t in
        battle)  # each command of the command files on its own, as one peer message
            python3 - "$dir" tests/fixtures/commands/*.json <<'PY'
import json, sys
out = sys.argv[1]
for name in sys.argv[2:]:
    for i, m in enumerate(json.load(open(name))):
        open(f"{out}/msg_{name.replace('/', '_')}_{i}.json", "w").write(json.dumps(m))
PY
            ;;
        settings)
            printf '{"gold": 5000, "tili": 30, "maxLevel": 3, "uuid": "5f0c2a1e"}' >"$dir/settings.json" ;;
    esac
}

build_targets() {
    if [ ! -f "$build/build.ninja" ]; then
        CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DGRIDWAR_FUZZ=ON -DGRIDWAR_TESTS=OFF -DGRIDWAR_BENCH=OFF -DGRIDWAR_BUILD_ART=OFF >/dev/null
    fi
    cmake --build "$build" --target "$@" -j"${GRIDWAR_JOBS:-$(nproc)}"
}

# Runs one target; prints and logs its figures; returns 1 when it crashed.
run_one() {
    local t=$1 bin=$build/fuzz/fuzz_$1
    make_seeds "$t"
    # A brief run (GRIDWAR_FUZZ_FRESH=1, as the test command does) starts from the seeds alone:
    # a corpus grown by long runs would take longer to read than the run lasts.
    local corpus=$build/corpus/$t
    if [ "${GRIDWAR_FUZZ_FRESH:-0}" = 1 ]; then corpus=$build/corpus-brief/$t; rm -rf "$corpus"; fi
    mkdir -p "$corpus" "$build/crashes" "$build/logs"
    local log=$build/logs/$t.log rc=0
    ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
        "$bin" "$corpus" "$build/seeds/$t" -max_total_time="$seconds" -max_len="$(max_len "$t")" \
        -timeout=30 -print_final_stats=1 -artifact_prefix="$build/crashes/$t-" $(target_options "$t") "${extra[@]}" >"$log" 2>&1 || rc=$?
    local execs secs result=ok
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | awk '{s+=$1} END {print s+0}')
    # With -fork=N the workers' executions are summed on the parent's "#N: cov: ..." lines.
    if grep -q '^#[0-9]*: cov:' "$log"; then execs=$(sed -n 's/^#\([0-9]*\): cov:.*/\1/p' "$log" | tail -1); fi
    secs=$(sed -n -e 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' -e 's/^INFO: exiting: .* time: \([0-9]*\)s.*/\1/p' "$log" | tail -1)
    [ -n "$secs" ] || secs=$seconds
    if [ $rc -ne 0 ]; then
        result="CRASH ($(grep -m1 -o 'Test unit written to .*' "$log" | sed 's/Test unit written to //'))"
        grep -m1 -E 'ERROR: (AddressSanitizer|libFuzzer)|runtime error' "$log" >&2 || true
    fi
    local line
    line=$(printf '%s %-9s %7ss %10s execs  %s' "$(date -u +%FT%TZ)" "$t" "$secs" "$execs" "$result")
    echo "$line"; echo "$line" >>"$build/fuzz-runs.log"
    [ $rc -eq 0 ]
}

extra=("$@")
if [ "$target" = all ]; then
    build_targets gridwar-fuzz
    failed=0
    for t in "${targets[@]}"; do run_one "$t" || failed=1; done
    exit $failed
fi
build_targets "fuzz_$target"
run_one "$target" || exit 1
