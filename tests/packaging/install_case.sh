#!/usr/bin/env bash
# The installed game: `cmake --install` into a scratch DESTDIR, then the launcher started from another folder.
# Usage: install_case.sh BUILD_DIR VERSION APP_ID CASE   (the cases are the functions named case_* below)
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../robustness/game_session.sh"

build="$1"
version="$2"
app_id="$3"
name="$4"

# The installed game is not under test for leaks here, and its launcher runs no sanitizer preload.
export ASAN_OPTIONS="${ASAN_OPTIONS:-halt_on_error=1}:detect_leaks=0"

gs_begin "$build"
# The unprivileged user of the permission cases must reach the installed launcher.
chmod 755 "$GS_WORK"
dest="$GS_WORK/dest"
DESTDIR="$dest" cmake --install "$build" --prefix /usr >"$GS_WORK/install.log" 2>&1 ||
    { cat "$GS_WORK/install.log"; gs_fail "cmake --install failed"; }
launcher="$dest/usr/games/kabumi"
data="$dest/usr/share/games/kabumi"
program="$dest/usr/lib/games/kabumi/kabumi"
# The player's folder: not the data folder, not the run folder.
home="$GS_WORK/home"
runtime="$GS_WORK/runtime"
mkdir -p "$home" "$runtime"
chmod 700 "$runtime"

pass() {
    echo "ok: $*"
}

# launch_installed ARG...: the installed launcher, started from the player's folder like a shell would.
# env --default-signal undoes the ignored SIGINT that a background job of a script inherits.
launch_installed() {
    gs_fresh_logs
    (
        cd "$home" || exit 97
        exec env --default-signal=INT,QUIT SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$runtime" \
            XDG_CONFIG_HOME="$home/.config" "$launcher" "$@"
    ) >"$GS_WORK/stdout.log" 2>"$GS_WORK/stderr.log" &
    GS_GAME_PID=$!
}

run_folders() {
    find "$runtime" -mindepth 1 -maxdepth 1 -name 'kabumi-run.*' | wc -l
}

# The launcher removes the run folder once the game is gone; it checks every second.
expect_run_folder_removed() {
    local n=0
    while [ "$(run_folders)" -ne 0 ]; do
        n=$((n + 1))
        [ $n -gt $((300 * GS_SLOW)) ] && gs_fail "the run folder is still there after the game ended: $(ls "$runtime")"
        sleep 0.1
    done
    pass "the run folder is removed after the game"
}

write_map() {
    mkdir -p "$(dirname "$1")"
    printf '%s\n' 'WWWWWWWWW' 'WP B B pW' 'W W1W W W' 'WB  E  XW' 'WWWWWWWWW' >"$1"
}

case_layout() {
    local file size
    for file in usr/games/kabumi usr/lib/games/kabumi/kabumi; do
        [ -x "$dest/$file" ] || gs_fail "$file is missing or not executable"
    done
    for file in usr/share/applications/$app_id.desktop usr/share/metainfo/$app_id.metainfo.xml \
        usr/share/man/man6/kabumi.6.gz usr/share/doc/kabumi/copyright usr/share/doc/kabumi/changelog.gz; do
        [ -s "$dest/$file" ] || gs_fail "$file is missing"
    done
    for size in 16 22 24 32 48 64 128 256; do
        file="$dest/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
        [ "$(identify -format '%wx%h %[channels]' "$file" 2>&1)" = "${size}x${size} srgba" ] ||
            gs_fail "icon $file is not a ${size}x${size} picture with alpha: $(identify "$file" 2>&1)"
    done
    pass "launcher, program, desktop entry, metainfo, man page, copyright and 8 icons are installed"

    cmp "$build/game/kabumi" "$program" || gs_fail "the installed program differs from the built one"
    for folder in maps models textures sounds; do
        diff -r "$build/game/$folder" "$data/$folder" >/dev/null || gs_fail "the installed $folder differ from the built ones"
    done
    pass "the program and the run folder's data are the bytes the build made"

    local stray
    stray="$(cd "$dest" && find . ! -type d | sed 's|^\./||' | grep -v -E '^usr/(games/|lib/games/kabumi/|lib/systemd/system/kabumi-server\.service$|share/(games/kabumi/|applications/|metainfo/|icons/hicolor/|man/man6/|doc/kabumi/))')"
    [ -z "$stray" ] || gs_fail "installed outside the game's layout: $stray"
    pass "nothing is installed outside the game's layout"

    command -v desktop-file-validate >/dev/null || gs_fail "desktop-file-validate is missing (scripts/setup.sh installs it)"
    command -v appstreamcli >/dev/null || gs_fail "appstreamcli is missing (scripts/setup.sh installs it)"
    local out
    out="$(desktop-file-validate "$dest/usr/share/applications/$app_id.desktop" 2>&1)" ||
        gs_fail "desktop-file-validate: $out"
    [ -z "$out" ] || gs_fail "desktop-file-validate: $out"
    pass "the desktop entry validates"
    out="$(appstreamcli validate --no-net --pedantic "$dest/usr/share/metainfo/$app_id.metainfo.xml" 2>&1)" ||
        gs_fail "appstreamcli validate: $out"
    pass "the metainfo validates"
    # The width of an 80-column terminal, as man lays it out.
    out="$(zcat "$dest/usr/share/man/man6/kabumi.6.gz" | LC_ALL=C.UTF-8 groff -t -man -Tutf8 -ww -z -rLL=78n 2>&1)"
    [ -z "$out" ] || gs_fail "the man page has faults: $out"
    for section in OPTIONS KEYS POWER-UPS "MAP FORMAT" FILES "EXIT STATUS"; do
        zcat "$dest/usr/share/man/man6/kabumi.6.gz" | grep -qx "\.SH \"\?$section\"\?" || gs_fail "the man page has no $section"
    done
    pass "the man page formats without warnings and has its sections"

    "$launcher" --version >"$GS_WORK/out" 2>&1 || gs_fail "--version failed"
    [ "$(cat "$GS_WORK/out")" = "kabumi $version" ] || gs_fail "--version says \"$(cat "$GS_WORK/out")\""
    grep -q -- "--maps DIR" <("$launcher" --help) || gs_fail "--help does not show --maps"
    pass "--version and --help"
}

# From another folder the launcher starts the game in its data folder: the same lines as the game run there.
case_game() {
    gs_launch
    gs_ready
    gs_quit
    cp "$GS_WORK/stdout.log" "$GS_WORK/direct.log"

    launch_installed
    gs_ready
    grep -qx "Loading Level map!" "$GS_WORK/stdout.log" || gs_fail "no map was loaded"
    [ "$(readlink "/proc/$GS_GAME_PID/exe")" = "$(readlink -f "$program")" ] ||
        gs_fail "the launcher did not hand its process to the game"
    tr '\0' '\n' <"/proc/$GS_GAME_PID/environ" | grep -qx "KABUMI_CALLER_DIR=$home" ||
        gs_fail "the game does not learn the player's folder (KABUMI_CALLER_DIR)"
    pass "the launcher's process is the game, told the player's folder"
    gs_quit
    pass "Escape ends the installed game with status 0 after \"Clearing Level\""
    cmp "$GS_WORK/direct.log" "$GS_WORK/stdout.log" >/dev/null ||
        gs_fail "the installed game printed other lines than the game in its run folder: $(diff "$GS_WORK/direct.log" "$GS_WORK/stdout.log")"
    [ ! -s "$GS_WORK/stderr.log" ] || gs_fail "error output: $(cat "$GS_WORK/stderr.log")"
    pass "it prints exactly what the game prints"
    [ "$(run_folders)" -eq 0 ] || gs_fail "a run folder was made for the installed maps"
}

# The player's own maps, named relative to the player's folder, with a space in the name.
case_own_maps() {
    write_map "$home/my maps/01.map"
    cp "$home/my maps/01.map" "$home/my maps/03.map"
    launch_installed --maps "my maps"
    gs_ready
    grep -qx "WB  E  XW" "$GS_WORK/stdout.log" || gs_fail "the player's map was not loaded"
    [ "$(run_folders)" -eq 1 ] || gs_fail "expected one run folder in $runtime"
    local run
    run="$(find "$runtime" -mindepth 1 -maxdepth 1 -name 'kabumi-run.*')"
    [ "$(readlink -f "$run/maps")" = "$(readlink -f "$home/my maps")" ] || gs_fail "the run folder's maps are not the player's"
    pass "the player's maps are played from a run folder"
    gs_key space
    gs_frames_run
    gs_quit
    grep -q "03.map is never reached" "$GS_WORK/stderr.log" || gs_fail "no warning about the map after the gap"
    pass "a map after a gap is reported"
    expect_run_folder_removed
    [ -f "$home/my maps/01.map" ] && [ -f "$home/my maps/03.map" ] || gs_fail "the player's maps were touched"
    pass "the player's maps are left as they were"
}

# The player's own arenas beside the installed maps: key 4 and Enter start a battle on the player's arena.
case_own_arenas() {
    mkdir -p "$home/my arenas"
    printf '%s\n' '< 01 - mine >' 'WWWWWWW' 'WP B QW' 'W     W' 'Wq B pW' 'WWWWWWW' >"$home/my arenas/01.map"
    launch_installed --arenas "my arenas"
    gs_ready
    local run
    run="$(find "$runtime" -mindepth 1 -maxdepth 1 -name 'kabumi-run.*')"
    [ "$(readlink -f "$run/arenas")" = "$(readlink -f "$home/my arenas")" ] || gs_fail "the run folder's arenas are not the player's"
    [ "$(readlink -f "$run/maps")" = "$(readlink -f "$data/maps")" ] || gs_fail "the run folder's maps are not the installed ones"
    gs_key 4
    gs_wait_line "Battle setup" 30
    gs_key Return
    gs_wait_line "Battle round 1 on arena 01" 30
    grep -qx "Wq B pW" "$GS_WORK/stdout.log" || gs_fail "the player's arena was not loaded"
    pass "battle plays the player's arenas from a run folder"
    gs_quit
    expect_run_folder_removed
}

# A folder whose name ends in a line feed is that folder, not the one named without it.
case_maps_name_with_newline() {
    local folder=$'odd\n'
    write_map "$home/odd/01.map"
    mkdir -p "$home/$folder"
    printf '%s\n' 'WWWWWWW' 'WP  EpW' 'WWWWWWW' >"$home/$folder/01.map"
    launch_installed --maps "$folder"
    gs_ready
    grep -qx "WP  EpW" "$GS_WORK/stdout.log" || gs_fail "the map of the folder named with a line feed was not loaded"
    local run target
    run="$(find "$runtime" -mindepth 1 -maxdepth 1 -name 'kabumi-run.*')"
    # The dot keeps the link's own last line feed from $(...).
    target="$(readlink "$run/maps" && echo .)"
    [ "${target%??}" = "$home/$folder" ] || gs_fail "the run folder's maps are ${target%??}"
    pass "a folder name ending in a line feed keeps it"
    gs_quit
    expect_run_folder_removed
}

# Ctrl+C reaches the game itself, which ends by that signal; the run folder still goes.
case_interrupt() {
    write_map "$home/maps/01.map"
    launch_installed --maps maps
    gs_ready
    kill -INT "$GS_GAME_PID"
    gs_wait_exit 60
    [ "$GS_STATUS" -eq 130 ] || gs_fail "status $GS_STATUS after SIGINT (130 expected: ended by the signal)"
    pass "SIGINT ends the game, status 130"
    expect_run_folder_removed
}

# A failed start passes its status through: a picture missing from the installed data.
case_failure_status() {
    write_map "$home/maps/01.map"
    rm "$data/textures/floor.bmp"
    launch_installed --maps maps
    gs_wait_exit 60
    [ "$GS_STATUS" -eq 1 ] || gs_fail "status $GS_STATUS without floor.bmp (1 expected)"
    grep -qx "Cannot open imagefile! " "$GS_WORK/stdout.log" || gs_fail "no \"Cannot open imagefile! \" line"
    pass "the game's status 1 comes through the launcher"
    expect_run_folder_removed
}

# The second program of the run folder: installed beside the game, started by a launcher of its own name,
# and given a recording by a name relative to the player's folder.
case_demo() {
    [ -x "$dest/usr/games/kabumi-demo" ] && [ -x "$dest/usr/lib/games/kabumi/kabumi-demo" ] ||
        gs_fail "kabumi-demo is not installed beside the game"
    local out
    out="$(zcat "$dest/usr/share/man/man6/kabumi-demo.6.gz" | LC_ALL=C.UTF-8 groff -t -man -Tutf8 -ww -z -rLL=78n 2>&1)"
    [ -z "$out" ] || gs_fail "the kabumi-demo man page has faults: $out"
    cp "$here/../replays/game_over.rec" "$home/"
    local status=0
    (cd "$home" && "$dest/usr/games/kabumi-demo" check game_over.rec) >"$GS_WORK/stdout.log" 2>"$GS_WORK/stderr.log" ||
        status=$?
    [ "$status" -eq 0 ] || gs_fail "kabumi-demo check ended with status $status: $(cat "$GS_WORK/stderr.log")"
    cmp -s "$GS_WORK/stdout.log" "$here/../replays/game_over.out" || gs_fail "kabumi-demo check printed other lines"
    pass "the installed kabumi-demo replays a recording named relative to the player's folder"
}

# A network game's window says why the game ended and stays until a key: tapped until the program is gone.
close_held_window() {
    local taps=0
    while gs_alive; do
        taps=$((taps + 1))
        [ $taps -gt $((120 * GS_SLOW)) ] && gs_fail "the network game's window did not close at a key"
        xdotool key space 2>/dev/null
        sleep 1
    done
    gs_wait_exit 5
}

# The network game: kabumi --host starts kabumi-net from the installed launcher, in a window, and records
# into the player's folder; the other side is the build's program, headless, which leaves after 300 frames.
case_network() {
    [ -x "$dest/usr/lib/games/kabumi/kabumi-net" ] || gs_fail "kabumi-net is not installed beside the game"
    local out
    out="$(zcat "$dest/usr/share/man/man6/kabumi-net.6.gz" | LC_ALL=C.UTF-8 groff -t -man -Tutf8 -ww -z -rLL=78n 2>&1)"
    [ -z "$out" ] || gs_fail "the kabumi-net man page has faults: $out"
    local port=$((20000 + RANDOM % 30000))
    launch_installed --host "$port" --record game.rec
    local n=0
    until grep -q "^net: hosting a game on UDP port $port" "$GS_WORK/stdout.log"; do
        n=$((n + 1))
        [ $n -gt $((600 * GS_SLOW)) ] && gs_fail "the host never said it waits: $(cat "$GS_WORK/stdout.log" "$GS_WORK/stderr.log")"
        sleep 0.1
    done
    (cd "$build/game" && timeout 120 ./kabumi-net --join "127.0.0.1:$port" --headless --script 1 --quit-after 300 \
        --record "$GS_WORK/joiner.rec") >"$GS_WORK/joiner.log" 2>&1 || gs_fail "the joiner failed: $(cat "$GS_WORK/joiner.log")"
    gs_wait_line "net: the other player left the game" 120
    close_held_window
    [ "$GS_STATUS" -eq 0 ] || gs_fail "the host ended with status $GS_STATUS: $(cat "$GS_WORK/stdout.log")"
    grep -qx "net: the other player left the game" "$GS_WORK/stdout.log" || gs_fail "the host did not say the joiner left"
    [ -f "$home/game.rec" ] || gs_fail "no recording in the player's folder"
    cmp -s "$home/game.rec" "$GS_WORK/joiner.rec" || gs_fail "the two sides' recordings differ"
    pass "kabumi --host played a network game and recorded it into the player's folder, like the other side"
    expect_run_folder_removed
}

# The relay server: on PATH, with its man page and a service naming the installed program; it starts, says
# so, and ends cleanly on SIGTERM.
case_server() {
    local server="$dest/usr/games/kabumi-server" unit="$dest/usr/lib/systemd/system/kabumi-server.service"
    [ -x "$server" ] || gs_fail "kabumi-server is not installed on PATH"
    [ -s "$unit" ] || gs_fail "the kabumi-server service is not installed"
    grep -qx "ExecStart=/usr/games/kabumi-server \$KABUMI_SERVER_OPTIONS" "$unit" ||
        gs_fail "the service does not start the installed server: $(grep ExecStart "$unit")"
    local out
    out="$(zcat "$dest/usr/share/man/man6/kabumi-server.6.gz" | LC_ALL=C.UTF-8 groff -t -man -Tutf8 -ww -z -rLL=78n 2>&1)"
    [ -z "$out" ] || gs_fail "the kabumi-server man page has faults: $out"
    pass "kabumi-server, its man page and its service are installed"
    local port=$((20000 + RANDOM % 30000))
    "$server" --address 127.0.0.1 --port "$port" >"$GS_WORK/server.log" 2>&1 &
    local pid=$! n=0
    until grep -q "^listening on 127.0.0.1, port $port" "$GS_WORK/server.log"; do
        n=$((n + 1))
        kill -0 "$pid" 2>/dev/null || gs_fail "the installed server ended: $(cat "$GS_WORK/server.log")"
        [ $n -gt $((600 * GS_SLOW)) ] && gs_fail "the installed server never said it listens: $(cat "$GS_WORK/server.log")"
        sleep 0.1
    done
    kill -TERM "$pid"
    local status=0
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || gs_fail "the installed server ended with status $status on SIGTERM"
    grep -qx "ended" "$GS_WORK/server.log" || gs_fail "the server did not say it ended: $(cat "$GS_WORK/server.log")"
    pass "the installed kabumi-server listens and ends cleanly on SIGTERM"
}

# The installed launcher's --server: it creates a room on an installed server, in a window, and records into
# the player's folder; the other side is the build's program, headless, which joins by the printed code.
case_server_game() {
    local server="$dest/usr/games/kabumi-server"
    local port=$((20000 + RANDOM % 30000))
    "$server" --address 127.0.0.1 --port "$port" >"$GS_WORK/server.log" 2>&1 &
    local server_pid=$! n=0
    until grep -q "^listening" "$GS_WORK/server.log"; do
        n=$((n + 1))
        kill -0 "$server_pid" 2>/dev/null || gs_fail "the installed server ended: $(cat "$GS_WORK/server.log")"
        [ $n -gt $((600 * GS_SLOW)) ] && gs_fail "the installed server never said it listens"
        sleep 0.1
    done
    launch_installed --server "127.0.0.1:$port" --record game.rec
    n=0
    until grep -q "^net: room " "$GS_WORK/stdout.log"; do
        n=$((n + 1))
        [ $n -gt $((600 * GS_SLOW)) ] && gs_fail "no room line: $(cat "$GS_WORK/stdout.log" "$GS_WORK/stderr.log")"
        sleep 0.1
    done
    local code
    code=$(sed -n 's/^net: room \([A-Z-]*\) http:.*/\1/p' "$GS_WORK/stdout.log" | head -n 1)
    grep -qx "net: room $code http://127.0.0.1:$port/?room=$code" "$GS_WORK/stdout.log" ||
        gs_fail "the room line does not give the code and its link: $(grep '^net: room' "$GS_WORK/stdout.log")"
    (cd "$build/game" && timeout 120 ./kabumi-net --server "127.0.0.1:$port" --room "$code" --headless --script 1 \
        --quit-after 300 --record "$GS_WORK/joiner.rec") >"$GS_WORK/joiner.log" 2>&1 ||
        gs_fail "the joiner failed: $(cat "$GS_WORK/joiner.log")"
    gs_wait_line "net: the other player left the game" 120
    close_held_window
    kill -TERM "$server_pid"
    wait "$server_pid" || true
    [ "$GS_STATUS" -eq 0 ] || gs_fail "the room's creator ended with status $GS_STATUS: $(cat "$GS_WORK/stdout.log")"
    [ -f "$home/game.rec" ] || gs_fail "no recording in the player's folder"
    cmp -s "$home/game.rec" "$GS_WORK/joiner.rec" || gs_fail "the two sides' recordings differ"
    pass "kabumi --server created a room, played through the installed server and recorded like the other side"
    expect_run_folder_removed
}

# refuse DESCRIPTION EXPECTED-MESSAGE [runner...] -- ARG...: the launcher must stop with status 2 and the
# message, before any run folder is made or the game prints a line.
refuse() {
    local what="$1" message="$2"
    shift 2
    local runner=()
    while [ "$1" != "--" ]; do
        runner+=("$1")
        shift
    done
    shift
    local status=0
    (cd "$home" && XDG_RUNTIME_DIR="$runtime" XDG_CONFIG_HOME="$home/.config" timeout 60 "${runner[@]}" "$launcher" "$@") \
        >"$GS_WORK/stdout.log" 2>"$GS_WORK/stderr.log" || status=$?
    [ "$status" -eq 2 ] || gs_fail "$what: status $status (2 expected); error output: $(cat "$GS_WORK/stderr.log")"
    grep -qF -- "$message" "$GS_WORK/stderr.log" ||
        gs_fail "$what: no \"$message\" in the error output: $(cat "$GS_WORK/stderr.log")"
    [ ! -s "$GS_WORK/stdout.log" ] || gs_fail "$what: the game started: $(head -n 3 "$GS_WORK/stdout.log")"
    [ "$(run_folders)" -eq 0 ] || gs_fail "$what: a run folder was left behind"
    pass "$what: refused with \"$message\""
}

case_refusals() {
    mkdir -p "$home/empty" "$home/second_only" "$home/unnumbered" "$home/folder_as_map/01.map"
    : >"$home/second_only/02.map"
    write_map "$home/unnumbered/first.map"
    : >"$home/a_file"
    refuse "missing folder" "there is no folder $home/none" -- --maps "$home/none"
    refuse "missing arenas folder" "there is no folder $home/none" -- --arenas "$home/none"
    refuse "arenas folder without 01.map" "$home/second_only has no 01.map: battle starts with 01.map and goes on to 02.map, 03.map, ..." -- --arenas "$home/second_only"
    refuse "a file" "a_file is not a folder" -- --maps a_file
    refuse "empty folder" "empty holds no maps" -- --maps empty
    refuse "maps without numbers" "unnumbered holds no numbered maps" -- --maps=unnumbered
    refuse "no first map" "second_only has no 01.map" -- --maps second_only
    refuse "a folder named 01.map" "01.map is not a file" -- --maps folder_as_map
    mkdir -p "$home/dangling"
    write_map "$home/dangling/01.map"
    ln -s "$home/nowhere.map" "$home/dangling/02.map"
    refuse "a link to nothing" "02.map is a link to nothing" -- --maps dangling
    refuse "--maps without a folder" "--maps needs a folder" -- --maps
    refuse "--maps with an empty name" "--maps needs a folder" -- --maps=
    refuse "an unknown option" "unknown option --map" -- --map maps
    refuse "--record without a network game" "--record records a network game" -- --record game.rec
    refuse "--watch without a room" "--watch watches a room: give --server HOST and --room CODE too" -- --watch
    refuse "--join without a host" "--join needs a value" -- --join
    refuse "--record without a file" "--record needs a value: the file to record into" -- --host --record
    refuse "--host 0" '--host takes a UDP port from 1 to 65535, not "0"' -- --host 0
    refuse "--host 70000" '--host takes a UDP port from 1 to 65535, not "70000"' -- --host 70000
    refuse "--join to port abc" "--join h:abc: the port after the colon must be from 1 to 65535" -- --join h:abc
    refuse "--join to port 0" "--join h:0: the port after the colon must be from 1 to 65535" -- --join h:0
    refuse "--host and --join" "give one of --host, --join and --server, not two" -- --host --join x
    grep -q "^Usage: kabumi \[--maps DIR\]" "$GS_WORK/stderr.log" || gs_fail "a wrong network option: no launcher usage"
    ! grep -q "kabumi-net\|Test options" "$GS_WORK/stderr.log" || gs_fail "a wrong network option: kabumi-net's usage shown"
    # Ten thousand numbered maps are each checked, the shell's own commands alone, up to the broken last one.
    mkdir -p "$home/many"
    (cd "$home/many" && for i in $(seq -f %02g 1 10000); do : >"$i.map"; done && ln -s "$home/nowhere.map" 10001.map)
    refuse "ten thousand maps and a link to nothing" "10001.map is a link to nothing" -- --maps many

    # Root reads everything: the permission cases run as an unprivileged user.
    local as_user=()
    if [ "$(id -u)" -eq 0 ]; then
        as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
        chmod 755 "$home"
    fi
    mkdir -p "$home/locked" "$home/locked_map"
    write_map "$home/locked/01.map"
    write_map "$home/locked_map/01.map"
    write_map "$home/locked_map/02.map"
    chmod 000 "$home/locked" "$home/locked_map/02.map"
    refuse "an unreadable folder" "cannot read the folder $home/locked" "${as_user[@]}" -- --maps "$home/locked"
    refuse "an unreadable map" "cannot read $home/locked_map/02.map" "${as_user[@]}" -- --maps "$home/locked_map"
    chmod 755 "$home/locked"
}

declare -F "case_$name" >/dev/null || gs_fail "no case $name"
"case_$name"
echo "passed: $name"
