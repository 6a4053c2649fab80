#!/usr/bin/env bash
# golf in a terminal of 80 x 23 (tmux, which does not grow when asked) with
# a desktop there: one line says so and golf plays in a window of its own;
# its close button ends it with 0. With --terminal it stays in the terminal,
# under the notice. At 80 x 24, one row short, it plays in the terminal and
# says nothing.
#   small_terminal.sh GOLF SEND_CLOSE
set -u
golf=$1 send_close=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../../e2e_lib.sh
. "$here/../../e2e_lib.sh"
need_tmux
default_lsan_options
make_work_dir small-terminal
private_tmux "small_terminal_$$"
trap 'tm kill-server 2>/dev/null; stop_xvfb; remove_work_dir_unless_kept' EXIT
export SDL_AUDIODRIVER=dummy

fail_pane=small
on_fail() { echo "--- golf's standard error:"; cat "$work/err" 2>/dev/null; }

start_xvfb || exit 1
cat >"$work/run.sh" <<RUN
#!/bin/sh
echo \$\$ >"$work/pid"
"$golf" "\$@" 2>"$work/err"
echo "golf ended with \$?" >"$work/status"
exec sleep 600
RUN
tm new-session -d -s small -x 80 -y 23 "env DISPLAY=$DISPLAY XDG_STATE_HOME=$work/state sh $work/run.sh"
wait_for 30 "golf's start" test -s "$work/pid"
pid=$(cat "$work/pid")  # the shell execs nothing: golf is its child
wait_for 60 "golf's line" grep -q "smaller than 80 x 25: playing in a window instead" "$work/err"
[ "$(wc -l <"$work/err")" = 1 ] || fail "more than one line"
golf_pid=$(pgrep -P "$pid" -n) || fail "no golf process"
window=$(wait_for_window "$golf_pid" 60) || fail "golf opened no window"
echo "80 x 23 with a desktop: $(cat "$work/err")"
"$send_close" "$window" || fail "could not ask the window to close"
wait_for 60 "golf's end" test -f "$work/status"
[ "$(cat "$work/status")" = "golf ended with 0" ] || fail "$(cat "$work/status")"
tm kill-session -t small

rm -f "$work/pid" "$work/status" "$work/err"
tm new-session -d -s small -x 80 -y 23 "env DISPLAY=$DISPLAY XDG_STATE_HOME=$work/state sh $work/run.sh --terminal"
wait_for 60 "the notice" pane_has_text small "Please enlarge the terminal to 80 x 25 (now 80 x 23)"
[ -s "$work/err" ] && fail "golf --terminal said something"
echo "with --terminal: the notice in the terminal"
tm kill-session -t small

# One row short, with the desktop still there: golf in the terminal.
rm -f "$work/pid" "$work/status" "$work/err"
tm new-session -d -s small -x 80 -y 24 "env DISPLAY=$DISPLAY XDG_STATE_HOME=$work/state sh $work/run.sh"
wait_for 60 "golf's first question in the terminal" pane_has_text small "Would You Like Instructions? <Y/N>"
[ -s "$work/err" ] && fail "golf at 80 x 24 said: $(cat "$work/err")"
echo "80 x 24 with a desktop: golf in the terminal"
echo "small terminal: as expected"
