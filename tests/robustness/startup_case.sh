#!/usr/bin/env bash
# Start-up under hostile conditions: one damaged run folder per case, the real game under its own Xvfb.
# Usage: startup_case.sh BUILD_DIR CASE   (the cases are the functions named case_* below)
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/game_session.sh"

build="$1"
name="$2"

expect_line() {
    grep -qF -- "$1" "$GS_WORK/stdout.log" || gs_fail "missing line \"$1\""
}

# A fatal start-up failure: the game ends by itself with status 1.
expect_fatal() {
    gs_wait_exit 60
    grep -qs "failed to open display" "$GS_WORK/stderr.log" && gs_fail "the game could not open the display"
    [ "$GS_STATUS" -eq 1 ] || gs_fail "exit status $GS_STATUS (1 expected)"
}

# The game goes on: start screen, then a running frame loop after space, then a clean Escape.
expect_goes_on() {
    gs_ready
    gs_key space
    gs_frames_run
    gs_quit
}

# Bytes from a fixed linear congruential sequence, so every run gets the same garbage.
garbage() {
    local count="$1" state=12345 i hex=""
    for ((i = 0; i < count; i++)); do
        state=$(((state * 1103515245 + 12345) & 0x7fffffff))
        hex+="\\x$(printf '%02x' $(((state >> 16) & 255)))"
        if [ ${#hex} -ge 4000 ]; then
            printf "$hex"
            hex=""
        fi
    done
    printf "$hex"
}

case_missing_texture() {
    rm "$GS_WORK/game/textures/floor.bmp"
    gs_launch
    expect_fatal
    expect_line "Cannot open imagefile! "
    grep -qx "Cannot open imagefile! " "$GS_WORK/stdout.log" || gs_fail "the line is not exactly \"Cannot open imagefile! \""
}

case_missing_alpha_mask() {
    rm "$GS_WORK/game/textures/l_alpha.bmp"
    gs_launch
    expect_fatal
    expect_line "Cannot open imagefile! "
}

case_missing_model() {
    rm "$GS_WORK/game/models/bomb.obj"
    gs_launch
    expect_fatal
    expect_line "bomb.obj"
}

case_missing_sample() {
    # drop.wav is what a placed bomb plays: place one so the silent handle is really used.
    rm "$GS_WORK/game/sounds/drop.wav"
    gs_launch
    gs_ready
    expect_line "drop.wav"
    gs_key space
    gs_key Return
    gs_frames_run
    gs_quit
}

case_no_audio_device() {
    gs_launch SDL_AUDIODRIVER=nonexistent
    gs_ready
    [ "$(gs_count_lines 'No audio device')" -eq 1 ] || gs_fail "expected exactly one no-sound line"
    # Volume keys still answer with the level that was set at start.
    gs_key minus
    gs_wait_line "Volume:200/255" 30
    gs_key space Return
    gs_frames_run
    gs_quit
}

# Without any sound device the player gets the one line, and none of the sound system's own chatter.
case_no_sound_card() {
    : >"$GS_WORK/no-devices.conf"
    gs_launch SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH="$GS_WORK/no-devices.conf"
    gs_ready
    [ "$(gs_count_lines 'No audio device')" -eq 1 ] || gs_fail "expected exactly one no-sound line"
    [ "$(head -n 1 "$GS_WORK/stdout.log" | grep -c 'No audio device')" -eq 1 ] || gs_fail "the no-sound line is not the first"
    ! grep -q "ALSA" "$GS_WORK/stderr.log" || gs_fail "the sound system printed its own lines: $(head -n 3 "$GS_WORK/stderr.log")"
    gs_quit
}

# Ctrl+C and kill end the game while its sound device is open, as they end any program. The launch gives the
# game the default SIGINT back (a background job of a script starts with it ignored, a terminal's does not).
expect_signal_ends_game() {
    local signal="$1" number="$2"
    gs_launch env --default-signal=INT
    gs_ready
    grep -q "No audio device" "$GS_WORK/stdout.log" && gs_fail "the dummy sound device did not open"
    gs_key space
    kill -s "$signal" "$GS_GAME_PID"
    gs_wait_exit 60
    [ "$GS_STATUS" -eq $((128 + number)) ] || gs_fail "exit status $GS_STATUS after SIG$signal ($((128 + number)) expected)"
}

case_sigint() {
    expect_signal_ends_game INT 2
}

case_sigterm() {
    expect_signal_ends_game TERM 15
}

case_missing_first_map() {
    rm "$GS_WORK/game/maps/01.map"
    gs_launch
    gs_wait_line "There is not a 01.map file" 60
    gs_window
    # The command keys still work on whatever the game went on with (Prior is Page Up: next map).
    gs_key Prior
    gs_wait_line "map:" 30
    gs_frames_run
    gs_quit
}

case_map_is_directory() {
    rm "$GS_WORK/game/maps/01.map"
    mkdir "$GS_WORK/game/maps/01.map"
    gs_launch
    gs_wait_line "There is not a 01.map file" 60
    gs_window
    gs_frames_run
    gs_quit
}

case_map_binary_garbage() {
    garbage 16384 >"$GS_WORK/game/maps/01.map"
    garbage 4096 >"$GS_WORK/game/maps/02.map"
    gs_launch
    expect_goes_on
}

case_map_huge_line() {
    local map="$GS_WORK/game/maps/01.map"
    # Just under a million columns on one line (the most a one-line map may have) with a start cell, a wall
    # every 4096 columns and an enemy near the end.
    {
        printf 'P'
        local i
        for ((i = 0; i < 243; i++)); do
            head -c 4095 /dev/zero | tr '\0' '.'
            printf 'W'
        done
        printf 'E\n'
    } >"$map"
    gs_launch
    expect_goes_on
}

# A row of blocks the given number of columns wide, repeated for the given number of rows.
block_rows() {
    local columns="$1" rows="$2" row
    row="$(head -c "$columns" /dev/zero | tr '\0' 'B')"
    yes "$row" | head -n "$rows"
}

# A map of a million blocks, the most cells a map may have, loads, plays and quits.
case_map_at_the_limit() {
    {
        printf 'P'
        block_rows 999 1 | head -c 999
        printf '\n'
        block_rows 1000 999
    } >"$GS_WORK/game/maps/01.map"
    gs_launch
    expect_goes_on
}

# One beyond it is refused in one line that names its size and the limit (measured up to the row that passes
# it); the game goes on without it.
case_map_too_big() {
    block_rows 2000 1000 >"$GS_WORK/game/maps/01.map"
    gs_launch
    gs_wait_line "There is not a 01.map file" 60
    expect_line "./maps/01.map is too big to play: 2000 x 501 cells or more, more than the 1000000 a map may have"
    gs_window
    # The command keys still work on whatever the game went on with (Prior is Page Up: next map).
    gs_key Prior
    gs_wait_line "map:" 30
    gs_frames_run
    gs_quit
}

# A FIFO as a map would hold the game for ever waiting for a writer: it is no file, and the game says so.
case_map_fifo() {
    rm "$GS_WORK/game/maps/01.map"
    mkfifo "$GS_WORK/game/maps/01.map"
    gs_launch
    gs_wait_line "There is not a 01.map file" 60
    expect_line "./maps/01.map cannot be read: it is not a file"
    gs_window
    gs_frames_run
    gs_quit
}

case_map_open_comments() {
    printf 'WWWWW\nW P EW\nWWWWW\n# a comment that never ends' >"$GS_WORK/game/maps/01.map"
    printf 'WWW\nWPW <never closed\nWWW\n' >"$GS_WORK/game/maps/02.map"
    gs_launch
    gs_ready
    gs_key Prior
    gs_wait_line "map:2" 30
    gs_frames_run
    gs_quit
}

type "case_$name" >/dev/null 2>&1 || { echo "unknown case $name"; exit 2; }
# A run whose display was taken away before the game opened it says nothing about the game: run it again.
for attempt in 1 2 3 4 5; do
    (
        gs_begin "$build"
        "case_$name"
    )
    status=$?
    [ $status -eq $GS_DISPLAY_LOST ] || break
done
[ $status -eq 0 ] || exit $status
echo "PASS: $name"
