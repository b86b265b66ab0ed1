#!/usr/bin/env bash
# Records the regression corpus again: real games on the shipped maps, played through the real window under
# a private Xvfb with xdotool key presses (tools/corpus/player.py), into tests/replays/NAME.rec with the
# console output NAME.out each must reproduce; then checks each one.
# Usage: scripts/record_corpus.sh [build folder (default build)] [games (default: all)]
# Games: one_player (map 01 to its exit, power-ups, then map 02), two_players, game_over, battle (four
# computers on the first arena to the hurry-up, the round's end and on into the second round by itself).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
shift || true
games=("$@")
[ ${#games[@]} -gt 0 ] || games=(one_player two_players game_over battle)

cmake --build "$build" -j2 --target kabumi kabumi-demo kabumi_follow kabumi_assets kabumi_maps >/dev/null
out=$root/tests/replays
python3 "$root/tools/corpus/player.py" "$build" "$out" "${games[@]}"
for game in "${games[@]}"; do
    "$root/tests/replays/check_replay.sh" "$build/game" "$out/$game.rec" "$out/$game.out" >/dev/null 2>&1 || { echo "$game does not replay alike"; exit 1; }
    echo "$game: $(stat -c %s "$out/$game.rec") bytes; $(cd "$build/game" && ./kabumi-demo check "$out/$game.rec" 2>&1 >/dev/null)"
done
