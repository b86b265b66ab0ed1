#!/bin/bash
# check needs no sound: on a machine without the SDL library, or with a sound file missing, a corpus game still
# replays to its recorded console output byte for byte with exit 0. The sound layer's lines ("No audio device
# (...)", "Cannot load sound ...") belong to the live game alone and are not compared.
# Usage: check_offline_test.sh GAME_DIR GAME.rec GAME.out
set -u
game=$1 recording=$2 expected=$3
work=$(mktemp -d /tmp/kabumi-check-offline.XXXXXX)
trap 'rm -rf "$work"' EXIT
cp -r "$game" "$work/game"
# A library by SDL's name that holds none of SDL's calls: the sound layer finds no SDL in it.
mkdir "$work/no-sdl"
cp "$(ldconfig -p | awk '$1 == "libz.so.1" && /x86-64|aarch64|64bit/ { print $NF; exit }')" "$work/no-sdl/libSDL2-2.0.so.0" ||
    { echo "FAILED: no library to stand in for SDL"; exit 1; }
failures=0
checked() {
    local what=$1
    shift
    (cd "$work/game" && env "$@" ./kabumi-demo check "$recording") >"$work/out" 2>"$work/err"
    local status=$?
    if [ $status -ne 0 ] || ! cmp -s "$work/out" "$expected"; then
        echo "FAILED: $what: exit $status: $(cat "$work/err")"
        diff "$expected" "$work/out" | head -n 10
        failures=$((failures + 1))
    else
        echo "ok: $what: $(cat "$work/err")"
    fi
}
checked "without the SDL library" LD_LIBRARY_PATH="$work/no-sdl"
rm "$work/game/sounds/drop.wav"
checked "without drop.wav" SDL_AUDIODRIVER=dummy
exit $((failures > 0))
