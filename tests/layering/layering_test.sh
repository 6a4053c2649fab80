#!/usr/bin/env bash
# The layering check itself: a small tree whose files cross their layers in
# each way the check knows must fail with every crossing named, and the same
# tree without them must pass.
set -euo pipefail
check="$(cd "$(dirname "$0")" && pwd)/layering.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

put() { mkdir -p "$work/$(dirname "$1")"; printf '#include "%s"\n' "$2" >>"$work/$1"; }

# Allowed: each of these stays in its layer or goes below.
put platform/window/window.cpp platform/pc_key.h
put console/text_console.cpp platform/cp437.h
put console/backend/text_terminal.cpp platform/terminal/terminal_session.h
put golf/shot.cpp console/text_console.h
put golf/program.cpp console/backend/text_program.h
put football/screen.cpp instructions/title_screen.h
put disk/runner.cpp golf/program.h
put launcher/terminal/block_picture.cpp launcher/cga_screen.h
"$check" "$work" >/dev/null || { echo "a tree that keeps its layers was refused:"; "$check" "$work"; exit 1; }

# Each crossing, with the line the check must print for it.
crossings=(
  "platform/terminal/key_decoder.cpp|console/text_console.h"
  "console/text_console.cpp|console/backend/text_terminal.h"
  "golf/shot.cpp|console/backend/text_program.h"
  "golf/driver.cpp|instructions/pages.h"
  "launcher/transitions.cpp|launcher/backend/sdl_display.h"
  "disk/runner.cpp|golf/golf.h"
  "cli/command_line.cpp|platform/host/host.h"
)
for c in "${crossings[@]}"; do put "${c%%|*}" "${c##*|}"; done
if out=$("$check" "$work" 2>&1); then
  echo "a tree with ${#crossings[@]} crossings passed"
  exit 1
fi
status=0
for c in "${crossings[@]}"; do
  grep -q "^${c%%|*}:[0-9]*: .* includes ${c##*|} " <<<"$out" || { echo "not named: ${c%%|*} -> ${c##*|}"; status=1; }
done
[ $status = 0 ] || { echo "$out"; exit 1; }
echo "every crossing named"
