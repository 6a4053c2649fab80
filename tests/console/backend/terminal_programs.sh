#!/usr/bin/env bash
# The text programs in a real terminal (tmux): after every size change the
# pane shows exactly what it showed before (a hole screen, a page), and at
# 80 x 24 its first 24 rows with the mark; a key typed under the too-small
# notice is not taken; Ctrl+Z gives the shell its terminal and fg paints
# everything again; with LC_ALL=C the hole picture is drawn from the narrow
# glyph table.
# usage: terminal_programs.sh GOLF INSTRUCTIONS NARROW_PANE FIRST_HOLE_CHARS
set -u
golf=$1 instructions=$2 narrow=$3 first_hole=$4
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../../e2e_lib.sh
. "$here/../../e2e_lib.sh"
need_tmux
default_lsan_options
make_work_dir terminal_programs
private_tmux "terminal_programs_$$"
trap 'tm kill-server 2>/dev/null; remove_work_dir_unless_kept' EXIT

fail_pane=t

# An interactive shell (job control for Ctrl+Z) in a pane of the given size,
# the programs' locale set.
shells=0
start_shell() {  # cols rows locale
  # Each shell on a server of its own: a server just killed may still be going.
  tm kill-server 2>/dev/null
  shells=$((shells + 1))
  sock="terminal_programs_$$_$shells"
  rm -f "$work/stty.before" "$work/exit"
  tm new-session -d -s t -x "$1" -y "$2" \
    "env -i PATH=$PATH TERM=tmux-256color HOME=$work LANG=$3 LC_ALL=$3 SDL_AUDIODRIVER=dummy LSAN_OPTIONS=$LSAN_OPTIONS bash --norc --noprofile -i"
  tm send-keys -t t "PS1='$ '; stty -g > $work/stty.before" Enter
  wait_for 60 "the shell" test -s "$work/stty.before"
}
# In a job of its own, so that the status is written only at the real end.
run() { tm send-keys -t t "sh -c '\"\$0\"; echo \$? > $work/exit' $1" Enter; }
capture() { tm capture-pane -p -e -t t >"$1"; }
same_screen() { capture "$work/now" && cmp -s "$work/now" "$1"; }
row_has() { tm capture-pane -p -t t | sed -n "$1p" | grep -qF -- "$2"; }
cursor_x() { tm display-message -p -t t '#{cursor_x}'; }
cursor_moved_from() { [ "$(cursor_x)" != "$1" ]; }
expect_same_screen() {  # saved-capture what
  local start=$SECONDS
  until same_screen "$1"; do
    within "$start" 60 || { diff "$1" "$work/now" | head -20; fail "not $2"; }
    sleep 0.2
  done
}

# An entry field drops what was typed before it reads: its first key is sent
# until the field echoes it, then the rest.
type_field() {  # first-key rest...
  local x0 first=$1
  shift
  x0=$(cursor_x)
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    tm send-keys -t t "$first"
    local start=$SECONDS
    while within "$start" 5; do
      cursor_moved_from "$x0" && break 2
      sleep 0.1
    done
  done
  cursor_moved_from "$x0" || fail "the field never took its first key"
  tm send-keys -t t "$@"
}

# Alt+2 at the courses is the PC's extended Alt+2, which picks nothing: the
# first hole of course 1 follows.
to_first_hole() {
  wait_for 60 "the name question" pane_has_text t "What Is Your Name?"
  type_field a n n Enter
  wait_for 60 "the handicap question" pane_has_text t "What Is Your Handicap"
  type_field 1 0 Enter
  wait_for 60 "the weakness menu" pane_has_text t "Pick One:"
  tm send-keys -t t 3
  wait_for 60 "the courses" pane_has_text t "Please Pick A Course To Play"
  tm send-keys -t t M-2 1
  wait_for 60 "the first hole" pane_has_text t "Or PW For Pitching Wedge."
}

leave_golf() {
  tm send-keys -t t F10
  wait_for 60 "the leave dialog" pane_has_text t "Do You Wish To Leave This Game? <Y/N>"
  tm send-keys -t t y
  wait_for 60 "the end of golf" test -s "$work/exit"
  [ "$(cat "$work/exit")" = 0 ] || fail "golf ended with status $(cat "$work/exit")"
}

# Larger and back, smaller (the notice) and back: the pane as before.
resize_round() {  # saved-capture what
  tm resize-window -t t -x 100 -y 30
  wait_for 60 "the $2 centred in 100 x 30" row_has 3 "$3"
  tm resize-window -t t -x 80 -y 25
  expect_same_screen "$1" "the $2 after growing and shrinking back"
  tm resize-window -t t -x 60 -y 20
  wait_for 60 "the notice" pane_has_text t "Please enlarge the terminal to 80 x 25 (now 60 x 20)"
  tm resize-window -t t -x 80 -y 25
  expect_same_screen "$1" "the $2 after shrinking and growing back"
  # One row short: rows 1 to 24 with the mark, and whole again after.
  tm resize-window -t t -x 80 -y 24
  wait_for 60 "the $2 at 80 x 24 with its mark" last_row_marked
  tm capture-pane -p -t t | head -23 | cmp -s - <(sed 's/\x1b\[[0-9;]*m//g' "$1" | head -23) ||
    fail "the $2 at 80 x 24 is not its rows 1 to 23 above the mark's row"
  tm resize-window -t t -x 80 -y 25
  expect_same_screen "$1" "the $2 after 80 x 24 and back"
}
last_row_marked() { [ "$(tm capture-pane -p -t t | sed -n 24p | cut -c80-)" = "▼" ]; }

# --- golf: a key under the notice, resizes, Ctrl+Z and fg ------------------
start_shell 60 20 C.UTF-8
run "$golf"
# The terminal is asked to grow (tmux does not): the notice then.
wait_for 60 "the notice at the start" pane_has_text t "Please enlarge the terminal to 80 x 25 (now 60 x 20)"
tm send-keys -t t y
tm resize-window -t t -x 80 -y 25
wait_for 60 "the instructions question" pane_has_text t "Would You Like Instructions? <Y/N>"
tm send-keys -t t n
# Had the y under the notice been taken, the instructions would show now.
wait_for 60 "the name question after n" pane_has_text t "What Is Your Name?"
pane_has_text t "Gridmash" && fail "the y typed under the notice answered the question"
to_first_hole
capture "$work/hole"
resize_round "$work/hole" "hole screen" "╔══"

tm send-keys -t t C-z
wait_for 60 "the shell after Ctrl+Z" pane_has_text t "Stopped"
[ "$(tm display-message -p -t t '#{alternate_on}')" = 0 ] || fail "Ctrl+Z left the alternate screen up"
[ "$(tm display-message -p -t t '#{cursor_flag}')" = 1 ] || fail "Ctrl+Z left the cursor hidden"
tm send-keys -t t "stty -g > $work/stty.stopped" Enter
wait_for 60 "the modes while stopped" test -s "$work/stty.stopped"
cmp -s "$work/stty.before" "$work/stty.stopped" || fail "Ctrl+Z left the terminal in other modes"
tm send-keys -t t fg Enter
expect_same_screen "$work/hole" "the hole screen after fg"
# The game goes on where it was. Alt+Y does not answer the leave dialog.
tm send-keys -t t F10
wait_for 60 "the leave dialog" pane_has_text t "Do You Wish To Leave This Game? <Y/N>"
tm send-keys -t t M-y n
# No puts back a row 25 of its own; the rest is the hole screen.
wait_for 60 "the hole screen after Alt+Y and n" pane_lacks_text t "Do You Wish To Leave"
head -24 "$work/hole" >"$work/hole.24"
capture "$work/now"
head -24 "$work/now" | cmp -s - "$work/hole.24" || fail "the hole screen changed after Alt+Y and n in the leave dialog"
[ -s "$work/exit" ] && fail "Alt+Y answered the leave dialog"
leave_golf

# --- instructions: a page through the same resizes -------------------------
start_shell 80 25 C.UTF-8
run "$instructions"
wait_for 60 "the title screen" pane_has_text t "Press any key to Continue."
tm send-keys -t t Space
wait_for 60 "page 1" pane_has_text t "Welcome to Gridmash!"
tm send-keys -t t Space
wait_for 60 "page 2" pane_has_text t "Basics of Gridmash"
capture "$work/page"
resize_round "$work/page" "page" "░░░"
tm send-keys -t t C-c
wait_for 60 "the end of the viewer" test -s "$work/exit"

# --- golf with LC_ALL=C: the hole picture from the narrow table -------------
start_shell 80 25 C
tm pipe-pane -o -t t "cat >$work/narrow.raw"
run "$golf"
wait_for 60 "the instructions question" pane_has_text t "Would You Like Instructions? <Y/N>"
tm send-keys -t t n
to_first_hole
tm capture-pane -p -t t | sed 's/ *$//' >"$work/narrow.chars"
"$narrow" <"$first_hole" | sed 's/ *$//' >"$work/narrow.expected"
diff "$work/narrow.expected" "$work/narrow.chars" >"$work/narrow.diff" || {
  cat "$work/narrow.diff"
  fail "the first hole with LC_ALL=C is not drawn from the narrow table"
}
# The letters of the frame went out in the terminal's line-drawing set.
# (tmux-256color enters the set with SO; colours may come between.)
grep -qaP '\x0e(\x1b\[[0-9;]*m)*lqqq' "$work/narrow.raw" || fail "the frame was not sent in the line-drawing set"
leave_golf

echo "terminal programs test passed"
