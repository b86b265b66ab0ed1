#!/bin/bash
# The render benchmark under a private Xvfb: frames, the checksum of every frame, time, and with --callgrind
# the instructions per drawn frame (update, both passes, rasterising and swap; llvmpipe without threads).
# Usage: scripts/render_bench.sh [--callgrind [--keep FILE] | --cameras [--keep PREFIX]] [--build DIR]
#        [kabumi_render_bench options: --map FILE --battle N --players 1|2|computer --frames N --list FILE
#        --png N FILE --measure-from N]
# --keep saves callgrind's profile for callgrind_annotate. --cameras counts the same frames through the following
# camera and the arena camera, each under callgrind, and prints both figures and their ratio (--keep PREFIX saves
# PREFIX.follow and PREFIX.arena).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
callgrind=0
cameras=0
keep=
args=()
while [ $# -gt 0 ]; do
    case "$1" in
        --callgrind) callgrind=1 ;;
        --cameras) cameras=1 ;;
        --build) build=$(cd "$2" && pwd); shift ;;
        --keep) keep=$2; shift ;;
        *) args+=("$1") ;;
    esac
    shift
done
bench=$build/tools/render_bench/kabumi_render_bench
for needed in "$bench" "$build/game/maps/01.map" "$build/game/textures/ui.bmp"; do
    [ -e "$needed" ] || { echo "missing $needed (build the kabumi_render_bench and kabumi_assets targets)"; exit 1; }
done
if [ $((callgrind + cameras)) -gt 0 ] && ! command -v valgrind >/dev/null; then
    echo "valgrind is not installed (apt-get install valgrind)"; exit 1
fi

. "$root/scripts/private_xvfb.sh"
private_xvfb render
# llvmpipe rasterises in the drawing thread: the same work on any machine, all of it inside benchDraw and
# benchSwap where callgrind collects (a thread of its own would escape the collection).
export LP_NUM_THREADS=${LP_NUM_THREADS:-0}

if [ $callgrind = 0 ] && [ $cameras = 0 ]; then
    "$bench" "$build/game" "${args[@]}"
    exit
fi

# One run under callgrind: the bench's lines, then the instructions per measured frame in $perFrame.
counted() {
    local out=$work/callgrind.out keepAs=$1
    shift
    valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect='*benchDraw*' --toggle-collect='*benchSwap*' \
        "$bench" "$build/game" "$@" >"$work/bench.txt" 2>"$work/valgrind.txt" || { cat "$work/bench.txt" "$work/valgrind.txt"; exit 1; }
    grep -v '^W\|^$' "$work/bench.txt"
    [ -z "$keepAs" ] || cp "$out" "$keepAs"
    local frames total
    frames=$(sed -n 's/^measured frames: \([0-9]*\).*/\1/p' "$work/bench.txt")
    total=$(sed -n 's/^summary: //p' "$out" | awk '{print $1}')
    [ -n "$total" ] || total=$(sed -n 's/^totals: //p' "$out" | awk '{print $1}')
    perFrame=$(awk -v t="$total" -v f="$frames" 'BEGIN { printf "%.2f", t / f / 1e6 }')
    awk -v t="$total" -v f="$frames" 'BEGIN { printf "instructions: %.0f in %d frames, %.2f M a frame (callgrind)\n", t, f, t / f / 1e6 }'
}

if [ $cameras = 0 ]; then
    counted "$keep" "${args[@]}"
    exit
fi
counted "${keep:+$keep.follow}" "${args[@]}" --camera follow
follow=$perFrame
followWorld=$(sed -n 's/^world trace: \([0-9a-f]*\).*/\1/p' "$work/bench.txt")
counted "${keep:+$keep.arena}" "${args[@]}" --camera arena
arena=$perFrame
arenaWorld=$(sed -n 's/^world trace: \([0-9a-f]*\).*/\1/p' "$work/bench.txt")
# The world trace shows both cameras drew the same frames: the drawing never feeds the rules.
if [ "$followWorld" != "$arenaWorld" ]; then
    echo "the two runs played different frames (world traces $followWorld and $arenaWorld)"
    exit 1
fi
awk -v f="$follow" -v a="$arena" 'BEGIN { printf "cameras: following %.2f M, arena %.2f M instructions a drawn frame, arena / following %.3f (%+.1f %%)\n", f, a, a / f, (a / f - 1) * 100 }'
