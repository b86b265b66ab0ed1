#!/usr/bin/env bash
# The real thing: the package installed with apt into a bare Debian 12 (debootstrap, minbase), then played.
# Builds the package with scripts/package.sh unless one is given; needs root and the Debian mirror.
# Usage: scripts/check_package.sh [PACKAGE.deb]
# Environment: KABUMI_CHROOT_CACHE (default /var/cache/kabumi-packaging: the bare system and the downloaded
#              packages, kept for reruns),
#              DEBIAN_MIRROR (default http://deb.debian.org/debian), KEEP=1 keeps the test system afterwards.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cache="${KABUMI_CHROOT_CACHE:-/var/cache/kabumi-packaging}"
mirror="${DEBIAN_MIRROR:-http://deb.debian.org/debian}"
bare="$cache/bookworm-minbase"

step() {
  echo
  echo "== $*"
}
fail() {
  echo "FAIL: $*"
  exit 1
}

[ "$(id -u)" -eq 0 ] || fail "debootstrap and chroot need root"
for tool in debootstrap chroot Xvfb xdotool import desktop-file-validate appstreamcli dpkg-deb; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
done

if [ $# -ge 1 ]; then
  deb="$(readlink -f "$1")"
else
  step "Building the package"
  built="$(mktemp)"
  "$root/scripts/package.sh" | tee "$built"
  deb="$(tail -n 1 "$built")"
  rm -f "$built"
fi
[ -f "$deb" ] || fail "no package at $deb"

if [ ! -d "$bare" ]; then
  step "Making a bare Debian 12 in $bare (once; later runs reuse it)"
  mkdir -p "$cache"
  rm -rf "$bare.tmp"
  debootstrap --variant=minbase bookworm "$bare.tmp" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
    { tail -n 20 "$cache/debootstrap.log"; fail "debootstrap (log: $cache/debootstrap.log)"; }
  mv "$bare.tmp" "$bare"
fi

work="$(mktemp -d /var/tmp/kabumi-check.XXXXXX)"
system="$work/system"
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill -9 "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  for mount in tmp/.X11-unix var/cache/apt/archives dev/pts dev proc; do
    mountpoint -q "$system/$mount" 2>/dev/null && umount -l "$system/$mount"
  done
  if [ -z "${KEEP:-}" ]; then rm -rf "$work"; else echo "kept: $work"; fi
}
trap cleanup EXIT

step "A fresh copy of the bare system"
cp -a "$bare" "$system"
cp /etc/resolv.conf "$system/etc/resolv.conf"
mount -t proc proc "$system/proc"
mount --bind /dev "$system/dev"
mount --bind /dev/pts "$system/dev/pts"
# Downloaded packages are kept beside the bare system, so a rerun fetches only what changed.
mkdir -p "$cache/apt-archives/partial"
mount --bind "$cache/apt-archives" "$system/var/cache/apt/archives"
in_system() {
  chroot "$system" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin:/usr/games \
    HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"
}
echo "Debian $(cat "$system/etc/debian_version"), $(in_system dpkg-query -W -f='.\n' | wc -l) packages"

step "apt install ./$(basename "$deb")"
in_system dpkg-query -W -f='${Package}\n' | sort >"$work/before.txt"
cp "$deb" "$system/tmp/"
in_system apt-get update -q >"$work/apt.log" 2>&1 || { tail -n 20 "$work/apt.log"; fail "apt-get update"; }
# What a player who turned recommended packages off would get, for comparison.
minimal="$(in_system apt-get install -s --no-install-recommends "/tmp/$(basename "$deb")" 2>/dev/null | grep -c '^Inst ' || true)"
in_system apt-get install -y -q "/tmp/$(basename "$deb")" >>"$work/apt.log" 2>&1 ||
  { tail -n 30 "$work/apt.log"; fail "apt install"; }
grep -E '^(Need to get|After this operation)' "$work/apt.log" || true
in_system dpkg-query -W -f='${Package}\n' | sort >"$work/after.txt"
comm -13 "$work/before.txt" "$work/after.txt" >"$work/pulled.txt"
echo "apt pulled in $(grep -cv '^kabumi$' "$work/pulled.txt") packages besides kabumi ($((minimal - 1)) without the recommended ones):"
grep -v '^kabumi$' "$work/pulled.txt" | paste -sd' ' | fold -s -w 110
forbidden="$(grep -E -e '-dev$' -e '^(gcc|g\+\+|cpp|clang|make|cmake|pkg-config|binutils)(-[0-9.]+)?$' \
  -e '^lib(gtest|gmock|benchmark)' -e '^(xvfb|xdotool|imagemagick)$' "$work/pulled.txt" || true)"
[ -z "$forbidden" ] || fail "build or test packages were pulled in: $forbidden"
echo "ok: only run-time packages (no -dev package, compiler, build tool or test tool)"

step "Desktop entry and metainfo"
desktop="$(ls "$system"/usr/share/applications/*.desktop)"
metainfo="$(ls "$system"/usr/share/metainfo/*.metainfo.xml)"
desktop-file-validate "$desktop" && echo "ok: desktop-file-validate $(basename "$desktop")"
appstreamcli validate --no-net "$metainfo"
in_system sh -c 'command -v kabumi' | sed 's/^/kabumi on PATH: /'
in_system kabumi --version

step "kabumi from PATH under Xvfb"
mkdir -p "$system/tmp/.X11-unix"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || fail "Xvfb did not start"
display=":$(head -n 1 "$work/display")"
mount --bind /tmp/.X11-unix "$system/tmp/.X11-unix"
mkdir -p "$system/root/my-maps"
printf '%s\n' 'WWWWWWWWW' 'WP B B pW' 'W W1W W W' 'WB  E  XW' 'WWWWWWWWW' >"$system/root/my-maps/01.map"

# play ARGS...: starts kabumi ARGS in the player's home, waits for the start screen, quits with Escape.
play() {
  # Emptied here: the background job's own redirection may come after the first look at the log.
  : >"$work/game.log"
  : >"$work/game.err"
  in_system DISPLAY="$display" SDL_AUDIODRIVER=dummy sh -c 'cd /root && exec kabumi "$@"' sh "$@" \
    >"$work/game.log" 2>"$work/game.err" &
  game_pid=$!
  for _ in $(seq 600); do
    grep -q "PRESS SPACEBAR TO CONTINUE" "$work/game.log" && break
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  grep -q "PRESS SPACEBAR TO CONTINUE" "$work/game.log" ||
    { cat "$work/game.log" "$work/game.err"; fail "kabumi $* did not reach its start screen"; }
  local window=""
  for _ in $(seq 300); do
    window="$(DISPLAY="$display" xdotool search --name '^kabumi$' 2>/dev/null | head -n 1)" && [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || fail "no kabumi window"
  DISPLAY="$display" xdotool windowfocus --sync "$window" 2>/dev/null || true
  sleep 1
  DISPLAY="$display" import -window "$window" "$work/screenshot.png" 2>/dev/null || true
  DISPLAY="$display" xdotool keydown Escape
  local status=0
  wait "$game_pid" || status=$?
  game_pid=""
  DISPLAY="$display" xdotool keyup Escape 2>/dev/null || true
  [ "$status" -eq 0 ] || { cat "$work/game.log" "$work/game.err"; fail "kabumi $* ended with status $status"; }
  [ "$(tail -n 1 "$work/game.log")" = "Clearing Level" ] || fail "kabumi $*: the last line is not \"Clearing Level\""
}

play
head -n 18 "$work/game.log"
echo "..."
tail -n 1 "$work/game.log"
echo "ok: kabumi started from PATH, showed its start screen and ended with status 0 on Escape"
[ -n "${SCREENSHOT:-}" ] && cp "$work/screenshot.png" "$SCREENSHOT" && echo "screenshot: $SCREENSHOT"

play --maps my-maps
grep -qx "WB  E  XW" "$work/game.log" || fail "kabumi --maps did not load the player's map"
echo "ok: kabumi --maps my-maps played the player's own map and ended with status 0"

step "Summary"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes, Installed-Size $(dpkg-deb -f "$deb" Installed-Size) KiB"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"
echo "pulled in by apt: $(grep -cv '^kabumi$' "$work/pulled.txt") packages"
echo "passed"
