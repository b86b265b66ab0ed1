#!/usr/bin/env bash
# Installs what the game needs from Debian (only what is missing), then configures and builds it into build/.
# Sourced by ./play and ./test; BUILD_DIR and CMAKE_ARGS may be set by the caller.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$root/build}"

packages=(
  cmake g++ make pkg-config
  freeglut3-dev libgl1-mesa-dev libglu1-mesa-dev libsdl2-mixer-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils imagemagick sox
  zlib1g-dev
  # The package and its checks: dpkg-shlibdeps, desktop entry and metainfo validators, man page formatter,
  # and a bare Debian for scripts/check_package.sh.
  dpkg-dev desktop-file-utils appstream groff-base debootstrap
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Quiet when all is well; the tail of the log when something fails.
run_logged() {
  local log="$1"
  shift
  if ! "$@" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "Failed: $* (full log: $log)"
    exit 1
  fi
}

mkdir -p "$BUILD_DIR"
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  run_logged "$BUILD_DIR/configure.log" cmake -S "$root" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release ${CMAKE_ARGS:-}
fi
run_logged "$BUILD_DIR/build.log" cmake --build "$BUILD_DIR" -j"$(nproc)"
