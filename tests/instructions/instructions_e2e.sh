#!/usr/bin/env bash
# The instructions viewer end to end in tmux: the title screen and the frame
# at their places, fourteen keys ending it with status 0 and page 13 left on
# the screen, all of it at 80 x 24 too; Ctrl+C ending it on a page, the
# terminal sane afterwards, the notice in a window that is too small and the
# screen once it is resized.
# Usage: instructions_e2e.sh PATH_TO_INSTRUCTIONS
set -u
bin=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../e2e_lib.sh
. "$here/../e2e_lib.sh"
export LC_ALL=C.UTF-8  # bash counts characters, not bytes, in ${var:offset:len}
need_tmux
default_lsan_options
make_work_dir instructions-e2e
private_tmux "instructions_e2e_$$" plain
trap 'tm kill-server 2>/dev/null; remove_work_dir_unless_kept' EXIT

# Starts the viewer in a detached session of the given size; after it ends the
# pane records its exit status and the terminal settings, then idles.
start() { start_in_pane "$1" "$2" "$3" "$bin"; }  # name cols rows
# Waits (a minute, times the patience) until the screen holds TEXT.
wait_text() { wait_for_text "$1" "$2" 60; }  # name text
# The text at ROW, COLUMN (1-based) of the pane.
text_at() {  # name row col length
  local line
  line=$(pane_text "$1" | sed -n "${2}p")
  printf '%s' "${line:$(($3 - 1)):$4}"
}
expect_at() {  # name row col text
  local got
  got=$(text_at "$1" "$2" "$3" "${#4}")
  [[ "$got" == "$4" ]] || fail "$1: at ($2,$3) want '$4' got '$got'"
}
expect_on_screen() {  # name text
  pane_has_text "$1" "$2" || fail "$1: '$2' no longer on the screen"
}

shade80=$(printf '░%.0s' {1..80})
inside=$(printf ' %.0s' {1..78})

# Title screen and pages in an 80 x 25 window, and in one of 80 x 24, which
# shows rows 1 to 24 (the pages leave row 25 empty) with a mark at the end of
# row 24 pointing to the row below; fourteen keys end it.
pages() {  # name rows
  local name=$1 rows=$2 i
  start "$name" 80 "$rows"
  wait_text "$name" "Press any key to Continue."
  expect_at "$name" 10 32 "Gridmash"
  expect_at "$name" 11 32 "Ver. 1.2"
  expect_at "$name" 12 32 "Copyright (C) 1986 Brightfold Software"
  expect_at "$name" 13 27 "Brightfold Software"
  expect_at "$name" 24 24 "Press any key to Continue."
  # Each page's title, or a line of its own where two pages share a title.
  marks=("Welcome to Gridmash!" "Basics of Gridmash" "Basics of Gridmash (Continued)"
         "How to Start the Game" "How to Start the Game (Continued)" "How to Play the Game"
         " SCOREBOARD:  " "The Scoreboard" "The Playing Field" "The Player Information Area"
         "Play Selections Available" "Play Selections (Continued)"
         "When you play against the computer, you first pick one of five defenses")
  for i in "${!marks[@]}"; do
    tm send-keys -t "$name" "$( ((i % 3 == 1)) && echo Up || echo x)"
    wait_text "$name" "${marks[$i]}"
    if ((i == 0)); then  # the frame of the first page, glyph by glyph
      expect_at "$name" 1 1 "$shade80"
      expect_at "$name" 2 1 "░${inside}░"
      expect_at "$name" 6 1 "$shade80"
      expect_at "$name" 21 80 "░"
      expect_at "$name" 22 1 "$shade80"
      expect_at "$name" 3 33 "Gridmash"
      expect_at "$name" 4 33 "Copyright (C) 1986 Brightfold Software"
      expect_at "$name" 5 29 "Game Instructions"
      expect_at "$name" 24 25 "Press any key to Continue."
      expect_at "$name" 7 7 "                     Welcome to Gridmash!"
    fi
    if ((rows == 24)); then  # every page: the frame's top still in view, the mark at the bottom
      expect_at "$name" 1 1 "$shade80"
      expect_at "$name" 24 25 "Press any key to Continue."
      expect_at "$name" 24 80 "▼"
    fi
  done
  tm send-keys -t "$name" x
  wait_exit "$name"
  [[ "$status" == 0 ]] || fail "$name: exit status '$status' after fourteen keys"
  expect_sane_terminal "$name"
  # The last page stays on the screen after the end (the shell's line below
  # it may have moved it up a row, so its lines are looked for anywhere).
  expect_on_screen "$name" "When you play against the computer, you first pick one of five defenses"
  expect_on_screen "$name" "Play Selections (Continued)"
  expect_on_screen "$name" "$shade80"
}
pages full 25
pages short 24

# Ctrl+C on a page ends it at once with status 0, the page left as it was.
start brk 80 25
wait_text brk "Press any key to Continue."
tm send-keys -t brk Enter
wait_text brk "Welcome to Gridmash!"
tm send-keys -t brk C-c
wait_exit brk
[[ "$status" == 0 ]] || fail "brk: exit status '$status' after Ctrl+C"
expect_sane_terminal brk
expect_on_screen brk "░${inside:0:26}Welcome to Gridmash!"

# A larger window: the 80 x 25 screen stands somewhere inside it, whole.
start big 100 31
wait_text big "Ver. 1.2"
row=$(pane_text big | grep -nF "Ver. 1.2" | head -1 | cut -d: -f1)
line=$(pane_text big | sed -n "${row}p")
prefix=${line%%Ver. 1.2*}
col=$((${#prefix} + 1))
top=$((row - 11)) left=$((col - 32))
((top >= 0 && left >= 0 && top + 25 <= 31 && left + 80 <= 100)) || fail "big: screen at row $top col $left does not fit"
expect_at big $((top + 10)) $((left + 32)) "Gridmash"
expect_at big $((top + 13)) $((left + 27)) "Brightfold Software"
expect_at big $((top + 24)) $((left + 24)) "Press any key to Continue."
tm send-keys -t big x
wait_text big "Welcome to Gridmash!"
expect_at big $((top + 1)) $((left + 1)) "$shade80"
expect_at big $((top + 7)) $((left + 7)) "                     Welcome to Gridmash!"

# Too small a window shows a notice instead; resized to 80 x 25, the screen appears.
start small 80 23
pane_shows_something() { [[ -n "$(pane_text "$1" | tr -d ' \n')" ]]; }
wait_for 60 "anything shown in an 80 x 23 window" pane_shows_something small
pane_has_text small "Ver. 1.2" && fail "small: the title screen was drawn into an 80 x 23 window"
tm resize-window -t small -x 80 -y 25
wait_text small "Ver. 1.2"
expect_at small 10 32 "Gridmash"
expect_at small 24 24 "Press any key to Continue."

# Not on a terminal: a message on standard error and status 1.
timeout 10 "$bin" </dev/null >"$work/notty.out" 2>"$work/notty.err"
status=$?
[[ "$status" == 1 ]] || fail "not a terminal: exit status $status, want 1"
[[ -s "$work/notty.err" ]] || fail "not a terminal: no message on standard error"

echo "instructions end to end: all checks passed"
