#!/usr/bin/env bash
# Builds one libFuzzer program (clang, ASan + UBSan) into build-fuzz/ and runs it.
# Usage: scripts/fuzz.sh map|bmp|bmp_alpha|obj|recording|net_packet|relay_messages|websocket [SECONDS | RUNSr]   (default 60 seconds; "2000000r" means 2 million runs)
# Prints executions, coverage and crashes; crashing inputs are copied to fuzz/regressions/TARGET/.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
target="${1:?usage: scripts/fuzz.sh map|bmp|bmp_alpha|obj|recording|net_packet|relay_messages|websocket [SECONDS|RUNSr]}"
limit="${2:-60}"

case "$target" in map | bmp | bmp_alpha | obj | recording | net_packet | relay_messages | websocket) ;; *) echo "unknown target $target" >&2; exit 2 ;; esac
if [[ "$limit" == *r ]]; then
  budget=(-runs="${limit%r}")
else
  budget=(-max_total_time="${limit%s}")
fi

mkdir -p "$build"
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKABUMI_FUZZ=ON \
    -DKABUMI_SANITIZE=ON -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
    >"$build/configure.log" 2>&1 || { tail -n 30 "$build/configure.log"; exit 1; }
fi
cmake --build "$build" -j2 --target "fuzz_$target" >"$build/build.log" 2>&1 || { tail -n 30 "$build/build.log"; exit 1; }

work="$build/corpus/$target"
crashes="$build/crashes/$target"
mkdir -p "$work" "$crashes"
dict=()
case "$target" in
  map) dict=(-dict="$root/fuzz/map.dict") ;;
  obj) dict=(-dict="$root/fuzz/obj.dict") ;;
  bmp | bmp_alpha) dict=(-dict="$root/fuzz/bmp.dict") ;;
  recording) dict=(-dict="$root/fuzz/recording.dict") ;;
  relay_messages | websocket) dict=(-dict="$root/fuzz/relay.dict") ;;
esac

log="$build/fuzz_$target.log"
set +e
"$build/fuzz/fuzz_$target" "${budget[@]}" "${dict[@]}" -max_len=4096 -rss_limit_mb=1024 -print_final_stats=1 \
  -artifact_prefix="$crashes/" "$work" "$root/fuzz/corpus/$target" "$root/fuzz/regressions/$target" >"$log" 2>&1
status=$?
set -e

executions=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
speed=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
coverage=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -n 1 || echo "?")
found=0
for crash in "$crashes"/*; do
  [ -f "$crash" ] || continue
  cp "$crash" "$root/fuzz/regressions/$target/"
  found=$((found + 1))
done
echo "fuzz_$target: $executions executions ($speed/s), $coverage, $found crashing inputs (exit $status, log $log)"
[ "$found" -eq 0 ] && [ "$status" -eq 0 ]
