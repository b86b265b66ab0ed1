#!/bin/bash
# Frame rate of the real game on map 01 while playing, beside an empty GLUT loop on the same X server.
# Usage: scripts/fps_bench.sh [build folder (default build)] [seconds per run (default 10)]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
seconds=${2:-10}
game_dir=$build/game
baseline=$build/tools/fps_baseline/kabumi_fps_baseline
for needed in "$game_dir/kabumi" "$baseline" "$game_dir/maps/01.map"; do
    [ -e "$needed" ] || { echo "missing $needed (build the kabumi, kabumi_assets and kabumi_fps_baseline targets)"; exit 1; }
done

work=$(mktemp -d /tmp/kabumi-fps.XXXXXX)
exec 3>"$work/displayfd"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
exec 3>&-
cleanup() { kill "$xvfb" 2>/dev/null || true; [ -n "${game:-}" ] && kill "$game" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$work/displayfd" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$work/displayfd")
export SDL_AUDIODRIVER=dummy

# 1. The empty loop: clear and swap only, same window size.
baseline_line=$("$baseline" "$seconds")
baseline_fps=$(sed -n 's/.*fps:\([0-9.]*\).*/\1/p' <<<"$baseline_line")

# 2. The game: start map 01, walk about and hold f, which prints one "t: ... av: ..." line per frame.
cd "$game_dir"
stdbuf -oL ./kabumi >"$work/console.txt" 2>&1 &
game=$!
for _ in $(seq 300); do
    window=$(xdotool search --name '^kabumi$' 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "the game window did not appear"; exit 1; }
# Keys are held for a few frames: the game reads held keys once per frame, so a quick tap can be missed.
press() { xdotool keydown "$1"; sleep 0.2; xdotool keyup "$1"; sleep 0.1; }
xdotool mousemove 400 400
sleep 0.5
press space
sleep 1
xdotool keydown f
start_lines=$(grep -c '^t:' "$work/console.txt" || true)
start=$(date +%s.%N)
end=$(echo "$start + $seconds" | bc)
keys=(Right Down Left Up)
i=0
while (( $(echo "$(date +%s.%N) < $end" | bc) )); do
    key=${keys[$((i % 4))]}
    xdotool keydown "$key"; sleep 0.4; xdotool keyup "$key"
    ((i++)) || true
done
stop_lines=$(grep -c '^t:' "$work/console.txt" || true)
stop=$(date +%s.%N)
xdotool keyup f
press Escape
for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
kill "$game" 2>/dev/null && echo "(the game did not end on Escape; stopped it)"
wait "$game" || true
game=

elapsed=$(echo "$stop - $start" | bc -l)
game_fps=$(echo "($stop_lines - $start_lines) / $elapsed" | bc -l)
game_avg=$(grep '^t:' "$work/console.txt" | tail -n1 | sed 's/.*av:\([0-9.inf]*\).*/\1/')
printf 'empty loop : %8.1f frames/s  (%s)\n' "$baseline_fps" "$baseline_line"
printf 'kabumi     : %8.1f frames/s  (%d frames in %.2f s; the game'"'"'s own average: %s)\n' \
    "$game_fps" "$((stop_lines - start_lines))" "$elapsed" "$game_avg"
printf 'ratio      : %8.3f  (game / empty loop)\n' "$(echo "$game_fps / $baseline_fps" | bc -l)"
