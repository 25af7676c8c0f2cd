#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test; then runs every fuzz target briefly
# (GRIDWAR_FUZZ_SECONDS each, 3 by default; 0 leaves them out).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/install-web-deps.sh build-web/deps  # emscripten, chromium, puppeteer-core: the browser test
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGRIDWAR_SANITIZE=ON >/dev/null
cmake --build build-test -j"$(nproc)"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-test --output-on-failure -j"$(nproc)"
# Every reader of outside input, fuzzed for a few seconds from the data files and fixtures.
fuzz_seconds=${GRIDWAR_FUZZ_SECONDS:-3}
if [ "$fuzz_seconds" -gt 0 ]; then
    GRIDWAR_FUZZ_FRESH=1 scripts/fuzz.sh all "$fuzz_seconds"
fi
