#!/usr/bin/env bash
# Lints the C++ files changed since a commit (default: HEAD, i.e. what is not committed yet):
# clang-format reports (or, with --fix, rewrites) what is off the project's format, and
# clang-tidy runs the project's checks (.clang-tidy) with the compile commands of build-lint/.
#   scripts/lint.sh [--fix] [BASE]      e.g. scripts/lint.sh main~3
set -euo pipefail
cd "$(dirname "$0")/.."
fix=0
if [ "${1:-}" = "--fix" ]; then fix=1; shift; fi
base="${1:-HEAD}"

mapfile -t files < <( { git diff --name-only --diff-filter=d "$base" -- 'src/*' 'tests/*' 'bench/*' 'fuzz/*';
                        git ls-files --others --exclude-standard -- 'src/*' 'tests/*' 'bench/*' 'fuzz/*'; } |
                      grep -E '\.(cpp|h)$' | sort -u)
if [ ${#files[@]} -eq 0 ]; then echo "lint: no changed C++ files since $base"; exit 0; fi

status=0
if [ $fix -eq 1 ]; then
  clang-format -i "${files[@]}"
else
  for f in "${files[@]}"; do
    if ! clang-format --dry-run -Werror "$f" 2>/dev/null; then echo "lint: $f is not formatted (scripts/lint.sh --fix)"; status=1; fi
  done
fi

if [ ! -f build-lint/compile_commands.json ]; then
  cmake -S . -B build-lint -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
  cmake --build build-lint --target gridwar-art >/dev/null 2>&1 || true
fi
sources=()
for f in "${files[@]}"; do [[ "$f" == *.cpp ]] && sources+=("$f"); done
if [ ${#sources[@]} -gt 0 ]; then
  if ! clang-tidy -p build-lint --quiet "${sources[@]}" 2>/dev/null | grep -E "warning:|error:" ; then :; else status=1; fi
fi
[ $status -eq 0 ] && echo "lint: ${#files[@]} file(s) clean"
exit $status
