#!/bin/bash
# check_replay.sh GAME_DIR GAME.rec GAME.out: the recorded game replays headless (every checksum the same) and
# prints GAME.out byte for byte.
set -u
game_dir=$1 recording=$2 expected=$3
printed=$(mktemp /tmp/kabumi-replay.XXXXXX)
trap 'rm -f "$printed"' EXIT
(cd "$game_dir" && ./kabumi-demo check "$recording") >"$printed"
status=$?
if ! cmp -s "$printed" "$expected"; then
    echo "the console output differs from $expected:"
    diff "$expected" "$printed" | head -n 20
    status=1
fi
exit $status
