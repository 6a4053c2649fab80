#!/usr/bin/env bash
# The whole disk in a window by the mouse: a click on every row of the menu
# moves the pointer there; a double click chooses golf, the instructions
# and the football game in turn, and clicks inside each program (which
# reads keys alone) are passed over while its keys work on; a click on the
# pointer's row 5 leaves with 0. Every screen is read back from screenshots.
#   disk_window_mouse.sh SPORTS_DISK MENU_CHECK TEXT_CHECK DATA_DIR
set -u
disk=$1 check=$2 text_check=$3 data=$4
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../e2e_lib.sh
. "$here/../e2e_lib.sh"
begin_window_test
export SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config"

start_window_program "$work" "$work/disk.out" env SPORTS_DISK_DATA="$data" "$disk" || fail "no window"
launcher_pid=$program_pid
expect_text() { expect_window_shows "$text_check" "$window" "$1" "${2:-60}" "$launcher_pid"; }
keys() { xdotool key --window "$window" "$@"; }
row_y() { echo $(( 38 + 12 * ($1 - 1) + 3 )); }   # inside the row's label
click_row() { click_picture 150 "$(row_y "$1")" "${2:-1}"; }
click_inside() { window_geometry "$window"; click_picture 160 100; }

window_geometry "$window"
expect_menu 38 120 || fail "no menu after the show"
path=38
for row in 2 3 4 5 1; do
  click_row "$row"
  path="$path,$(( 38 + 12 * (row - 1) ))"
  expect_menu "$path" 30 || fail "a click on row $row did not move the pointer there"
done
echo "a click on every row moved the pointer there"

click_row 1 2
expect_text "text:Would You Like Instructions? <Y/N>"
click_inside
click_inside
keys n
expect_text "text:What Is Your Name?"
click_inside
keys F10
expect_text "text:Do You Wish To Leave This Game?"
keys y
window_geometry "$window"
expect_menu 38 60 || fail "the menu did not come back after golf"
echo "a double click on row 1: golf, its keys after clicks inside it"

click_row 2 2
expect_text "text:Ver. 1.2"
click_inside
for _ in $(seq 14); do keys x; done
# On a busy machine a key sent now and then does not arrive: x again, a
# little apart, until the menu is there (it ignores the key).
start=$SECONDS
window_geometry "$window"
until expect_menu 38 2 >/dev/null; do
  within "$start" 60 || fail "the menu did not come back after the instructions"
  keys x
done
echo "a double click on row 2: the instructions, their keys after a click inside"

click_row 3 2
expect_text "text:Ver. 1.2"
click_inside
click_inside
keys ctrl+c
window_geometry "$window"
expect_menu 38 60 || fail "the menu did not come back after the football game"
echo "a double click on row 3: the football game, Ctrl+Break after clicks inside it"

click_row 5
expect_menu 38,86 30 || fail "a click on row 5 did not move the pointer there"
click_row 5
expect_exit_status "$launcher_pid" 0 60 "a click on the pointer's row 5" "$work/disk.out" || fail "see above"
launcher_pid=""
echo "a click on the pointer's row 5 left the disk with 0"
