#!/usr/bin/env bash
# The browser test: builds the web build (scripts/web.sh --build, which installs what it needs)
# and plays it in the system chromium at phone size (tests/web/browser-test.js). The page is
# served by the test itself on a free loopback port and stopped at its end.
#   scripts/web-test.sh [--shots DIR] [--figures FILE] [--relay RELAY_BIN --sim SIM_BIN]
# (with the relay and the simulator, level 1 is played online too: tests/web/browser-test.js)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/web.sh --build >/dev/null
exec node tests/web/browser-test.js build-web/site "$@"
