#!/usr/bin/env bash
# Installs what is missing from Debian, then configures and builds into build/: the game alone, everything (and
# the page of the browser build, with its tests' browser driver), or what the browser build needs.
# Usage: scripts/setup.sh [play|test|web]   (default test; ./play and ./test call it, scripts/web.sh the last)
# Environment: BUILD_DIR (default build/), CMAKE_ARGS (extra configure arguments).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$root/build}"
purpose="${1:-test}"
case "$purpose" in
  play | test | web) ;;
  *) echo "usage: $0 [play|test|web]"; exit 2 ;;
esac

# What building and playing need; the tests add their libraries, the window-test tools and sox (sound levels).
packages=(
  cmake g++ make pkg-config
  freeglut3-dev libgl1-mesa-dev libglu1-mesa-dev libx11-dev libsdl2-dev zlib1g-dev libenet-dev
  libwebsockets-dev
)
# The browser build: Debian's emscripten; its tests drive Debian's headless Chromium from Node.js.
if [ "$purpose" != play ]; then
  packages+=(emscripten)
fi
if [ "$purpose" = test ]; then
  packages+=(chromium-headless-shell)
  command -v npm >/dev/null 2>&1 || packages+=(npm)
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool x11-utils imagemagick python3 sox)
  # A small window manager, for the full-screen test under a manager as well as without one.
  packages+=(evilwm)
  # The package and its checks: dpkg-shlibdeps, desktop entry and metainfo validators, man page formatter,
  # and a bare Debian for scripts/check_package.sh.
  packages+=(dpkg-dev desktop-file-utils appstream groff-base debootstrap)
fi

# A counter on one line at a terminal; elsewhere a line now and then, so logs stay short.
progress_line() {
  if [ -t 1 ]; then
    printf '\r\033[K%s' "$1"
  else
    echo "$1"
  fi
}
progress_end() {
  if [ -t 1 ]; then echo; fi
}

# A logged step failed: the tail of its log, one line naming it, and the end of the set-up.
fail_with_log() {
  local log="$1" lines="$2"
  shift 2
  tail -n "$lines" "$log"
  echo "Failed: $* (full log: $log)"
  exit 1
}

install_missing() {
  local missing=() package
  for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  local command="apt-get install -y --no-install-recommends ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo=(sudo)
    else
      echo "kabumi needs these Debian packages, which are not installed: ${missing[*]}"
      echo "You are not root and sudo is not available. Install them as root with:"
      echo "  $command"
      echo "Then run ./$purpose again."
      exit 1
    fi
  fi
  if ! command -v apt-get >/dev/null 2>&1; then
    echo "kabumi needs these Debian packages, which are not installed: ${missing[*]}"
    echo "apt-get is not available here: install them with your system's package manager."
    exit 1
  fi

  local log="$BUILD_DIR/install.log"
  echo "Installing ${#missing[@]} Debian packages and what they need: ${missing[*]} (log: $log)"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q >"$log" 2>&1 ||
    fail_with_log "$log" 20 apt-get update
  # apt-get prints one "Setting up" line per package it finishes: count them against the plan.
  local total
  total="$("${sudo[@]}" apt-get install -s --no-install-recommends "${missing[@]}" 2>/dev/null | grep -c '^Inst ' || true)"
  local done=0 status
  set +e
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    -o Dpkg::Use-Pty=0 "${missing[@]}" 2>&1 | tee -a "$log" | while IFS= read -r line; do
    case "$line" in
      "Setting up "*)
        done=$((done + 1))
        if [ -t 1 ] || [ $((done % 25)) -eq 0 ] || [ "$done" -eq "$total" ]; then
          progress_line "Installing: $done of $total packages set up"
        fi
        ;;
    esac
  done
  status=${PIPESTATUS[0]}
  set -e
  progress_end
  [ "$status" -eq 0 ] || fail_with_log "$log" 30 "$command"
}

# Quiet when all is well; the tail of the log when something fails.
run_logged() {
  local log="$1"
  shift
  "$@" >"$log" 2>&1 || fail_with_log "$log" 60 "$@"
}

# A configure that failed or was interrupted leaves a cache without build files: start it afresh.
configure() {
  local tests="$1"
  if [ -f "$BUILD_DIR/CMakeCache.txt" ] && [ ! -f "$BUILD_DIR/Makefile" ] && [ ! -f "$BUILD_DIR/build.ninja" ]; then
    echo "The last configure of $BUILD_DIR did not finish: configuring again from scratch."
    rm -rf "$BUILD_DIR/CMakeCache.txt" "$BUILD_DIR/CMakeFiles"
  fi
  if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
    echo "Configuring $BUILD_DIR"
    # shellcheck disable=SC2086 # CMAKE_ARGS holds several arguments
    run_logged "$BUILD_DIR/configure.log" cmake -S "$root" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release \
      -DKABUMI_TESTS="$tests" ${CMAKE_ARGS:-}
  elif [ "$tests" = ON ] && grep -q '^KABUMI_TESTS:BOOL=OFF' "$BUILD_DIR/CMakeCache.txt"; then
    echo "Configuring $BUILD_DIR with the tests"
    run_logged "$BUILD_DIR/configure.log" cmake -S "$root" -B "$BUILD_DIR" -DKABUMI_TESTS=ON
  fi
}

# Shows the build's percentage as it grows; the whole output goes to the log.
build() {
  local log="$BUILD_DIR/build.log" status shown=""
  set +e
  cmake --build "$BUILD_DIR" -j"$(nproc)" "$@" 2>&1 | tee "$log" | while IFS= read -r line; do
    # Every change at a terminal, every tenth elsewhere.
    if [[ "$line" =~ ^\[\ *([0-9]+)%\] ]]; then
      local percent="${BASH_REMATCH[1]}" step
      step=$([ -t 1 ] && echo "$percent" || echo $((percent / 10)))
      if [ "$step" != "$shown" ]; then
        shown="$step"
        progress_line "Building: $percent%"
      fi
    fi
  done
  status=${PIPESTATUS[0]}
  set -e
  progress_end
  [ "$status" -eq 0 ] || fail_with_log "$log" 60 cmake --build "$BUILD_DIR" "$@"
}

# The browser tests' driver (puppeteer-core) from npm, at the versions of tests/web/package-lock.json.
install_browser_driver() {
  local dir="$root/tests/web"
  if [ ! -f "$dir/node_modules/.package-lock.json" ] || [ "$dir/package-lock.json" -nt "$dir/node_modules/.package-lock.json" ]; then
    echo "Installing the browser tests' driver from npm (log: $BUILD_DIR/npm.log)"
    run_logged "$BUILD_DIR/npm.log" npm ci --prefix "$dir" --no-audit --no-fund
  fi
}

mkdir -p "$BUILD_DIR"
install_missing
case "$purpose" in
  play)
    configure OFF
    build --target kabumi_game
    ;;
  web)
    # The browser build packages the models, textures and sounds our generator makes here.
    configure OFF
    build --target kabumi_assets
    ;;
  test)
    configure ON
    build
    install_browser_driver
    BUILD_DIR="$BUILD_DIR" "$root/scripts/web.sh" build
    ;;
esac
