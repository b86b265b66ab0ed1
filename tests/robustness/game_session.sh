# Shell helpers that run the real game under a private Xvfb and drive it with xdotool (sourced, not run).
# Every wait ends as soon as the game shows what is awaited; its limit only stops a hung game, and none
# judges speed: a busy machine may draw a frame a second.

GS_XVFB_PID=""
GS_GAME_PID=""
GS_WORK=""
GS_WINDOW=""
# Factor of every safety limit; under valgrind or a sanitizer callers raise it further.
GS_SLOW="${GS_SLOW:-5}"
# The exit status of a run whose X server another one took away before the game could open it.
GS_DISPLAY_LOST=75

gs_fail() {
    if [ -n "$GS_WORK" ] && grep -qs "failed to open display" "$GS_WORK/stderr.log" "$GS_WORK/stdout.log"; then
        echo "display $DISPLAY was lost before the game opened it ($*)"
        exit $GS_DISPLAY_LOST
    fi
    echo "FAIL: $*"
    if [ -n "$GS_WORK" ] && [ -f "$GS_WORK/stdout.log" ]; then
        echo "--- last lines of the game's output ---"
        tail -n 20 "$GS_WORK/stdout.log"
        echo "--- last lines of its error output ---"
        tail -n 40 "$GS_WORK/stderr.log"
    fi
    exit 1
}

gs_cleanup() {
    if [ -n "$GS_GAME_PID" ] && kill -0 "$GS_GAME_PID" 2>/dev/null; then
        kill -9 "$GS_GAME_PID" 2>/dev/null
        wait "$GS_GAME_PID" 2>/dev/null
    fi
    if [ -n "$GS_XVFB_PID" ]; then
        kill "$GS_XVFB_PID" 2>/dev/null
        wait "$GS_XVFB_PID" 2>/dev/null
    fi
    if [ -n "$GS_WORK" ] && [ -z "${GS_KEEP:-}" ]; then
        rm -rf "$GS_WORK"
    fi
}

# gs_begin BUILD_DIR: a scratch folder holding a copy of BUILD_DIR/game, and an X server of our own.
gs_begin() {
    local build="$1"
    [ -x "$build/game/kabumi" ] || { echo "FAIL: no game at $build/game/kabumi (build the kabumi target first)"; exit 1; }
    GS_WORK="$(mktemp -d /tmp/kabumi-robust.XXXXXX)"
    trap gs_cleanup EXIT
    cp -r "$build/game" "$GS_WORK/game"
    # The game's remembered settings stay in the test's folder, away from the user's.
    export XDG_CONFIG_HOME="$GS_WORK/config"
    gs_fresh_logs
    # -displayfd picks a free display number, so parallel tests never share a server; one that cannot be
    # reached at once (another server raced it for the number) is replaced.
    local attempt
    for attempt in 1 2 3 4 5; do
        gs_start_xvfb && return 0
        kill "$GS_XVFB_PID" 2>/dev/null
        wait "$GS_XVFB_PID" 2>/dev/null
    done
    gs_fail "no Xvfb server could be started"
}

gs_start_xvfb() {
    : >"$GS_WORK/display"
    Xvfb -r -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$GS_WORK/display" >/dev/null 2>&1 &
    GS_XVFB_PID=$!
    local tries=0
    while [ ! -s "$GS_WORK/display" ]; do
        tries=$((tries + 1))
        kill -0 "$GS_XVFB_PID" 2>/dev/null || return 1
        [ $tries -gt $((600 * GS_SLOW)) ] && return 1
        sleep 0.05
    done
    export DISPLAY=":$(head -n 1 "$GS_WORK/display")"
    xdotool getdisplaygeometry >/dev/null 2>&1
}

# gs_fresh_logs: empties the logs before a game starts. The background job's own redirection may run after
# the first wait has read the file, which would then still hold the previous game's lines.
gs_fresh_logs() {
    : >"$GS_WORK/stdout.log"
    : >"$GS_WORK/stderr.log"
}

# gs_launch [VAR=value...]: starts the game in the run folder copy; extra variables go to its environment.
# GS_WRAPPER (e.g. a valgrind command line) is put in front of the executable.
gs_launch() {
    local sanitizer=()
    gs_sanitizer_env
    gs_fresh_logs
    (
        cd "$GS_WORK/game" || exit 97
        exec env SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" "${sanitizer[@]}" "$@" ${GS_WRAPPER:-} ./kabumi
    ) >"$GS_WORK/stdout.log" 2>"$GS_WORK/stderr.log" &
    GS_GAME_PID=$!
}

# For a sanitized game: Mesa unloads its software driver at exit, before the leak report, which would
# leave the driver's own leaks without a module name to suppress them by; preloading keeps it mapped.
gs_sanitizer_env() {
    local asan driver
    asan="$(ldd "$GS_WORK/game/kabumi" 2>/dev/null | awk '/libasan/ { print $3 }')"
    [ -n "$asan" ] || return 0
    driver="$(ls /usr/lib/*/dri/swrast_dri.so 2>/dev/null | head -n 1)"
    sanitizer=("LD_PRELOAD=$asan${driver:+ $driver}" "ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1}:verify_asan_link_order=0")
}

gs_alive() {
    kill -0 "$GS_GAME_PID" 2>/dev/null
}

# gs_wait_line TEXT SECONDS: waits until the game printed a line containing TEXT; fails if it dies or never does.
gs_wait_line() {
    local text="$1" limit=$(($2 * GS_SLOW * 10)) n=0
    while ! grep -qF -- "$text" "$GS_WORK/stdout.log"; do
        gs_alive || gs_fail "the game ended before printing \"$text\""
        n=$((n + 1))
        [ $n -gt $limit ] && gs_fail "no line \"$text\" within $(($2 * GS_SLOW)) seconds"
        sleep 0.1
    done
}

# gs_count_lines TEXT: how many lines of the output contain TEXT.
gs_count_lines() {
    grep -cF -- "$1" "$GS_WORK/stdout.log"
}

# gs_window: finds the game's window and gives it the keyboard (there is no window manager).
gs_window() {
    local n=0
    GS_WINDOW=""
    while [ -z "$GS_WINDOW" ]; do
        GS_WINDOW="$(xdotool search --name '^kabumi$' 2>/dev/null | head -n 1)"
        [ -n "$GS_WINDOW" ] && break
        gs_alive || gs_fail "the game ended before its window appeared"
        n=$((n + 1))
        [ $n -gt $((600 * GS_SLOW)) ] && gs_fail "no game window"
        sleep 0.1
    done
    xdotool windowfocus --sync "$GS_WINDOW" 2>/dev/null || xdotool windowfocus "$GS_WINDOW"
}

# gs_ready: waits for the start screen's line and the window.
gs_ready() {
    gs_wait_line "PRESS SPACEBAR TO CONTINUE" 60
    gs_window
}

# gs_frames_since LINE: how many frames were drawn after output line LINE; the frame-rate key prints one
# line per drawn frame.
gs_frames_since() {
    tail -n "+$(($1 + 1))" "$GS_WORK/stdout.log" | grep -c 'av:'
}

# gs_key KEY...: presses each key in turn, held for three drawn frames: the game reads held-key flags once
# a frame, so a press and release inside one frame would go unseen. The frame-rate key f, held beside it,
# counts the frames.
gs_key() {
    local key before n
    for key in "$@"; do
        # Counted from when the X server has the press (xdotool waits for it): earlier frames may not see it.
        xdotool keydown f keydown "$key"
        before="$(wc -l <"$GS_WORK/stdout.log")"
        n=0
        while [ "$(gs_frames_since "$before")" -lt 3 ]; do
            gs_alive || { xdotool keyup "$key" keyup f; gs_fail "the game died while $key was held"; }
            n=$((n + 1))
            [ $n -gt $((600 * GS_SLOW)) ] && { xdotool keyup "$key" keyup f; gs_fail "no frames while $key was held"; }
            sleep 0.05
        done
        xdotool keyup "$key" keyup f
    done
}

# A tap of the soak's random keys: GS_TAP seconds, or 0.15.
gs_hold_time() {
    echo "${GS_TAP:-0.15}"
}

# gs_frames_run: holds f until the frame-rate line shows up, which proves the update loop still turns.
gs_frames_run() {
    local before
    before="$(gs_count_lines 'av:')"
    xdotool keydown f
    local n=0
    while [ "$(gs_count_lines 'av:')" -le "$before" ]; do
        gs_alive || { xdotool keyup f; gs_fail "the game died while running frames"; }
        n=$((n + 1))
        [ $n -gt $((600 * GS_SLOW)) ] && { xdotool keyup f; gs_fail "the frame loop is not running"; }
        sleep 0.1
    done
    xdotool keyup f
}

# gs_rss_kb: resident memory of the game in KiB (0 once it is gone).
gs_rss_kb() {
    awk '/^VmRSS:/ { print $2; found = 1 } END { if (!found) print 0 }' "/proc/$GS_GAME_PID/status" 2>/dev/null || echo 0
}

# gs_wait_exit SECONDS: waits for the game to end and sets GS_STATUS to its exit status.
gs_wait_exit() {
    local limit=$(($1 * GS_SLOW * 10)) n=0
    while gs_alive; do
        n=$((n + 1))
        [ $n -gt $limit ] && gs_fail "the game did not end within $(($1 * GS_SLOW)) seconds"
        sleep 0.1
    done
    wait "$GS_GAME_PID"
    GS_STATUS=$?
    GS_GAME_PID=""
    if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$GS_WORK/stderr.log"; then
        gs_fail "a sanitizer reported a finding"
    fi
}

# gs_quit: Escape, then the game must end with status 0 after its last "Clearing Level".
gs_quit() {
    gs_alive || gs_fail "the game was gone before Escape"
    # Held until the game is gone: however slow its frames, one of them sees the key.
    xdotool keydown Escape
    gs_wait_exit 60
    xdotool keyup Escape 2>/dev/null
    [ "$GS_STATUS" -eq 0 ] || gs_fail "exit status $GS_STATUS after Escape (0 expected)"
    [ "$(tail -n 1 "$GS_WORK/stdout.log")" = "Clearing Level" ] || gs_fail "the last line after Escape is not \"Clearing Level\""
}
