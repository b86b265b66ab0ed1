#!/usr/bin/env bash
# The relay server under load: rooms of two simulated members (half ENet, half WebSocket by default) at 60
# packets a second each, against a server started here on 127.0.0.1; prints the load generator's figures for
# each size: the server's processor time and memory a room, and the latency through the relay (p50, p99).
# After the sizes asked for, the capacity step raises the rooms by half each time until the server's core is full
# (95% of it) or the 99th percentile passes 2 ms, then goes one step past that: there the rooms' rates (the
# slowest, the median and the fastest member, and the share below half the rate) show whether every room slows
# evenly and none starves.
# Ends with one table of every size: the members' rate reached, the server's share of a core, its processor time
# and memory a room, the packets lost, the latency (p50, p99), the spread of the members' rates and the busiest
# members' process (past 90% of a core the members, not the server, were the limit).
# Usage: scripts/server_bench.sh [ROOMS...]   (default 100 1000)
# Environment: SECONDS_EACH (10), WEB_PERCENT (50), PROCESSES (2: the members' processes),
#              CAPACITY (1: the capacity step after the sizes; 0: only the sizes), CAPACITY_FROM (1000),
#              CAPACITY_MOST (4000: ENet numbers at most 4095 peers, so the server holds that many ENet members)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
cmake --build "$build" -j2 --target kabumi-server kabumi_relay_load >/dev/null
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100 1000)
seconds="${SECONDS_EACH:-10}"
web="${WEB_PERCENT:-50}"
capacity="${CAPACITY:-1}"
capacityFrom="${CAPACITY_FROM:-1000}"
capacityMost="${CAPACITY_MOST:-4000}"

port=$(python3 -c "import sys; sys.path.insert(0, '$root/tests/server'); from relay_members import free_udp_tcp_port; print(free_udp_tcp_port())")
log="$(mktemp)"
# One address brings every member here: the limits per address are lifted, the rest stay as shipped.
"$build/game/kabumi-server" --address 127.0.0.1 --port "$port" --joins-per-second 1000000 --join-burst 1000000 \
  --rooms-per-address 1000000 --members-per-address 1000000 --max-rooms 100000 --max-udp 4095 \
  --max-web 100000 >"$log" 2>&1 &
server=$!
trap 'kill -INT $server 2>/dev/null; wait $server 2>/dev/null; rm -f "$log"' EXIT
until grep -q '^listening' "$log"; do
  kill -0 $server 2>/dev/null || { cat "$log"; exit 1; }
  sleep 0.1
done
echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
table=()
faults=0
# The figures of the last size run, read by the capacity step: the server's share of a core and the p99.
lastCore=0
lastP99=0

run() {
  local rooms=$1 what=$2
  echo "== $rooms rooms of two ($what), $web% of the members over WebSocket, $seconds s at 60 packets a second each"
  echo "   load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
  local status=0 out row
  out="$("$build/tools/kabumi_relay_load" --port "$port" --rooms "$rooms" --web "$web" --seconds "$seconds" \
    --processes "${PROCESSES:-2}" --server-pid $server)" || status=$?
  echo "$out"
  # One row of the table, then the two figures the capacity step reads.
  row="$(echo "$out" | python3 -c '
import re, sys
text = sys.stdin.read()
def find(pattern):
    m = re.search(pattern, text)
    return m.group(1) if m else "?"
print("| %6s | %-8s | %5s | %5s%% | %6s | %6s | %5s%% | %7s | %7s | %s / %s / %s | %5s%% | %5s%% |" % (
      sys.argv[1], sys.argv[2], find(r"\(([0-9.]+) a member each second\)"), find(r"([0-9.]+)% of a core over"),
      find(r"so ([0-9.]+) us of processor"), find(r"\(([0-9.-]+) kB a room\)"), find(r"\(([0-9.]+)% lost"),
      find(r"p50 ([0-9.]+) ms"), find(r"p99 ([0-9.]+) ms"), find(r"min ([0-9.]+),"), find(r"median ([0-9.]+),"),
      find(r"max ([0-9.]+);"), find(r"; ([0-9.]+)% of members below"), find(r"the busiest used ([0-9.]+)%")))
print(find(r"([0-9.]+)% of a core over"), find(r"p99 ([0-9.]+) ms"))' "$rooms" "$what")"
  table+=("$(echo "$row" | head -1)$([ $status -eq 0 ] || echo " wrong packets or silent members: status $status")")
  read -r lastCore lastP99 <<<"$(echo "$row" | tail -1)"
  [ $status -eq 0 ] || faults=1
  # The members are gone: the server closes their rooms before the next size.
  sleep 1
}

for rooms in "${sizes[@]}"; do
  run "$rooms" "asked"
done
if [ "$capacity" = 1 ]; then
  rooms=$capacityFrom
  while :; do
    run "$rooms" "capacity"
    full=$(python3 -c "import sys; c, p = sys.argv[1:]; print(int(c == '?' or p == '?' or float(c) >= 95 or float(p) > 2))" \
      "$lastCore" "$lastP99")
    next=$((rooms * 3 / 2))
    [ $next -le "$capacityMost" ] || next=$capacityMost
    if [ "$full" = 1 ] || [ "$rooms" -ge "$capacityMost" ]; then
      echo "capacity: $rooms rooms (the server used $lastCore% of a core, p99 $lastP99 ms)"
      [ "$rooms" -ge "$capacityMost" ] || run "$next" "past"
      break
    fi
    rooms=$next
  done
fi
echo
echo "machine: load average at the end $(cut -d' ' -f1-3 /proc/loadavg)"
echo "|  rooms | step     | packets a member a second | server: share of a core | us of a core a room a second | kB a room | lost | p50 ms | p99 ms | heard a member each second: min / median / max | members below half rate | busiest members' process: share of a core |"
echo "|-------:|:---------|------:|------:|-------:|-------:|------:|--------:|--------:|:------|------:|------:|"
printf '%s\n' "${table[@]}"
exit $faults
