#!/usr/bin/env bash
# A lost desktop ends the launcher with status 0, never with Xlib's 1 (which
# the batch file would take for the first row): its window's client killed
# from outside, the window destroyed by another program, the X server gone.
#   window_lost.sh LAUNCHER SEND_CLOSE DATA_DIR
set -u
launcher=$1 send_close=$2 data=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../e2e_lib.sh
. "$here/../e2e_lib.sh"
begin_window_test

for how in killed destroyed server; do
  start_launcher_window
  case "$how" in
    killed) xdotool windowkill "$window" ;;
    destroyed) "$send_close" --destroy "$window" ;;
    server) stop_xvfb ;;
  esac
  if ! wait_for_exit "$launcher_pid" 60; then echo "the launcher did not end ($how)"; exit 1; fi
  launcher_pid=""
  if [ "$exit_status" != 0 ]; then
    echo "the window $how gave exit status $exit_status, expected 0"
    cat "$work/launcher.out"
    exit 1
  fi
  echo "window $how: exit status 0"
done
