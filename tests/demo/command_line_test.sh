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
printf '\x89KBMREC\n\x09\x00\x051.0.0' >"$work/future.rec"
printf '\x89KBMREC\n\x08\x00\x051.0.0Z' >"$work/damaged.rec"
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
    "kabumi-demo: $work/future.rec: a recording of format 9, made by a newer kabumi; this program reads format 8" \
    check "$work/future.rec"
expect "an older format" \
    "kabumi-demo: $work/older.rec: a recording of format 1, made by an older kabumi; this program reads format 8" \
    play "$work/older.rec"
expect "damaged" "kabumi-demo: $work/damaged.rec: damaged at byte 16 (frame 0): unknown record 0x5a" \
    check "$work/damaged.rec"
expect "play of a map" "kabumi-demo: $work/map.txt: not a kabumi recording" play "$work/map.txt"
expect "timedemo of a map" "kabumi-demo: $work/map.txt: not a kabumi recording" timedemo "$work/map.txt"
expect "record into a missing folder" \
    "kabumi-demo: cannot write $work/no/such.rec: No such file or directory" record "$work/no/such.rec"
expect "record into a folder" "kabumi-demo: cannot write $work: Is a directory" record "$work"

# Not recordings, whatever their size or kind, are known from their first bytes: the answer comes at once
# (the time limit only stops a program that reads on). A file read whole first would fill the memory on
# /dev/zero (the memory limit makes that an abort, not exit 2) and wait for ever on a FIFO nobody writes.
mkfifo "$work/fifo.rec"
truncate -s 3G "$work/sparse.rec"
bounded() {
    local what=$1 line=$2
    shift 2
    (
        # A sanitized build reserves more address space than any limit allows.
        ldd "$demo" | grep -q libasan || ulimit -v 1000000
        env -u DISPLAY timeout 120 "$demo" "$@"
    ) >"$work/out" 2>"$work/err"
    local status=$?
    if [ $status -ne 2 ] || [ "$(cat "$work/err")" != "$line" ]; then
        echo "FAILED: $what: exit $status, said: $(head -c 300 "$work/err")"
        failures=$((failures + 1))
    else
        echo "ok: $what: $(cat "$work/err")"
    fi
}
for command in check play timedemo; do
    bounded "$command /dev/zero" "kabumi-demo: /dev/zero: not a kabumi recording" $command /dev/zero
done
bounded "check of a FIFO nobody writes" "kabumi-demo: $work/fifo.rec: not a kabumi recording" check "$work/fifo.rec"
bounded "check of 3 GB of zeros" "kabumi-demo: $work/sparse.rec: not a kabumi recording" check "$work/sparse.rec"
# The header of a recording of today's format: the first 16 bytes of a corpus game.
head -c 16 "$(dirname "$0")/../replays/game_over.rec" | dd of="$work/sparse.rec" conv=notrunc status=none
bounded "check of a header and 3 GB of zeros" \
    "kabumi-demo: $work/sparse.rec: damaged at byte 16 (frame 0): unknown record 0x00" check "$work/sparse.rec"

# A recording that cannot start (no display) never touches the file it was to replace.
cp "$(dirname "$0")/../replays/game_over.rec" "$work/kept.rec"
env -u DISPLAY "$demo" record "$work/kept.rec" >"$work/out" 2>"$work/err"
status=$?
if [ $status -eq 0 ] || ! cmp -s "$work/kept.rec" "$(dirname "$0")/../replays/game_over.rec" ||
    [ -n "$(find "$work" -name 'kept.rec.*')" ] || ! grep -q "nothing is recorded" "$work/err"; then
    echo "FAILED: record without a display: exit $status, files: $(ls "$work"), said: $(cat "$work/err")"
    failures=$((failures + 1))
else
    echo "ok: record without a display leaves the older file as it was: $(tail -n 1 "$work/err")"
fi
exit $((failures > 0))
