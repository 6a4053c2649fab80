#!/bin/sh
# A build without the window and PNG support configures and builds where
# SDL2 and libpng are not wanted, and its programs link neither.
#   terminal_only_build.sh SOURCE_DIR
source=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/terminal-only.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
if ! cmake -S "$source" -B "$work" -DCMAKE_BUILD_TYPE=Release -DSPORTS_WINDOW=OFF -DSPORTS_PNG=OFF \
     -DBUILD_TESTING=OFF >"$work/configure.log" 2>&1; then
  echo "FAIL: configure"; cat "$work/configure.log"; exit 1
fi
if ! cmake --build "$work" -j 8 --target golf instructions football launcher >"$work/build.log" 2>&1; then
  echo "FAIL: build"; tail -n 40 "$work/build.log"; exit 1
fi
failed=0
for program in golf instructions football launcher; do
  needed=$(readelf -d "$work/bin/$program" | grep NEEDED)
  if printf '%s\n' "$needed" | grep -q -e SDL2 -e png; then
    echo "FAIL: $program links:"; printf '%s\n' "$needed"; failed=1
  fi
  "$work/bin/$program" --version >/dev/null || { echo "FAIL: $program --version"; failed=1; }
done
[ -e "$work/bin/cprtool" ] && { echo "FAIL: cprtool built without PNG support"; failed=1; }
[ "$failed" = 0 ] && echo "terminal-only build: golf, instructions, football and launcher without SDL2 or libpng"
exit "$failed"
