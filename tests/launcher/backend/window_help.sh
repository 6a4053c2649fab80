#!/usr/bin/env bash
# F1 in the launcher's own window: the title names F1 until it is pressed;
# the summary lists the menu's keys and the window's (read back from a
# screenshot against the window's own drawing of it); the key that takes it
# away (Down) never reaches the menu, so Enter then starts row 1.
#   window_help.sh LAUNCHER SCREEN_CHECK HELP_CHECK DATA_DIR
set -u
launcher=$1 check=$2 help_check=$3 data=$4
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../../e2e_lib.sh
. "$here/../../e2e_lib.sh"
begin_window_test
title() { xprop -id "$window" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = //p'; }
title_is() { [ "$(title)" = "$1" ]; }

start_launcher_window --menu
window_geometry "$window"
expect_menu 38 120 || exit 1
title_is '"Sports Disk (F1: keys)"' || fail "the title does not name F1: $(title)"
xdotool key --window "$window" F1
expect_window_shows "$help_check" "$window" launcher 30 "$launcher_pid"
cat "$work/check.out"
wait_for 10 "the title without F1 once F1 was pressed" title_is '"Sports Disk"'
xdotool key --window "$window" Down
expect_menu 38 30 || fail "the menu did not come back, its pointer on row 1, after the summary"
xdotool key --window "$window" Return
expect_exit_status "$launcher_pid" 1 60 "Enter after the summary" "$work/launcher.out" || fail "Enter did not start row 1"
launcher_pid=""
echo "F1: the menu's keys; the title named F1 until then; the key after it never reached the menu"
