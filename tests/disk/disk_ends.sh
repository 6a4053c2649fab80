#!/usr/bin/env bash
# How the disk ends when it is told to from outside, in a window (a virtual
# X server) and in a terminal (tmux): SIGTERM ends it with 143 (128 + 15) on
# either display, at the menu and in a game; and a standard error closed at
# the start is /dev/null for the whole run, never the desktop's connection.
#   disk_ends.sh SPORTS_DISK TEXT_CHECK DATA_DIR CASE
# Cases (display_program_moment):
#   window_disk_menu, window_disk_golf, window_golf_golf,
#   terminal_disk_menu, terminal_disk_golf, terminal_golf_golf
#                    SIGTERM there: status 143
#   window_disk_closed_stderr   started with 2>&-: descriptor 2 is /dev/null
#                    while the window is up (not the desktop's connection)
#   window_disk_closed_all      started with 0, 1 and 2 closed: all three
set -u
disk=$1 text_check=$2 data=$3 case=$4
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../e2e_lib.sh
. "$here/../e2e_lib.sh"
fail_case=$case
IFS=_ read -r display program moment <<<"$case"
args=()
[ "$program" = golf ] && args=(golf)
export SDL_AUDIODRIVER=dummy

if [ "$display" = window ]; then
  { command -v Xvfb && command -v xdotool; } >/dev/null || { echo "SKIP: no Xvfb or xdotool"; exit 77; }
  begin_window_test
  export XDG_CONFIG_HOME="$work/config"
  case "$moment" in
    closed_stderr) closed="2" ;;
    closed_all) closed="0 1 2" ;;
    *) closed="" ;;
  esac
  if [ -n "$closed" ]; then
    if [ "$moment" = closed_all ]; then
      (cd "$work" && exec env SPORTS_DISK_DATA="$data" "$disk" 0<&- 1>&- 2>&-) &
    else
      (cd "$work" && exec env SPORTS_DISK_DATA="$data" "$disk" 2>&-) </dev/null >"$work/disk.out" &
    fi
    launcher_pid=$!
    window=$(wait_for_window "$launcher_pid" 60) || fail "no window"
    for fd in $closed; do
      to=$(readlink "/proc/$launcher_pid/fd/$fd") || fail "descriptor $fd is closed"
      [ "$to" = /dev/null ] || fail "descriptor $fd is $to, not /dev/null"
    done
    echo "descriptors $closed, closed at the start, are /dev/null while the window is up"
    kill "$launcher_pid"
    exit 0
  fi
  start_window_program "$work" "$work/disk.out" env SPORTS_DISK_DATA="$data" "$disk" "${args[@]}" ||
    fail "no window"
  launcher_pid=$program_pid
  if [ "$moment" = golf ]; then
    # Typed ahead: taken once the menu is there.
    [ "$program" = disk ] && xdotool key --window "$window" Return
    expect_window_shows "$text_check" "$window" "text:Would You Like Instructions? <Y/N>" 120 "$launcher_pid"
  fi
  kill -TERM "$launcher_pid"
  expect_exit_status "$launcher_pid" 143 30 "SIGTERM in a window ($program, $moment)" "$work/disk.out" ||
    fail "not ended by SIGTERM"
  launcher_pid=""
else
  need_tmux
  default_lsan_options
  need_data "$data"
  make_work_dir disk-ends
  private_tmux "disk_ends_$$"
  trap 'tm kill-server 2>/dev/null; remove_work_dir_unless_kept' EXIT
  fail_pane=disk
  cat >"$work/run.sh" <<RUN
#!/bin/sh
env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config" SPORTS_DISK_DATA="$data" "$disk" ${args[*]}
echo "ended with \$?" >"$work/status"
exec sleep 600
RUN
  tm new-session -d -s disk -x 160 -y 100 "sh $work/run.sh"
  if [ "$moment" = golf ]; then
    [ "$program" = disk ] && { wait_for 120 "the menu's pictures" pane_has_blocks disk; tm send-keys -t disk Enter; }
    wait_for 120 "golf's first question" pane_has_text disk "Would You Like Instructions? <Y/N>"
  else
    wait_for 120 "the menu's pictures" pane_has_blocks disk
  fi
  pid=$(pane_child disk "$disk") || fail "no disk process in the pane"
  kill -TERM "$pid"
  wait_for 30 "the end of the disk" test -s "$work/status"
  [ "$(cat "$work/status")" = "ended with 143" ] || fail "$(cat "$work/status"), expected 143"
  echo "SIGTERM in a terminal ($program, $moment): exit status 143"
fi
