#!/bin/bash
# The page's figures beside the desktop game's: what a player downloads (each file and gzip -9), the time to the
# first drawn frame in headless Chromium and the desktop's start-up to its first swap, and the timedemo's frame
# rate of the same recording in the page and on the desktop. All wall clock: they move with the machine's load.
# Usage: scripts/web_bench.sh [desktop build (default build)] [runs (default 10)] [recording (default two_players)]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-10}
recording=${3:-two_players}
web_dir=${WEB_DIR:-$root/build-web}
[ -f "$web_dir/kabumi.wasm" ] || { echo "build the page first (scripts/web.sh)"; exit 1; }

echo "download of the game's page ($web_dir):"
total=0
total_gz=0
for file in index.html page.js page.css game-data.js kabumi.js kabumi.wasm game.data; do
    size=$(stat -c %s "$web_dir/$file")
    gz=$(gzip -9 -c "$web_dir/$file" | wc -c)
    total=$((total + size))
    total_gz=$((total_gz + gz))
    printf '  %-14s %10d bytes  %10d gzip\n' "$file" "$size" "$gz"
done
printf '  %-14s %10d bytes  %10d gzip\n' "total" "$total" "$total_gz"

node "$root/tests/web/bench.mjs" "$web_dir" "$root/tests/replays" "$recording" "$runs"
echo "desktop, start-up:"
"$root/scripts/startup_bench.sh" "$build" "$runs" --no-callgrind 2>/dev/null | sed 's/^/  /'
echo "desktop, timedemo:"
"$root/scripts/fps_bench.sh" "$build" 3 "$root/tests/replays/$recording.rec" | sed 's/^/  /'
