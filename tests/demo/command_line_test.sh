#!/bin/bash
# kabumi-demo's command line: a bad command or a file that is not a readable recording is one line on standard
# error and exit status 2, before any window opens (no display is needed for these).
# Usage: command_line_test.sh GAME_DIR
set -u
demo=$1/kabumi-demo
work=$(mktemp -d /tmp/kabumi-demo-cli.XXXXXX)
trap 'rm -rf "$work"' EXIT
printf 'WWW\nWPW\nWWW\n' >"$work/map.txt"
printf '\x89KBMREC\n\x01' >"$work/cut.rec"
printf '\x89KBMREC\n\x07\x00\x051.0.0' >"$work/future.rec"
printf '\x89KBMREC\n\x02\x00\x051.0.0Z' >"$work/damaged.rec"
printf '\x89KBMREC\n\x01\x00\x051.0.0F' >"$work/older.rec"
failures=0
expect() {
    local what=$1 line=$2
    shift 2
    env -u DISPLAY "$demo" "$@" >"$work/out" 2>"$work/err"
    local status=$?
    if [ $status -ne 2 ] || [ -s "$work/out" ]; then
        echo "FAILED: $what: exit $status, standard output: $(cat "$work/out")"
        failures=$((failures + 1))
    elif [ -n "$line" ] && [ "$(cat "$work/err")" != "$line" ]; then
        echo "FAILED: $what: said: $(cat "$work/err")"
        echo "        expected: $line"
        failures=$((failures + 1))
    else
        echo "ok: $what: $(head -n1 "$work/err")"
    fi
}
expect "no command" "" 
expect "unknown command" "" replay "$work/map.txt"
expect "missing file" "kabumi-demo: $work/none.rec: cannot be opened: No such file or directory" check "$work/none.rec"
expect "a map, not a recording" "kabumi-demo: $work/map.txt: not a kabumi recording" check "$work/map.txt"
expect "cut in its header" "kabumi-demo: $work/cut.rec: cut short in its header" check "$work/cut.rec"
expect "a newer format" \
    "kabumi-demo: $work/future.rec: a recording of format 7, made by a newer kabumi; this program reads format 2" \
    check "$work/future.rec"
expect "an older format" \
    "kabumi-demo: $work/older.rec: a recording of format 1, made by an older kabumi; this program reads format 2" \
    play "$work/older.rec"
expect "damaged" "kabumi-demo: $work/damaged.rec: damaged at byte 16 (frame 0): unknown record 0x5a" \
    check "$work/damaged.rec"
expect "play of a map" "kabumi-demo: $work/map.txt: not a kabumi recording" play "$work/map.txt"
expect "timedemo of a map" "kabumi-demo: $work/map.txt: not a kabumi recording" timedemo "$work/map.txt"
expect "record into a missing folder" \
    "kabumi-demo: cannot write $work/no/such.rec: No such file or directory" record "$work/no/such.rec"
exit $((failures > 0))
