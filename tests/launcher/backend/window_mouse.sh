#!/usr/bin/env bash
# The mouse on the launcher's menu in a window: a click on row 3 moves the
# pointer there (the screenshot shows it), a second click on it chooses it
# (status 3); in a second run a double click on row 4 chooses it at once
# (status 4); a click beside the menu counts for nothing.
#   window_mouse.sh LAUNCHER SCREEN_CHECK DATA_DIR
set -u
launcher=$1 check=$2 data=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../../e2e_lib.sh
. "$here/../../e2e_lib.sh"
begin_window_test

# The window's sharp 4:3 picture fills it (the first window is 4:3).
click_at() { click_picture "$@"; }

start_launcher_window
window_geometry "$window"
expect_menu 38 120 || exit 1
click_at 20 150            # beside the menu: nothing
click_at 150 64            # row 3
expect_menu 38,62 30 || exit 1
echo "a click on row 3 moved the pointer there"
click_at 150 66
if ! wait_for_exit "$launcher_pid" 60; then echo "the second click did not choose row 3"; exit 1; fi
launcher_pid=""
[ "$exit_status" = 3 ] || { echo "exit status $exit_status, expected 3"; exit 1; }
echo "a click on the pointer's row chose it: status 3"

start_launcher_window
window_geometry "$window"
expect_menu 38 120 || exit 1
click_at 200 80 2          # a double click on row 4
if ! wait_for_exit "$launcher_pid" 60; then echo "the double click did not choose row 4"; exit 1; fi
launcher_pid=""
[ "$exit_status" = 4 ] || { echo "exit status $exit_status, expected 4"; exit 1; }
echo "a double click on row 4 chose it: status 4"
