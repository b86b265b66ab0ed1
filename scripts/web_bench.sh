#!/bin/bash
# The page's figures beside the desktop game's, in one run: what the first visit downloads (each file as sent
# compressed), the time to the first drawn frame in headless Chromium (first visit, second visit, and over a link
# of 4 Mbit/s with 40 ms latency) and the desktop's start-up to its first swap, and the timedemo's frame rate and
# slowest frame of the same recording in the page and on the desktop. All wall clock: they move with the
# machine's load, so the table compares figures taken side by side.
# Usage: scripts/web_bench.sh [desktop build (default build)] [runs (default 10)] [recording (default two_players)]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-10}
recording=${3:-two_players}
web_dir=${WEB_DIR:-$root/build-web}
[ -f "$web_dir/index.html" ] && [ -f "$web_dir/sw.js" ] || { echo "build the page first (scripts/web.sh)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "download of the game's page ($web_dir), as served (Brotli where the browser takes it):"
# The files the game's page loads: itself, the scripts and style it names, the program and the data it fetches.
files=$(python3 - "$web_dir/index.html" <<'PY'
import json, re, sys
page = open(sys.argv[1]).read()
names = ['index.html'] + re.findall(r'(?:src|href)="([^"]+\.(?:js|css))"', page)
files = json.loads(re.search(r'var kabumiFiles = (.*?);</script>', page).group(1))
names += [files['program']['url'], files['data']['url']]
# The generator that makes the models, pictures and sounds in the page, where it does.
if 'generator' in files:
    names += [files['generator']['program']['url'], files['generator']['script']['url']]
print('\n'.join(dict.fromkeys(names)))
PY
)
total=0
total_sent=0
for file in $files; do
    size=$(stat -c %s "$web_dir/$file")
    sent=$size
    [ -f "$web_dir/$file.br" ] && sent=$(stat -c %s "$web_dir/$file.br")
    total=$((total + size))
    total_sent=$((total_sent + sent))
    printf '  %-32s %10d bytes  %10d sent\n' "$file" "$size" "$sent"
done
printf '  %-32s %10d bytes  %10d sent\n' "total" "$total" "$total_sent"

node "$root/tests/web/bench.mjs" "$web_dir" "$root/tests/replays" "$recording" "$runs" \
    "$root/tools/web_site/serve.py" "$work/page.json"
echo "desktop, start-up:"
"$root/scripts/startup_bench.sh" "$build" "$runs" --no-callgrind 2>/dev/null | tee "$work/startup.txt" | sed 's/^/  /'
echo "desktop, timedemo:"
"$root/scripts/fps_bench.sh" "$build" 3 "$root/tests/replays/$recording.rec" | tee "$work/fps.txt" | sed 's/^/  /'

python3 - "$work" "$total_sent" <<'PY'
import json, re, sys
work, sent = sys.argv[1], int(sys.argv[2])
page = json.load(open(work + '/page.json'))
startup = float(re.search(r'kabumi\s*: median\s+([\d.]+) ms', open(work + '/startup.txt').read()).group(1))
found = re.search(r'kabumi\s*:\s*([\d.]+) frames/s .*slowest frame ([\d.]+) ms', open(work + '/fps.txt').read())
fps, slowest = float(found.group(1)), float(found.group(2))
rows = [
    ('first drawn frame (ms)', page['firstFrame']['median'], startup, page['firstFrame']['median'] / startup, '<= 1.5'),
    ('timedemo (frames/s)', page['timedemo']['fps'], fps, page['timedemo']['fps'] / fps, '>= 0.8'),
    ('slowest timedemo frame (ms)', page['timedemo']['slowestMs'], slowest, page['timedemo']['slowestMs'] / slowest, '<= 2'),
]
print('side by side:')
print('  %-38s %12s %12s %8s %8s' % ('', 'page', 'desktop', 'ratio', 'goal'))
for name, a, b, r, goal in rows:
    print('  %-38s %12.1f %12.1f %8.2f %8s' % (name, a, b, r, goal))
print('  %-38s %12d %12s %8s %8s' % ('bytes over the wire, first visit', page['firstFrame']['bytes'], '', '', '<= 1.5 MB'))
print('  %-38s %12.1f %12s %8s %8s' % ('first frame at 4 Mbit/s, 40 ms (ms)', page['slowLink']['median'], '', '', '<= 5000'))
print('  %-38s %12.1f %12s %8s %8s' % ('first frame, second visit (ms)', page['secondVisit']['median'], '', '', ''))
if page['firstFrame'].get('making') is not None:
    print('  %-38s %12.1f %12s %8s %8s' % ('making the models, pictures, sounds (ms)', page['firstFrame']['making'], '', '', ''))
PY
