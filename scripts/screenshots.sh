#!/bin/bash
# Pictures of the real game for players: the start screen, a one-player game, the help screen, a
# two-player game and a game against the computer, taken under a private Xvfb into docs/screenshots/.
# Usage: scripts/screenshots.sh [build folder (default build)]
set -euo pipefail

. "$(dirname "$0")/game_shots.sh"
start_game_shots shots "${1:-$(dirname "$0")/../build}" maps/01.map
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
