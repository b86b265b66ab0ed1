#!/usr/bin/env bash
# Builds the Debian package from this checkout with CPack, in build-package/, and prints its path last.
# The package build is a clean Release build of the game alone (no tests), its programs linked stripped.
# Environment: PACKAGE_BUILD_DIR (default build-package/), CMAKE_ARGS (extra configure arguments).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PACKAGE_BUILD_DIR:-$root/build-package}"

# Configured anew every time, so that no setting of an earlier build leaks into the package.
mkdir -p "$build"
rm -f "$build/CMakeCache.txt"
echo "Building the game for the package in $build"
BUILD_DIR="$build" \
  CMAKE_ARGS="${CMAKE_ARGS:-} -DKABUMI_TESTS=OFF -DKABUMI_SANITIZE=OFF -DCMAKE_BUILD_TYPE=Release -DCMAKE_EXE_LINKER_FLAGS=-s" \
  "$root/scripts/setup.sh"

echo "Packing (dependencies from dpkg-shlibdeps)"
rm -f "$build"/kabumi_*.deb
if ! (cd "$build" && cpack -G DEB) >"$build/package.log" 2>&1; then
  tail -n 40 "$build/package.log"
  echo "Failed: cpack (full log: $build/package.log)"
  exit 1
fi
debs=("$build"/kabumi_*.deb)
deb="${debs[0]}"
[ -f "$deb" ] || { echo "cpack made no kabumi_*.deb (log: $build/package.log)"; exit 1; }

# The game's files in the package must be the bytes the build made.
unpacked="$(mktemp -d)"
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
compared=0
while IFS= read -r -d '' file; do
  name="${file#"$unpacked"/usr/share/games/kabumi/}"
  name="${name#"$unpacked"/usr/lib/games/kabumi/}"
  cmp -s "$file" "$build/game/$name" || { echo "$file in the package differs from $build/game/$name"; exit 1; }
  compared=$((compared + 1))
done < <(find "$unpacked/usr/share/games/kabumi" "$unpacked/usr/lib/games/kabumi" -type f -print0)
echo "The package's $compared game files are the bytes of $build/game"

echo "Package: $(dpkg-deb -f "$deb" Package) $(dpkg-deb -f "$deb" Version) ($(dpkg-deb -f "$deb" Architecture)), $(stat -c %s "$deb") bytes, $(dpkg-deb -f "$deb" Installed-Size) KiB installed"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"
echo "$deb"
