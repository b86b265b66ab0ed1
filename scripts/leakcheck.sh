#!/usr/bin/env bash
# Leak check: plays a long game under valgrind (the soak's random keys), quits with Escape and prints the
# leak summary. Fails when any block is definitely lost outside the third-party suppressions, or when the
# game crashes or does not exit with status 0.
# Usage: scripts/leakcheck.sh [minutes]   (default 3; valgrind makes the game some 20 times slower)
# Environment: KABUMI_BUILD build folder to play (default build-robust/, built with debug lines if missing)
set -u
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KABUMI_BUILD:-$root/build-robust}"
minutes="${1:-3}"

if [ ! -x "$build/game/kabumi" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null &&
        cmake --build "$build" -j2 --target kabumi kabumi_assets kabumi_maps >/dev/null ||
        { echo "FAIL: cannot build the game in $build"; exit 1; }
fi

out="$(mktemp -d /tmp/kabumi-leak.XXXXXX)"
log=""
supp="$root/tests/robustness/valgrind.supp"
export GS_WRAPPER="valgrind --keep-debuginfo=yes --leak-check=full --show-leak-kinds=definite,indirect,possible --errors-for-leak-kinds=definite --suppressions=$supp --num-callers=40 --log-file=$out/valgrind.%p.log"
export GS_SLOW=20
# Valgrind draws a few frames a second: a press must last about a second to be seen.
export GS_TAP=1
export SOAK_SECONDS="${SOAK_SECONDS:-$((minutes * 60))}"
export KABUMI_BUILD="$build"
# One rendering thread: valgrind runs threads one at a time anyway.
export LP_NUM_THREADS=0

"$root/scripts/soak.sh" | tee "$out/soak.log"
soak_status=${PIPESTATUS[0]}
# The game's own log; processes it forks (and never runs on) write their own.
pid="$(awk '/game pid/ { for (i = 1; i <= NF; i++) if ($i == "pid") print $(i + 1) }' "$out/soak.log" | tr -d ,)"
log="$out/valgrind.$pid.log"
[ -n "$pid" ] && [ -f "$log" ] || { echo "FAIL: no valgrind log of the game in $out"; exit 1; }

echo "leak check (valgrind log: $log)"
sed -n '/LEAK SUMMARY/,/suppressed:/p' "$log" | sed 's/^==[0-9]*== /  /'
grep -E 'ERROR SUMMARY' "$log" | sed 's/^==[0-9]*== /  /'

# Each unsuppressed definite loss, with the first frame of ours that made it.
losses="$(awk '/definitely lost in loss record/ { inrec = 1; print; next }
              inrec && /^==[0-9]+== *$/ { inrec = 0 }
              inrec && /\/src\// { print "      " $0; inrec = 0 }' "$log")"
if [ -n "$losses" ]; then
    echo "definite losses:"
    echo "$losses" | sed 's/^==[0-9]*== //'
fi

lost_bytes="$(grep -E 'definitely lost:' "$log" | tail -n 1 | awk '{ gsub(",", "", $4); print $4 }')"
[ "$soak_status" -eq 0 ] || { echo "FAIL: the game under valgrind did not survive the run and a clean Escape"; exit 1; }
[ -n "$lost_bytes" ] || { echo "FAIL: valgrind printed no leak summary"; exit 1; }
[ "$lost_bytes" = "0" ] || { echo "FAIL: $lost_bytes bytes definitely lost"; exit 1; }
echo "PASS: 0 bytes definitely lost"
