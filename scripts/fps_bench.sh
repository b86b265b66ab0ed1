#!/bin/bash
# Frame rate of the real game replaying a shipped recording (kabumi-demo timedemo), beside an empty GLUT loop
# on the same X server. Two runs draw the same frames of the same game (by default tests/replays/two_players.rec).
# Usage: scripts/fps_bench.sh [build folder (default build)] [seconds of the empty loop (default 10)] [recording]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
seconds=${2:-10}
recording=$(realpath "${3:-$root/tests/replays/two_players.rec}")
game_dir=$build/game
baseline=$build/tools/fps_baseline/kabumi_fps_baseline
for needed in "$game_dir/kabumi-demo" "$baseline" "$game_dir/maps/01.map" "$recording"; do
    [ -e "$needed" ] || { echo "missing $needed (build the kabumi-demo, kabumi_assets and kabumi_fps_baseline targets)"; exit 1; }
done

. "$root/scripts/private_xvfb.sh"
private_xvfb fps
export SDL_AUDIODRIVER=dummy

# 1. The empty loop: clear and swap only, same window size.
baseline_line=$("$baseline" "$seconds")
baseline_fps=$(sed -n 's/.*fps:\([0-9.]*\).*/\1/p' <<<"$baseline_line")

# 2. The game: a shipped recording drawn again as fast as the machine allows (the same frames every run).
cd "$game_dir"
timedemo_line=$(./kabumi-demo timedemo "$recording" 2>"$work/timedemo.err" | tail -n 1)
grep -q "matched" "$work/timedemo.err" || { echo "the timedemo did not replay alike:"; cat "$work/timedemo.err"; exit 1; }
game_fps=$(sed -n 's/.*: \([0-9.]*\) frames\/s.*/\1/p' <<<"$timedemo_line")
printf 'empty loop : %8.1f frames/s  (%s)\n' "$baseline_fps" "$baseline_line"
printf 'kabumi     : %8.1f frames/s  (timedemo %s: %s)\n' "$game_fps" "$(basename "$recording")" "$timedemo_line"
printf 'ratio      : %8.3f  (game / empty loop)\n' "$(echo "$game_fps / $baseline_fps" | bc -l)"
