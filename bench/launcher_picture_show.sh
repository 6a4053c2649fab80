#!/usr/bin/env bash
# The launcher in graphics terminals, measured: the bytes it sends for the
# whole show (start to the menu with its pointer, one Down, and to the end
# after Enter) as a kitty and as a sixel terminal, at a small and a large
# size. It runs the tests' picture_session, which plays the terminal on a
# pseudo-terminal and checks every picture it is sent.
#   bench/launcher_picture_show.sh BUILD_DIR
set -u
build=$(readlink -f "$1")
root=$(cd "$(dirname "$0")/.." && pwd)
session=$build/bin/picture_session launcher=$build/bin/launcher
for f in "$launcher" "$session"; do [ -x "$f" ] || { echo "not built: $f (a build with the tests)"; exit 1; }; done
status=0
# protocol, columns, rows, cell width and height: a small xterm with its
# built-in font, an 80 x 25 terminal, a large desktop terminal.
for size in "100 40 6 13" "80 25 9 17" "200 60 10 20"; do
  for protocol in kitty sixel; do
    # shellcheck disable=SC2086 # the size is four words
    "$session" "$launcher" "$root/data" "$protocol" $size || status=1
  done
done
exit $status
