#!/usr/bin/env bash
# A lost desktop ends the launcher with status 0, never with Xlib's 1 (which
# the batch file would take for the first row): its window's client killed
# from outside, the window destroyed by another program, the X server gone.
#   window_lost.sh LAUNCHER SEND_CLOSE DATA_DIR
set -u
launcher=$1 send_close=$2 data=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../../e2e_lib.sh
. "$here/../../e2e_lib.sh"
begin_window_test

for how in killed destroyed server; do
  start_launcher_window
  case "$how" in
    killed) xdotool windowkill "$window" ;;
    destroyed) "$send_close" --destroy "$window" ;;
    server) stop_xvfb ;;
  esac
  expect_exit_status "$launcher_pid" 0 60 "the window $how" "$work/launcher.out" || exit 1
  launcher_pid=""
done
