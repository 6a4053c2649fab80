#!/usr/bin/env bash
# Which hosts a build has (a terminal, a window, a browser tab) is said in
# one place of the code: the chooser, platform/host/open_host.cpp, which
# CMake tells what it builds. Nowhere else does a source ask it: no other
# file names SPORTS_HAVE_SDL or SPORTS_WEB.
# Usage: host_choice.sh ROOT. Prints each other use as FILE:LINE: TEXT and
# ends with 1 when there is one.
set -euo pipefail
root=${1:?usage: host_choice.sh ROOT}
cd "$root"
chooser=platform/host/open_host.cpp
found=$(grep -rnwE 'SPORTS_HAVE_SDL|SPORTS_WEB' \
          --include='*.h' --include='*.cpp' --include='*.c' --include='*.js' --include='*.html' \
          platform cli console disk tools dist web bench tests golf instructions football launcher 2>/dev/null |
        grep -v "^$chooser:" || true)
if [ -n "$found" ]; then
  echo "$found"
  echo "host_choice: the build's hosts are asked outside $chooser" >&2
  exit 1
fi
grep -qwE 'SPORTS_HAVE_SDL|SPORTS_WEB' "$chooser" ||
  { echo "host_choice: $chooser no longer says which hosts the build has" >&2; exit 1; }
echo "host_choice: only $chooser asks which hosts the build has"
