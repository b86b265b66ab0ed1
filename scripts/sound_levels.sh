#!/bin/bash
# The mix, measured with sox: every generated sound's peak and RMS (first 200 ms and whole), the chatter
# of twenty enemies (all four loops at their channel volumes) against a burst, and the peak of a busy moment.
# Usage: scripts/sound_levels.sh [sounds folder (default build/game/sounds)]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
sounds=${1:-$root/build/game/sounds}
command -v sox >/dev/null || { echo "sox is missing: scripts/setup.sh installs it"; exit 1; }
[ -e "$sounds/explo.wav" ] || { echo "no sounds in $sounds: build the game first"; exit 1; }
work=$(mktemp -d /tmp/kabumi-levels.XXXXXX)
trap 'rm -rf "$work"' EXIT

# stat FILE [EFFECT...]: sox's statistics of the file after the effects.
stat() { sox "$1" -n "${@:2}" stats 2>&1; }
# The loudest 200 ms of a file: the highest RMS over windows of that length.
loudest200() { sox "$1" -n stats -w 0.2 2>&1 | field 'RMS Pk dB'; }
field() { awk -v k="$1" 'index($0, k) == 1 { print $NF }'; }

printf '%-14s %7s %9s %9s %7s\n' sample "peak" "RMS200ms" "RMS" seconds
for f in "$sounds"/*.wav; do
    printf '%-14s %7s %9s %9s %7.2f\n' "$(basename "$f")" "$(stat "$f" | field 'Pk lev dB')" \
        "$(stat "$f" trim 0 0.2 | field 'RMS lev dB')" "$(stat "$f" | field 'RMS lev dB')" "$(soxi -D "$f")"
done

# A looping channel plays its sample forwards, then backwards; ten seconds of each chatter voice.
pingpong() {
    sox "$sounds/$1.wav" "$work/$1_rev.wav" reverse
    local parts=() n
    for n in $(seq 5); do parts+=("$sounds/$1.wav" "$work/$1_rev.wav"); done
    sox "${parts[@]}" "$work/$1_loop.wav" trim 0 10 2>/dev/null
}
for voice in talking1 talking2 talking3 talk fuse walk; do pingpong "$voice"; done
# Twenty enemies: channels 12-14 at volume 255, channel 15 at 200 (the most the chatter rule gives).
sox -m -v 1 "$work/talking1_loop.wav" -v 1 "$work/talking2_loop.wav" -v 1 "$work/talking3_loop.wav" \
    -v 0.784 "$work/talk_loop.wav" "$work/chatter20.wav"
echo
echo "twenty enemies' chatter: RMS $(stat "$work/chatter20.wav" | field 'RMS lev dB') dB," \
     "loudest 200 ms $(loudest200 "$work/chatter20.wav") dB," \
     "peak $(stat "$work/chatter20.wav" | field 'Pk lev dB') dB"
echo "a burst: RMS over its first 200 ms $(stat "$sounds/explo.wav" trim 0 0.2 | field 'RMS lev dB') dB"
# The busiest moment: a burst with its flame whoosh and a kill, over the fuse, a walk and twenty enemies,
# through the master volume (its start value 200 of 255; MASTER=1 for full volume).
# sox -m would scale every input down by their number; -v gives each the master volume instead.
m=${MASTER:-0.784}
sox -m -v $m "$sounds/explo.wav" -v $m "$sounds/fire.wav" -v $m "$sounds/kill.wav" -v $m "$work/fuse_loop.wav" \
    -v $m "$work/walk_loop.wav" -v $m "$work/chatter20.wav" "$work/busy.wav" trim 0 1
echo "a burst, a whoosh and a kill over the fuse, a walk and twenty enemies, master volume x$m:" \
     "peak $(stat "$work/busy.wav" | field 'Pk lev dB') dB"
