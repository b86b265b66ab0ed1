#!/bin/bash
# Pictures of battle from the real game, under a private Xvfb into docs/screenshots/: a round of four (player 1's
# keys against three computers), and the winner screen of a match to one round win.
# Usage: scripts/battle_screenshots.sh [build folder (default build)]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
game_dir=$build/game
out=$root/docs/screenshots
[ -x "$game_dir/kabumi" ] && [ -e "$game_dir/arenas/01.map" ] ||
    { echo "build the game first (kabumi, its assets, maps and arenas in $build)"; exit 1; }
mkdir -p "$out"

work=$(mktemp -d /tmp/kabumi-battle-shots.XXXXXX)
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
shot() { sleep 0.3; import -window "$window" "$out/$1.png"; echo "wrote $out/$1.png"; }
# Waits for a console line (a limit only stops a hung game).
await() { for _ in $(seq 1800); do grep -q "$1" "$work/console.txt" && return 0; sleep 0.1; done
          echo "no line \"$1\""; cat "$work/console.txt"; exit 1; }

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

# The setup as it comes the first time (player 1's keys, three computers at normal), one round win to take the
# match and the shortest hurry-up, so the match ends soon.
press 4
sleep 0.5
for _ in 1 2 3 4; do press Down; done
press Left
press Left
press Down
for _ in $(seq 8); do press Left; done
sleep 0.3
press Return
# A few seconds in: player 1 walks out of his corner and drops a bomb, the computers go about theirs.
sleep 4
xdotool keydown Right; sleep 0.4; xdotool keyup Right
press Return
xdotool keydown Left; sleep 0.3; xdotool keyup Left
sleep 1.5
shot battle_round
await '^Match '
sleep 1
shot battle_winner
