#!/usr/bin/env bash
# How much CPU golf uses in its own window while it waits for a key: under a
# virtual X server, its CPU time (utime + stime from /proc/PID/stat) over a
# wait of SECONDS (default 10) at the instructions offer and at the name
# prompt; then the text window alone (bench/text_window_blink) with a still
# screen and with blinking text and the cursor; each with the window's
# pixels in the X server's image (the window's own choice) and in SDL's GL
# framebuffer (SDL_FRAMEBUFFER_ACCELERATION=1). A measurement, not a test.
# Usage: text_window_idle_cpu.sh [PATH_TO_GOLF] [SECONDS]
set -u
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../tests/e2e_lib.sh
. "$here/../tests/e2e_lib.sh"
golf=$(program_or_newest golf "${1:-}") || exit 2
golf=$(readlink -f "$golf")
check=$(dirname "$golf")/text_screen_check
blink=$(dirname "$golf")/../bench/text_window_blink
seconds=${2:-10}

default_lsan_options
make_work_dir text-window-bench
# shellcheck disable=SC2154 # work is set by make_work_dir
trap 'stop_xvfb; [ -n "${program_pid:-}" ] && kill "$program_pid" 2>/dev/null; rm -rf "$work"' EXIT
start_xvfb || exit 1
export SDL_AUDIODRIVER=dummy

# Polls screenshots until the window shows the text (needs text_screen_check).
wait_for_window_text() { expect_window_shows "$check" "$window" "text:$1" 20 "$program_pid"; }

measure() { idle_cpu "$program_pid" "$seconds" "golf's window idle at $1"; }  # what the game waits at

echo "golf: $golf"
for acceleration in "" 1; do
  if [ -z "$acceleration" ]; then unset SDL_FRAMEBUFFER_ACCELERATION; else export SDL_FRAMEBUFFER_ACCELERATION=$acceleration; fi
  echo "SDL_FRAMEBUFFER_ACCELERATION=${acceleration:-(not set)}"
  rm -rf "$work/state"
  start_window_program "$work" "$work/golf.out" "$golf" --window || exit 1
  wait_for_window_text "Would You Like Instructions? <Y/N>"
  measure "the instructions offer"
  xdotool key --window "$window" n
  wait_for_window_text "What Is Your Name?"
  measure "the name prompt"
  kill "$program_pid"
  wait "$program_pid" 2>/dev/null
  program_pid=""
  if [ -x "$blink" ]; then "$blink" "$seconds"; else echo "  (no $blink: build the bench)"; fi
done
