#!/usr/bin/env bash
# The long run: 10^4 computer-against-computer battles with the invariant checks over every
# level and many seeds, then 1,000 online battles through two relay nodes sharing one Redis
# server, with a node killed (SIGKILL) at random every few seconds and started again. Every
# run's exit status and every hash mismatch is counted; the two summaries are printed and kept
# in OUT (default: a new temporary folder). Loopback only; every run has a time limit.
#
#   scripts/soak.sh [--build DIR] [--battles N] [--online M] [--jobs J] [--kill-every S] [--out DIR]
#
# Defaults: build-rel, 10000, 1000, 4, 5. It builds gridwar-sim and gridwar-relay first.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-rel battles=10000 online=1000 jobs=4 kill_every=5 out=""
while [ $# -gt 0 ]; do
    case "$1" in
        --build) build=$2 ;;
        --battles) battles=$2 ;;
        --online) online=$2 ;;
        --jobs) jobs=$2 ;;
        --kill-every) kill_every=$2 ;;
        --out) out=$2 ;;
        *) echo "soak.sh: unknown option $1" >&2; exit 2 ;;
    esac
    shift 2
done
out=${out:-$(mktemp -d -t gridwar-soak-XXXXXX)}
mkdir -p "$out"
out=$(realpath "$out")
mkdir -p "$out/battles" "$out/online"

if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j3 --target gridwar-sim gridwar-relay >/dev/null
build=$(realpath "$build")

status=0
echo "== $battles computer-against-computer battles with --check (output in $out/battles)"
python3 scripts/soak-battles.py --build "$build" --battles "$battles" --jobs "$jobs" --out "$out/battles" || status=1
echo "== $online online battles through two relay nodes and Redis, a node killed about every $kill_every s"
# Run from the output folder: a device that falls out of step writes its report where it runs.
root=$(pwd)
(cd "$out/online" &&
    python3 "$root/scripts/online-soak.py" --build "$build" --battles "$online" --levels 0-54 --jobs "$jobs" \
        --nodes 2 --kill-every "$kill_every" --out "$out/online" | grep -E '^(relays|summary|failed)') || status=1
echo "== summaries in $out/battles/summary.json and $out/online/summary.json"
exit $status
