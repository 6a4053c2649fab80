#!/usr/bin/env bash
# host_choice.sh refuses a source that asks which hosts the build has
# outside the chooser, and takes a tree that asks only there.
set -euo pipefail
check=$(dirname "$0")/host_choice.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/platform/host" "$work/console/backend"
printf '#if SPORTS_WEB\n#endif\n' >"$work/platform/host/open_host.cpp"
echo 'int shown = 0;  // SPORTS_WEB_PORT is another word' >"$work/console/backend/text_program.cpp"
"$check" "$work" >/dev/null || { echo "a tree that asks in the chooser alone was refused"; "$check" "$work"; exit 1; }
for planted in '#if SPORTS_HAVE_SDL' '#ifdef SPORTS_WEB' '#if defined(SPORTS_HAVE_SDL) && 1'; do
  printf '%s\n#endif\n' "$planted" >"$work/console/backend/text_program.cpp"
  if out=$("$check" "$work" 2>&1); then
    echo "\"$planted\" in the console's backend was let through"
    exit 1
  fi
  grep -q "^console/backend/text_program.cpp:1:" <<<"$out" || { echo "no line for \"$planted\": $out"; exit 1; }
done
echo "host_choice: a question of the build's hosts outside the chooser is refused"
