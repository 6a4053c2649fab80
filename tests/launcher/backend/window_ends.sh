#!/usr/bin/env bash
# Whatever ends a program's window ends the program at once with status 0,
# every time: asked to close (the close button), destroyed by another
# program (xdotool windowclose), its client killed (xdotool windowkill), the
# X server gone; and SIGTERM always ends it, with 143 (128 + 15) as in a terminal. Under a window manager, as on a
# desktop, since the window then is a managed one; repeated, so that a fault
# of one time in three cannot pass.
#   window_ends.sh PROGRAM SEND_CLOSE DATA_DIR WAY [REPEATS]
# WAY: close, destroyed, killed, server or sigterm.
set -u
program=$1 send_close=$2 data=$3 way=$4 repeats=${5:-20}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../../e2e_lib.sh
. "$here/../../e2e_lib.sh"
fail_case=$way
default_lsan_options
need_data "$data"
make_work_dir window-ends
jwm_pid="" program_pid=""
stop_desktop() {
  [ -n "$jwm_pid" ] && kill "$jwm_pid" 2>/dev/null && wait "$jwm_pid" 2>/dev/null
  jwm_pid=""
  stop_xvfb
}
trap '[ -n "$program_pid" ] && kill -KILL "$program_pid" 2>/dev/null; stop_desktop; remove_work_dir_unless_kept' EXIT

wm_answers() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
start_desktop() {
  local attempt start
  for attempt in 1 2 3; do
    start_xvfb || fail "no virtual X server"
    command -v jwm >/dev/null || return 0
    printf '<?xml version="1.0"?>\n<JWM></JWM>\n' >"$work/jwmrc"
    jwm -f "$work/jwmrc" >"$work/jwm.log" 2>&1 &
    jwm_pid=$!
    start=$SECONDS
    while within "$start" 30 && kill -0 "$jwm_pid" 2>/dev/null; do
      wm_answers && return 0
      sleep 0.2
    done
    # Many virtual X servers starting side by side now and then lose the
    # first connection; that says nothing of the program: a new desktop.
    echo "note: the window manager did not start (try $attempt):"
    cat "$work/jwm.log"
    stop_desktop
  done
  fail "no window manager after three tries"
}

for try in $(seq 1 "$repeats"); do
  [ -n "${xvfb_pid:-}" ] || start_desktop
  start_window_program "$data" "$work/program.out" "$program" || fail "no window (try $try)"
  case "$way" in
    close) "$send_close" "$window" || fail "could not ask the window to close" ;;
    destroyed) "$send_close" --destroy "$window" || fail "could not destroy the window" ;;
    killed) xdotool windowkill "$window" ;;
    server) stop_desktop ;;
    sigterm) kill -TERM "$program_pid" ;;
    *) echo "unknown way $way"; exit 2 ;;
  esac
  if ! wait_for_exit "$program_pid" 60; then
    cat "$work/program.out"
    fail "try $try of $repeats: the program did not end"
  fi
  program_pid=""
  # SIGTERM ends the program by its own effect, status 128 + 15, as in a
  # terminal: never as a window closed.
  if [ "$way" = sigterm ]; then
    [ "$exit_status" = 143 ] && continue
    cat "$work/program.out"
    fail "try $try of $repeats: exit status $exit_status after SIGTERM, expected 143"
  fi
  if [ "$exit_status" != 0 ]; then
    cat "$work/program.out"
    fail "try $try of $repeats: exit status $exit_status, expected 0"
  fi
done
echo "$way: the program ended with $([ "$way" = sigterm ] && echo 143 || echo 0) in each of $repeats tries"
