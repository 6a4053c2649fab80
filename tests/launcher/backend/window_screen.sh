#!/usr/bin/env bash
# The launcher's window at the menu (--menu: as the show ends) shows the
# menu picture with the pointer on row 1; Down moves the pointer (the eraser patch where it was);
# a resized window shows it again, letterboxed; Enter then ends with row 2. Screenshots are compared pixel by pixel with
# the decoded pictures.
#   window_screen.sh LAUNCHER SCREEN_CHECK DATA_DIR
set -u
launcher=$1 check=$2 data=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../../e2e_lib.sh
. "$here/../../e2e_lib.sh"
begin_window_test

start_launcher_window --menu
window_geometry "$window"
expect_menu 38 120 || exit 1
xdotool key --window "$window" Down
expect_menu 38,50 30 || exit 1
# A window made wider than 4:3 is redrawn with black bars beside the picture.
xdotool windowsize "$window" 1100 500
window_geometry "$window"
if [ "$win_w" != 1100 ] || [ "$win_h" != 500 ]; then echo "the window was not resized: ${win_w}x$win_h"; exit 1; fi
expect_menu 38,50 30 || exit 1
xdotool key --window "$window" Return
if ! wait_for_exit "$launcher_pid" 60; then echo "the launcher did not end on Enter"; exit 1; fi
launcher_pid=""
if [ "$exit_status" != 2 ]; then echo "exit status $exit_status, expected 2"; exit 1; fi
echo "menu shown with the pointer on rows 1 and 2; exit status 2"
