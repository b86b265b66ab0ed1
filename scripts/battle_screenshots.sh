#!/bin/bash
# Pictures of battle from the real game, under a private Xvfb into docs/screenshots/: a round of four (player 1's
# keys against three computers), and the winner screen of a match to one round win.
# Usage: scripts/battle_screenshots.sh [build folder (default build)]
set -euo pipefail

. "$(dirname "$0")/game_shots.sh"
start_game_shots battle-shots "${1:-$(dirname "$0")/../build}" arenas/01.map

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
