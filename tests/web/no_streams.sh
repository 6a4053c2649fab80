#!/usr/bin/env bash
# The code the web page links includes none of the C++ streams: libc++'s
# streams bring their locale facets along, a tenth of what a player
# downloads, for a few lines of --help and a split into words. The build's
# own tools (the font maker, cprtool, the data maker) and the tests may use
# them.
#   tests/web/no_streams.sh SOURCE_DIR
set -euo pipefail
root=${1:?usage: no_streams.sh SOURCE_DIR}
cd "$root"
found=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(iostream|istream|ostream|sstream|fstream|iomanip|streambuf|syncstream|spanstream)>' \
          --include='*.cpp' --include='*.h' cli console disk platform golf instructions football launcher |
        grep -v '^platform/window/make_cp437_font\.cpp:' || true)
if [ -n "$found" ]; then
  echo "no_streams: the web page's code includes the C++ streams (use <cstdio> or platform/words.h):" >&2
  echo "$found" >&2
  exit 1
fi
echo "no_streams: none of the web page's code includes the C++ streams"
