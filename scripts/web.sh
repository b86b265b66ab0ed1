#!/usr/bin/env bash
# The game in a web page: builds it with emscripten into build-web/ (the pages, the programs' .js and .wasm, the
# game's files in one data file, hashed names, the service worker, each file's gzip and Brotli forms), or serves
# that folder on this machine as a static host should (compressed, with cache headers).
# Usage: scripts/web.sh [build]        build (the desktop build's generator makes the models, textures, sounds)
#        scripts/web.sh serve [PORT]   serve build-web/ on http://127.0.0.1:PORT/ (default 8000)
# Environment: BUILD_DIR (the desktop build, default build/), WEB_DIR (default build-web/).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$root/build}"
WEB_DIR="${WEB_DIR:-$root/build-web}"
# The CMake tree of the browser build sits beside the page's folder, so the folder holds only the page.
tree="$WEB_DIR-cmake"
log="$tree/build.log"

build() {
  # Debian's emscripten and the desktop build that generates the assets (scripts/setup.sh installs both).
  "$root/scripts/setup.sh" web
  # Debian's emcc finds its own Node.js modules there.
  export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
  local launcher=()
  if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  mkdir -p "$tree"
  if [ ! -f "$tree/CMakeCache.txt" ]; then
    echo "Configuring $tree"
    emcmake cmake -S "$root" -B "$tree" -DCMAKE_BUILD_TYPE=Release -DKABUMI_WEB_DIR="$WEB_DIR" \
      -DKABUMI_ASSETS_DIR="$BUILD_DIR/game" "${launcher[@]}" >"$log" 2>&1 ||
      { tail -n 40 "$log"; echo "Failed: configuring the browser build (log: $log)"; exit 1; }
  fi
  echo "Building the page (log: $log)"
  cmake --build "$tree" -j2 >"$log" 2>&1 ||
    { tail -n 40 "$log"; echo "Failed: building the page (log: $log)"; exit 1; }
  echo "$WEB_DIR"
}

case "${1:-build}" in
  build) build ;;
  serve)
    port="${2:-8000}"
    [ -f "$WEB_DIR/index.html" ] || build
    exec python3 "$root/tools/web_site/serve.py" "$WEB_DIR" "$port"
    ;;
  *) echo "usage: $0 [build | serve [PORT]]"; exit 2 ;;
esac
