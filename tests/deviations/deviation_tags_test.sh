#!/usr/bin/env bash
# The tag check itself, on small trees: it must pass a tree whose entries and
# tags match, and name the entry or the tag when they do not.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Tags are written through printf so that this script holds none itself.
tag() { printf '%s Deviation: %s\n' "$1" "$2"; }

# name | expected status | text the output must hold (empty: none)
cases=(
  "matching|0|"
  "entry_untagged|1|entry without a tag in the code: Waits sleep"
  "tag_unlisted|1|tag without a DEVIATIONS.md entry: src/a.cpp:3: Made up"
  "period_kept_in_tag|1|entry without a tag in the code: Waits sleep"
)
failed=0
for c in "${cases[@]}"; do
  IFS='|' read -r name want_status want_text <<<"$c"
  t=$work/$name
  mkdir -p "$t/src"
  # A title run over a line break, and one without a final period.
  printf '%s\n' '# Deviations' '' '- **Waits sleep.** Text that' '  goes on.' \
    '- **Shifted symbols in the' '  window** follow the layout.' >"$t/DEVIATIONS.md"
  { echo 'int a;'; tag // "Shifted symbols in the window"; } >"$t/src/a.cpp"
  { echo '#!/bin/sh'; tag '#' "Waits sleep"; } >"$t/run"
  case $name in
    entry_untagged) echo '#!/bin/sh' >"$t/run" ;;
    tag_unlisted) tag // "Made up" >>"$t/src/a.cpp" ;;
    period_kept_in_tag) { echo '#!/bin/sh'; tag '#' "Waits sleep."; } >"$t/run" ;;
  esac
  status=0
  out=$("$here/deviation_tags.sh" "$t" 2>&1) || status=$?
  if [ "$status" != "$want_status" ] || { [ -n "$want_text" ] && ! grep -qF -- "$want_text" <<<"$out"; }; then
    echo "FAIL $name: status $status (wanted $want_status), output:"
    echo "$out"
    failed=1
  fi
done
exit $failed
