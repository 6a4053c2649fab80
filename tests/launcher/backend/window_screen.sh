#!/usr/bin/env bash
# The launcher's window at the menu (--menu: as the show ends) shows the
# menu picture with the pointer on row 1; Down moves the pointer (the eraser patch where it was);
# a window resized wider and taller shows it again, letterboxed; Enter then
# ends with row 2. Screenshots are compared pixel by pixel with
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
# A window made wider than 4:3 is redrawn with black bars beside the
# picture; one taller, with them above and below. At the screen's corner,
# so that the whole window is on the screen.
xdotool windowmove "$window" 0 0
for size in 1100x500 1000x760; do
  xdotool windowsize "$window" "${size%x*}" "${size#*x}"
  wait_for 10 "the window at $size" sh -c "xwininfo -id '$window' | grep -q 'Width: ${size%x*}\$' &&
                                            xwininfo -id '$window' | grep -q 'Height: ${size#*x}\$'"
  window_geometry "$window"
  expect_menu 38,50 30 || exit 1
  echo "the menu at $size"
done
xdotool key --window "$window" Return
if ! wait_for_exit "$launcher_pid" 60; then echo "the launcher did not end on Enter"; exit 1; fi
launcher_pid=""
if [ "$exit_status" != 2 ]; then echo "exit status $exit_status, expected 2"; exit 1; fi
echo "menu shown with the pointer on rows 1 and 2; exit status 2"
