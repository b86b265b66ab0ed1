#!/bin/bash
# Start-up to the first picture: the game beside an empty GLUT program (clear and swap) on one private Xvfb.
# A preload library ends each program right after its first buffer swap. Wall clock over many alternating runs
# (it moves with the machine's load), then instructions counted by callgrind (they do not).
# Usage: scripts/startup_bench.sh [build folder (default build)] [runs (default 20)] [--no-callgrind]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-20}
callgrind=1
[ "${3:-}" = "--no-callgrind" ] && callgrind=0
game_dir=$build/game
baseline=$build/tools/fps_baseline/kabumi_fps_baseline
shim=$build/tools/first_swap/libkabumi_first_swap.so
for needed in "$game_dir/kabumi" "$baseline" "$shim" "$game_dir/maps/01.map"; do
    [ -e "$needed" ] || { echo "missing $needed (build the kabumi, kabumi_assets, kabumi_fps_baseline and kabumi_first_swap targets)"; exit 1; }
done

. "$root/scripts/private_xvfb.sh"
private_xvfb startup
# The dummy driver opens a device as a real one would, so the samples are loaded as in play.
export SDL_AUDIODRIVER=dummy
# Every run starts from the settings as written, not the user's remembered ones.
export XDG_CONFIG_HOME=$work/config

# Milliseconds from start to exit of one run.
run_once() {
    local start end
    start=$(date +%s%N)
    (cd "$game_dir" && LD_PRELOAD=$shim "$@" >/dev/null 2>&1) || true
    end=$(date +%s%N)
    echo $(((end - start) / 1000))
}

: >"$work/baseline.txt"
: >"$work/game.txt"
for i in $(seq "$runs"); do
    run_once "$baseline" 60 >>"$work/baseline.txt"
    run_once ./kabumi >>"$work/game.txt"
    printf '\rrun %d/%d' "$i" "$runs" >&2
done
printf '\r' >&2

summary() {
    sort -n "$1" | awk '{ v[NR] = $1; s += $1 } END {
        printf "median %7.1f ms  mean %7.1f ms  min %7.1f ms  (%d runs)", v[int((NR + 1) / 2)] / 1000, s / NR / 1000, v[1] / 1000, NR }'
}
b=$(sort -n "$work/baseline.txt" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
g=$(sort -n "$work/game.txt" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
echo "wall clock to the first swap (load average $(cut -d' ' -f1 /proc/loadavg)):"
echo "  empty GLUT program: $(summary "$work/baseline.txt")"
echo "  kabumi            : $(summary "$work/game.txt")"
echo "  ratio of medians  : $(echo "scale=2; $g / $b" | bc)"

if [ "$callgrind" = 1 ] && command -v valgrind >/dev/null; then
    count() {
        (cd "$game_dir" && LD_PRELOAD=$shim valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" "$@" \
            >/dev/null 2>"$work/cg.log") || true
        # A GL library forks a helper whose count repeats the parent's: take the program's own process.
        local pid
        pid=$(sed -n 's/^==\([0-9]*\)== Command:.*/\1/p' "$work/cg.log" | head -n1)
        sed -n "s/^==$pid== Collected : \([0-9]*\).*/\1/p" "$work/cg.log"
    }
    bi=$(count "$baseline" 60)
    gi=$(count ./kabumi)
    echo "instructions to the first swap (callgrind):"
    echo "  empty GLUT program: $bi"
    echo "  kabumi            : $gi"
    echo "  ratio             : $(echo "scale=2; $gi / $bi" | bc)"
fi
