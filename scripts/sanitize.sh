#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and runs every test
# there; any finding stops the program that made it and fails its test.
# Usage: scripts/sanitize.sh [ctest arguments...]   (e.g. -L robustness, -R map)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ASAN_BUILD_DIR:-$root/build-asan}"

# Leaks are suppressed only inside the window system, GL drivers and audio libraries, never in our code.
export LSAN_OPTIONS="suppressions=$root/tests/robustness/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1:strict_string_checks=1:check_initialization_order=1:exitcode=23"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:exitcode=24"

mkdir -p "$build"
cmake -S "$root" -B "$build" -DKABUMI_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$build/sanitize-configure.log" 2>&1 ||
    { tail -n 40 "$build/sanitize-configure.log"; exit 1; }
if ! cmake --build "$build" -j2 >"$build/sanitize-build.log" 2>&1; then
    grep -E 'error|Error|ERROR' "$build/sanitize-build.log" | head -n 40
    echo "sanitize: the build failed (full log: $build/sanitize-build.log)"
    exit 1
fi
cd "$build"
ctest --output-on-failure -j2 "$@"
