#!/usr/bin/env bash
# The layering check itself: a small tree whose files cross their layers in
# each way the check knows must fail with every crossing named, and the same
# tree without them must pass. Its programs come from a list, as the disk's
# table gives it; one of them, scratch, is on the list alone.
set -euo pipefail
check="$(cd "$(dirname "$0")" && pwd)/layering.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
programs=$work/programs
printf '%s\n' "launcher graphics" "golf text" "instructions text" "football text" "scratch text" >"$programs"

# put FILE HEADER: a quoted include, or <HEADER> as it is.
put() {
  mkdir -p "$work/$(dirname "$1")"
  case "$2" in
    "<"*) printf '#include %s\n' "$2" >>"$work/$1" ;;
    *) printf '#include "%s"\n' "$2" >>"$work/$1" ;;
  esac
}

# Allowed: each of these stays in its layer or goes below.
allowed=(
  "platform/window/window.cpp|platform/pc_key.h"
  "platform/window/window.cpp|<SDL.h>"
  "platform/web/web_window.cpp|<SDL.h>"
  "platform/web/web_window.cpp|platform/window/window_backend.h"
  "platform/terminal/terminal_start.cpp|<curses.h>"
  "platform/terminal/terminal_start.cpp|platform/terminal/session_impl.h"
  "platform/host/host.cpp|platform/window/window.h"
  "platform/host/host.cpp|platform/terminal/terminal_session.h"
  "console/text_console.cpp|platform/cp437.h"
  "console/backend/host_terminal.cpp|platform/host.h"
  "golf/shot.cpp|console/text_console.h"
  "golf/shot.cpp|<cmath>"
  "golf/program.cpp|console/backend/text_program.h"
  "football/screen.cpp|instructions/title_screen.h"
  "instructions/viewer.cpp|console/text_console.h"
  "disk/runner.cpp|golf/program.h"
  "disk/programs.cpp|scratch/program.h"
  "scratch/program.cpp|console/backend/text_program.h"
  "scratch/throw.cpp|scratch/throw.h"
  "launcher/terminal/block_picture.cpp|launcher/cga_screen.h"
  "platform/terminal/picture_output.cpp|<sixel.h>"
  "launcher/backend/host_display.cpp|platform/cga_picture.h"
  "tests/golf/shot_test.cpp|golf/golf.h"
  "tests/golf/shot_test.cpp|console/testing/scripted_terminal.h"
  "tests/golf/shot_test.cpp|shot_support.h"
  "tests/platform/window/window_test.cpp|<SDL.h>"
  "tests/disk/round_test.cpp|disk/runner.h"
  "bench/golf_soak_bench.cpp|tests/golf/play/auto_player.h"
)
for c in "${allowed[@]}"; do put "${c%%|*}" "${c#*|}"; done
"$check" "$work" "$programs" >/dev/null ||
  { echo "a tree that keeps its layers was refused:"; "$check" "$work" "$programs"; exit 1; }

# Each crossing, with the line the check must print for it.
crossings=(
  "platform/terminal/key_decoder.cpp|console/text_console.h"
  "console/text_console.cpp|console/backend/host_terminal.h"
  "golf/shot.cpp|console/backend/text_program.h"
  "golf/driver.cpp|instructions/pages.h"
  "launcher/transitions.cpp|launcher/backend/host_display.h"
  "disk/runner.cpp|golf/golf.h"
  "cli/command_line.cpp|platform/host/host.h"
  # The console's model sees no terminal; golf sees no SDL.
  "console/text_console.cpp|platform/terminal/terminal_session.h"
  "golf/hole_screen.cpp|<SDL.h>"
  # The platform's own order: the window and the terminal below the host,
  # beside each other; the files and the keyboard below them all.
  "platform/window/window.cpp|platform/host/host.h"
  "platform/terminal/key_decoder.cpp|platform/window/pc_keyboard.h"
  "platform/pc_keyboard.cpp|platform/terminal/key_decoder.h"
  "platform/plain_file.cpp|platform/window/window.h"
  # The adapters on the host see no host's own part: only the chooser picks.
  "console/backend/host_terminal.cpp|platform/terminal/terminal_session.h"
  "launcher/backend/host_display.cpp|platform/window/window.h"
  # The launcher's logic sees no window, nor the terminal session's inside.
  "launcher/transitions.cpp|platform/window/window.h"
  "launcher/cga_screen.cpp|platform/terminal/session_impl.h"
  "launcher/backend/host_display.cpp|platform/terminal/session_impl.h"
  # The machine's libraries, each in its part only.
  "console/backend/host_terminal.cpp|<curses.h>"
  "platform/window/window.cpp|<ncursesw/curses.h>"
  "platform/window/window.cpp|<sixel.h>"
  "launcher/picture_codec.cpp|<sixel.h>"
  "launcher/cga_screen.cpp|<SDL2/SDL.h>"
  # A program on the list alone is checked as the others are.
  "scratch/throw.cpp|console/backend/text_program.h"
  "scratch/throw.cpp|golf/golf.h"
  "disk/runner.cpp|scratch/throw.h"
  # Nothing of the product includes a test; a test reaches no higher than
  # what it tests.
  "disk/runner.cpp|tests/disk/stand_ins.h"
  "golf/shot.cpp|tests/golf/play/auto_player.h"
  "tests/golf/shot_test.cpp|disk/runner.h"
  "tests/launcher/codec_test.cpp|platform/window/window.h"
)
for c in "${crossings[@]}"; do put "${c%%|*}" "${c#*|}"; done
if out=$("$check" "$work" "$programs" 2>&1); then
  echo "a tree with ${#crossings[@]} crossings passed"
  exit 1
fi
status=0
for c in "${crossings[@]}"; do
  file=${c%%|*} header=${c#*|}
  grep -qF -- "includes $header " <<<"$(grep "^$file:[0-9]*: " <<<"$out")" ||
    { echo "not named: $file -> $header"; status=1; }
done
# Only those: the allowed includes stay allowed beside them.
named=$(grep -c ': .* includes ' <<<"$out" || true)
[ "$named" = "${#crossings[@]}" ] || { echo "named $named crossings, not ${#crossings[@]}"; status=1; }
[ $status = 0 ] || { echo "$out"; exit 1; }

# Without the list, with a word that is no folder name or names no folder of
# the tree, the check refuses to judge.
for bad in "" "../golf text" "golf pictures" "darts text"; do
  printf '%s\n' "$bad" >"$programs"
  if "$check" "$work" "$programs" >/dev/null 2>&1; then echo "a list \"$bad\" was taken"; exit 1; fi
done
echo "every crossing named"
