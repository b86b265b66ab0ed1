#!/usr/bin/env bash
# Soak: plays the real game for a long while with random keys and mouse drags, watching its memory; it must
# survive every event and quit cleanly with Escape at the end.
# Usage: scripts/soak.sh [minutes]      (default 30)
# Environment: KABUMI_BUILD  build folder whose game/ is played (default build/)
#              SOAK_SECONDS  run time in seconds, overrides the minutes
#              SOAK_SEED     seed of the event sequence (default 1)
#              GS_WRAPPER    command put in front of the game (scripts/leakcheck.sh sets valgrind)
#              GS_SLOW       factor for the start and exit deadlines under slow tools
#              GS_KEEP=1     keeps the scratch folder with the game's output
set -u
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/tests/robustness/game_session.sh"

build="${KABUMI_BUILD:-$root/build}"
minutes="${1:-30}"
seconds="${SOAK_SECONDS:-$((minutes * 60))}"
seed="${SOAK_SEED:-1}"

# Every key of the key map except Escape, with how often each is picked (heavier = more often).
# Player controls are common, map and game commands rarer so that each game lasts a while.
weighted_keys=(
    Left Left Left Right Right Right Up Up Up Down Down Down Return Return BackSpace
    w w w a a a s s s d d d z z x Tab q grave
    space 1 2 R Prior Next Home F1 minus plus comma period f
)
# Keys that stay held for a while: movement, bombs and the frame-rate print.
held_keys=(Left Right Up Down w a s d Return z x Tab q f)

events=0
declare -A held=()
seen_pauses=0
resume_in=-1

# Each pause screen is left with space a few actions after it shows, so the games are mostly played.
leave_pauses() {
    local pauses
    pauses="$(gs_count_lines 'PRESS SPACEBAR TO CONTINUE')"
    if [ "$pauses" -gt "$seen_pauses" ]; then
        seen_pauses=$pauses
        resume_in=$((RANDOM % 8))
    fi
    if [ $resume_in -eq 0 ]; then
        xdotool keydown space sleep "$tap" keyup space
        events=$((events + 2))
    fi
    [ $resume_in -ge 0 ] && resume_in=$((resume_in - 1))
}

release_all() {
    local key
    for key in "${!held[@]}"; do
        xdotool keyup "$key"
        events=$((events + 1))
    done
    held=()
}

# One random action: a tap, a key held down or let go, a chord, or a mouse drag.
random_action() {
    local roll=$((RANDOM % 100)) key
    if [ $roll -lt 45 ]; then
        key="${weighted_keys[RANDOM % ${#weighted_keys[@]}]}"
        xdotool keydown "$key" sleep "$tap" keyup "$key"
        events=$((events + 2))
    elif [ $roll -lt 65 ]; then
        key="${held_keys[RANDOM % ${#held_keys[@]}]}"
        if [ -n "${held[$key]:-}" ]; then
            xdotool keyup "$key"
            unset "held[$key]"
        else
            xdotool keydown "$key"
            held[$key]=1
        fi
        events=$((events + 1))
    elif [ $roll -lt 75 ]; then
        # Both players at once: a move and a bomb of each.
        xdotool keydown Up keydown w keydown Return keydown z sleep "$tap" keyup Return keyup z keyup Up keyup w
        events=$((events + 8))
    elif [ $roll -lt 88 ]; then
        local button=$((RANDOM % 2 == 0 ? 1 : 2)) x=$((150 + RANDOM % 500)) y=$((150 + RANDOM % 500)) steps=$((2 + RANDOM % 6)) i
        local args=(mousemove "$x" "$y" mousedown "$button")
        for ((i = 0; i < steps; i++)); do
            args+=(mousemove "$((100 + RANDOM % 600))" "$((100 + RANDOM % 600))")
        done
        args+=(mouseup "$button")
        xdotool "${args[@]}"
        events=$((events + 3 + steps))
    else
        release_all
    fi
    # A pause of 0 to 0.29 s between actions lets held keys act for a while.
    sleep "0.$((RANDOM % 30))"
}

RANDOM=$seed
# A tap lasts a few frames: the game reads held-key flags once a frame.
tap="$(gs_hold_time)"
gs_begin "$build"
gs_launch
gs_ready
rss_start="$(gs_rss_kb)"
echo "soak: seed $seed, $seconds s, game pid $GS_GAME_PID, window $GS_WINDOW, RSS at start ${rss_start} KiB"

warmup=$((seconds / 6 > 60 ? 60 : seconds / 6))
rss_warm=""
rss_peak="$rss_start"
started=$SECONDS
next_report=$((started + 60))
while [ $((SECONDS - started)) -lt "$seconds" ]; do
    gs_alive || gs_fail "the game died after $((SECONDS - started)) s and $events events (crash)"
    random_action
    leave_pauses
    if [ -z "$rss_warm" ] && [ $((SECONDS - started)) -ge "$warmup" ]; then
        rss_warm="$(gs_rss_kb)"
        echo "soak: RSS after ${warmup} s warm-up ${rss_warm} KiB"
    fi
    rss="$(gs_rss_kb)"
    [ "$rss" -gt "$rss_peak" ] && rss_peak=$rss
    if [ $SECONDS -ge $next_report ]; then
        echo "soak: $((SECONDS - started)) s, $events events, RSS $rss KiB"
        next_report=$((next_report + 60))
    fi
done
release_all
gs_alive || gs_fail "the game died at the end of the run (crash)"
rss_end="$(gs_rss_kb)"
runtime=$((SECONDS - started))
gs_quit

echo "soak report"
echo "  runtime        ${runtime} s"
echo "  events sent    ${events}"
echo "  crashes        0"
echo "  exit status    ${GS_STATUS} after Escape"
echo "  RSS start      ${rss_start} KiB"
echo "  RSS warm-up    ${rss_warm:-n/a} KiB"
echo "  RSS end        ${rss_end} KiB"
echo "  RSS peak       ${rss_peak} KiB"
echo "  console lines  $(wc -l <"$GS_WORK/stdout.log"), maps loaded $(grep -c 'Loading Level map!' "$GS_WORK/stdout.log")"
if [ -s "$GS_WORK/stderr.log" ]; then
    echo "  error output   $(wc -l <"$GS_WORK/stderr.log") lines (first 5 below)"
    head -n 5 "$GS_WORK/stderr.log"
fi
echo "PASS: soak"
