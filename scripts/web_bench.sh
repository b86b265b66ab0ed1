#!/bin/bash
# The page's figures beside the desktop game's, in one run: what the first visit downloads (each file as sent
# compressed), the time to the first drawn frame in headless Chromium (first visit, second visit, and over a link
# of 4 Mbit/s with 40 ms latency) and the desktop's start-up to its first swap, and the timedemo's frame rate and
# slowest frame of the same recording in the page and on the desktop. All wall clock: they move with the
# machine's load, so the table compares figures taken side by side.
# Without a GPU the page's WebGL is drawn by SwiftShader, the desktop's GL by Mesa's llvmpipe: two rasterisers.
# The page is measured a second time with Chromium drawing WebGL through Mesa's GL (llvmpipe, as the desktop),
# where this machine's Chromium can, so that one ratio compares the page with the desktop on the same rasteriser.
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

echo "page, WebGL on SwiftShader (Chromium's own, what the tests use):"
node "$root/tests/web/bench.mjs" "$web_dir" "$root/tests/replays" "$recording" "$runs" \
    "$root/tools/web_site/serve.py" "$work/page.json" | sed 's/^/  /'
echo "page, WebGL on Mesa's GL (llvmpipe, the desktop's rasteriser), the first frame and the timedemo:"
node "$root/tests/web/bench.mjs" "$web_dir" "$root/tests/replays" "$recording" "$runs" \
    "$root/tools/web_site/serve.py" "$work/page-mesa.json" mesa 2>&1 | sed 's/^/  /' ||
    echo "  (not measured: this Chromium cannot draw WebGL with Mesa's GL)"
echo "desktop, start-up:"
"$root/scripts/startup_bench.sh" "$build" "$runs" --no-callgrind 2>/dev/null | tee "$work/startup.txt" | sed 's/^/  /'
echo "desktop, timedemo:"
"$root/scripts/fps_bench.sh" "$build" 3 "$root/tests/replays/$recording.rec" | tee "$work/fps.txt" | sed 's/^/  /'

python3 - "$work" "$total_sent" <<'PY'
import json, os, re, sys
work, sent = sys.argv[1], int(sys.argv[2])
page = json.load(open(work + '/page.json'))
# The Mesa column only when that run drew with Mesa: a Chromium that fell back to SwiftShader measured nothing new.
mesa = None
if os.path.exists(work + '/page-mesa.json'):
    mesa = json.load(open(work + '/page-mesa.json'))
    if 'SwiftShader' in mesa.get('renderer', 'SwiftShader') or 'timedemo' not in mesa:
        mesa = None
startup = float(re.search(r'kabumi\s*: median\s+([\d.]+) ms', open(work + '/startup.txt').read()).group(1))
found = re.search(r'kabumi\s*:\s*([\d.]+) frames/s .*slowest frame ([\d.]+) ms', open(work + '/fps.txt').read())
fps, slowest = float(found.group(1)), float(found.group(2))
def figures(p):
    return [p['firstFrame']['median'], p['timedemo']['fps'], p['timedemo']['slowestMs']]
names = ['first drawn frame (ms)', 'timedemo (frames/s)', 'slowest timedemo frame (ms)']
desktop = [startup, fps, slowest]
goals = ['<= 1.5', '>= 0.8', '<= 2']
swift = figures(page)
llvm = figures(mesa) if mesa else [None] * 3
print('side by side (page S: WebGL on SwiftShader; page M: WebGL on Mesa llvmpipe; desktop: GL on Mesa llvmpipe):')
print('  %-38s %10s %10s %10s %9s %9s %8s' % ('', 'page S', 'page M', 'desktop', 'ratio S', 'ratio M', 'goal'))
for name, s, m, d, goal in zip(names, swift, llvm, desktop, goals):
    cell = lambda v, f: f % v if v is not None else '-'
    print('  %-38s %10.1f %10s %10.1f %9.2f %9s %8s' % (name, s, cell(m, '%.1f'), d, s / d,
                                                         cell(m / d if m is not None else None, '%.2f'), goal))
print('  %-38s %10d %10s %10s %9s %9s %8s' % ('bytes over the wire, first visit', page['firstFrame']['bytes'], '', '', '', '', '<= 1.5 MB'))
print('  %-38s %10.1f %10s %10s %9s %9s %8s' % ('first frame at 4 Mbit/s, 40 ms (ms)', page['slowLink']['median'], '', '', '', '', '<= 5000'))
print('  %-38s %10.1f %10s %10s %9s %9s %8s' % ('first frame, second visit (ms)', page['secondVisit']['median'], '', '', '', '', ''))
if page['firstFrame'].get('making') is not None:
    print('  %-38s %10.1f %10s %10s %9s %9s %8s' % ('making the models, pictures, sounds (ms)', page['firstFrame']['making'], '', '', '', '', ''))
PY
