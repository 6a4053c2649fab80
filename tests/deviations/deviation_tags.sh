#!/usr/bin/env bash
# Every entry of DEVIATIONS.md has a tag at its spot in the code, and every
# tag names an entry. An entry is a list item that starts with a bold title,
#   - **Putting stays on the screen.** ...
# and its tag is a comment at the spot in the code: "//" (C++) or "#" (shell,
# CMake), a blank, the word Deviation and a colon, then the title without its
# final period. Sources are the C++ files git tracks or would track, shell
# scripts (by name or first line), play and the CMake files; outside a git
# checkout every such file counts.
#   deviation_tags.sh [ROOT]      ROOT defaults to the checkout holding this script
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root"
[ -f DEVIATIONS.md ] || { echo "deviation_tags: no DEVIATIONS.md in $root" >&2; exit 1; }

# Bold titles of the list items, a title may run over a line break; the
# final period is dropped.
entries=$(awk '
  /^- \*\*/ { if (open) print item; item = $0; open = 1; next }
  open && /^  +[^ ]/ { item = item " " $0; next }
  { if (open) print item; open = 0 }
  END { if (open) print item }' DEVIATIONS.md |
  sed -n 's/^- \*\*\([^*]*\)\*\*.*/\1/p' | sed 's/  */ /g; s/ *\.$//' | sort)

source_files() {
  local files
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    files=$(git ls-files --cached --others --exclude-standard)
  else
    files=$(find . -path ./.git -prune -o -path './build*' -prune -o -type f -print | sed 's|^\./||')
  fi
  while IFS= read -r f; do
    [ -f "$f" ] || continue
    case "$f" in
      *.cpp | *.h | *.sh | play | CMakeLists.txt | */CMakeLists.txt | *.cmake) printf '%s\n' "$f" ;;
      *) head -n 1 -- "$f" 2>/dev/null | grep -q '^#!.*sh\b' && printf '%s\n' "$f" ;;
    esac
  done <<<"$files"
}

# file:line:title for every tag in the sources.
tags=$(source_files | while IFS= read -r f; do
  grep -Hn -E '(//|#) Deviation: ' -- "$f" |
    sed -E 's#^([^:]*:[0-9]+):.*(//|\#) Deviation: *(.*[^ ]) *$#\1:\3#'
done || true)

status=0
while IFS= read -r title; do
  [ -n "$title" ] || continue
  if ! grep -qxF -- "$title" <<<"$(cut -d: -f3- <<<"$tags")"; then
    echo "DEVIATIONS.md entry without a tag in the code: $title"
    status=1
  fi
done <<<"$entries"
while IFS= read -r tag; do
  [ -n "$tag" ] || continue
  title=$(cut -d: -f3- <<<"$tag")
  if ! grep -qxF -- "$title" <<<"$entries"; then
    echo "tag without a DEVIATIONS.md entry: ${tag%%:*}:$(cut -d: -f2 <<<"$tag"): $title"
    status=1
  fi
done <<<"$tags"
[ $status -eq 0 ] && echo "deviation_tags: $(grep -c . <<<"$entries") entries, each with its tag"
exit $status
