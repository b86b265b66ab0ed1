#!/usr/bin/env bash
# The relay server under load: rooms of two simulated members (half ENet, half WebSocket by default) at 60
# packets a second each, against a server started here on 127.0.0.1; prints the load generator's figures for
# each size: the server's processor time and memory a room, and the latency the relay adds (p50, p99).
# Ends with one table of every size: the members' rate reached, the server's share of a core, its processor time
# and memory a room, the packets lost and the latency (p50, p99) through the relay.
# Usage: scripts/server_bench.sh [ROOMS...]   (default 100 1000)
# Environment: SECONDS_EACH (10), WEB_PERCENT (50), PROCESSES (2: the members' processes)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
cmake --build "$build" -j2 --target kabumi-server kabumi_relay_load >/dev/null
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100 1000)
seconds="${SECONDS_EACH:-10}"
web="${WEB_PERCENT:-50}"

port=$(python3 -c "import sys; sys.path.insert(0, '$root/tests/server'); from relay_members import free_udp_tcp_port; print(free_udp_tcp_port())")
log="$(mktemp)"
# One address brings every member here: the limits per address are lifted, the rest stay as shipped.
"$build/game/kabumi-server" --address 127.0.0.1 --port "$port" --joins-per-second 1000000 --join-burst 1000000 \
  --rooms-per-address 1000000 --members-per-address 1000000 --max-rooms 100000 >"$log" 2>&1 &
server=$!
trap 'kill -INT $server 2>/dev/null; wait $server 2>/dev/null; rm -f "$log"' EXIT
until grep -q '^listening' "$log"; do
  kill -0 $server 2>/dev/null || { cat "$log"; exit 1; }
  sleep 0.1
done
echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
table=()
faults=0
for rooms in "${sizes[@]}"; do
  echo "== $rooms rooms of two, $web% of the members over WebSocket, $seconds s at 60 packets a second each"
  status=0
  out="$("$build/tools/kabumi_relay_load" --port "$port" --rooms "$rooms" --web "$web" --seconds "$seconds" \
    --processes "${PROCESSES:-2}" --server-pid $server)" || status=$?
  echo "$out"
  # One row of the table: what each member reached, the server's share of a core and its cost a room, the latency.
  table+=("$(echo "$out" | python3 -c '
import re, sys
text = sys.stdin.read()
def find(pattern):
    m = re.search(pattern, text)
    return m.group(1) if m else "?"
print("| %6s | %7s | %6s%% | %8s | %8s | %6s%% | %7s | %7s |" % (sys.argv[1],
      find(r"\(([0-9.]+) a member each second\)"), find(r"([0-9.]+)% of a core"),
      find(r"so ([0-9.]+) us of processor"), find(r"\(([0-9.-]+) kB a room\)"), find(r"\(([0-9.]+)% lost"),
      find(r"p50 ([0-9.]+) ms"), find(r"p99 ([0-9.]+) ms")))' "$rooms")$([ $status -eq 0 ] || echo " wrong packets or silent members: status $status")")
  [ $status -eq 0 ] || faults=1
  # The members are gone: the server closes their rooms before the next size.
  sleep 1
done
echo
echo "|  rooms | packets a member a second | server: share of a core | us of a core a room a second | kB a room | lost | p50 ms | p99 ms |"
echo "|-------:|--------:|--------:|---------:|---------:|--------:|--------:|--------:|"
printf '%s\n' "${table[@]}"
exit $faults
