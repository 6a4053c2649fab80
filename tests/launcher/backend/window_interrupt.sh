#!/usr/bin/env bash
# Ctrl+C in the terminal that started the launcher (SIGINT) ends it with
# status 0, during the show and in the menu alike.
#   window_interrupt.sh LAUNCHER SCREEN_CHECK DATA_DIR
set -u
launcher=$1 check=$2 data=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../../e2e_lib.sh
. "$here/../../e2e_lib.sh"
begin_window_test
# Job control: a background job of a script would otherwise start with
# SIGINT ignored, unlike a program started from a terminal.
set -m

for moment in show menu; do
  if [ "$moment" = menu ]; then
    start_launcher_window --menu
    window_geometry "$window"
    expect_menu 38 120 || exit 1
  else
    start_launcher_window
  fi
  kill -INT "$launcher_pid"
  expect_exit_status "$launcher_pid" 0 60 "SIGINT during the $moment" "$work/launcher.out" || exit 1
  launcher_pid=""
done
