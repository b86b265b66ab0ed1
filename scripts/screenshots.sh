#!/bin/bash
# Pictures of the real game for players: the start screen, a one-player game, the help screen, a
# two-player game and a game against the computer, taken under a private Xvfb into docs/screenshots/.
# Usage: scripts/screenshots.sh [build folder (default build)]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
game_dir=$build/game
out=$root/docs/screenshots
[ -x "$game_dir/kabumi" ] && [ -e "$game_dir/maps/01.map" ] ||
    { echo "build the game first (kabumi, kabumi_assets and kabumi_maps in $build)"; exit 1; }
mkdir -p "$out"

work=$(mktemp -d /tmp/kabumi-shots.XXXXXX)
exec 3>"$work/displayfd"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
exec 3>&-
game=
cleanup() { [ -n "$game" ] && kill "$game" 2>/dev/null; kill "$xvfb" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$work/displayfd" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$work/displayfd")
export SDL_AUDIODRIVER=dummy
# The pictures show the game as it starts without remembered settings.
export XDG_CONFIG_HOME=$work/config

press() { xdotool keydown "$1"; sleep "${2:-0.15}"; xdotool keyup "$1"; sleep 0.1; }
hold() { local seconds=$1; shift; for k in "$@"; do xdotool keydown "$k"; done; sleep "$seconds"
         for k in "$@"; do xdotool keyup "$k"; done; sleep 0.1; }
shot() { sleep 0.3; import -window "$window" "$out/$1.png"; echo "wrote $out/$1.png"; }

cd "$game_dir"
./kabumi >"$work/console.txt" 2>&1 &
game=$!
window=
for _ in $(seq 300); do
    window=$(xdotool search --name '^kabumi$' 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "the game window did not appear"; cat "$work/console.txt"; exit 1; }
xdotool mousemove 400 400
sleep 1
shot start

# A little nearer than the start-up distance, so the figures show: a middle-button drag of 80 pixels down.
xdotool mousemove --window "$window" 300 200 mousedown 2
for y in 220 240 260 280; do sleep 0.05; xdotool mousemove --window "$window" 300 $y; done
sleep 0.1; xdotool mouseup 2; sleep 0.2

# One player: past the start-of-map blinking, along the top row, a bomb dropped, and a step back from it.
press space
sleep 2.5
hold 0.45 Right
press Return
hold 0.25 Left
sleep 0.3
shot one_player

press F1
shot info
press F1

# Two players: a new game with both, each taking a few steps and dropping a bomb.
press 2
sleep 0.5
press space
sleep 2.5
hold 0.45 Right a
press Return
press Tab
hold 0.2 Left d
sleep 0.3
shot two_players

# Against the computer: key 3 twice shows the next strength on the start screen, then a few seconds of play.
press 3
press 3
shot computer_start
press space
sleep 9
shot versus_computer

press Escape
for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
wait "$game" || true
game=
