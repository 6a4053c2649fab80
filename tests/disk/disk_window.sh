#!/usr/bin/env bash
# The whole disk on a desktop, started without a terminal as its desktop
# entry starts it, under a window manager on a virtual X server: one window
# from the show to Leave. The show and the menu; row 1, golf in the same
# window (the same X window id); F10 and Y; the menu at once; Alt+Enter to
# full screen (where a window manager is there to make one), row 2, the
# instructions to the end in full screen, the menu still full screen; row 4
# shows its message on the screen; F12 at the menu, then Leave ends the disk
# with 0 and keeps F12's scale choice. Every screen
# is read back from screenshots. E2E_WM names the window manager (none: the
# bare X server, where nothing makes a window full screen).
# F1 lists the menu's keys at the menu and golf's in golf; the title names
# F1 until it was first pressed, and no program after.
#   disk_window.sh SPORTS_DISK MENU_CHECK TEXT_CHECK DATA_DIR HELP_CHECK
set -u
disk=$1 check=$2 text_check=$3 data=$4 help_check=$5
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../e2e_lib.sh
. "$here/../e2e_lib.sh"
begin_window_test
export SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config"

on_fail() { echo "--- the disk's output:"; cat "$work/disk.out"; }

# No terminal: standard input and output are no terminal.
disk_start=$SECONDS
start_window_program "$work" "$work/disk.out" env SPORTS_DISK_DATA="$data" "$disk" || fail "no window"
launcher_pid=$program_pid
first_window=$window
windows() { xdotool search --all --onlyvisible --pid "$launcher_pid" --name "Sports Disk" 2>/dev/null | sort -u | tr '\n' ' '; }
same_window() {
  [ "$(windows)" = "$first_window " ] || fail "$1: the windows are \"$(windows)\", not the first one ($first_window)"
}
# Full screen as the window manager keeps it; without one, nothing to check.
full_screen() {
  [ -z "${wm_pid:-}" ] || xprop -id "$first_window" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN
}

# Polls screenshots until the window shows the text screen $1 (as
# text_screen_check names it), for up to $2 seconds.
expect_text() { expect_window_shows "$text_check" "$first_window" "$1" "${2:-60}" "$launcher_pid"; }
keys() { xdotool key --window "$first_window" "$@"; }


title() { xprop -id "$first_window" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = //p'; }
title_is() { [ "$(title)" = "$1" ]; }

window_geometry "$first_window"
expect_menu 38 120 || fail "no menu after the show"
show_took=$(( SECONDS - disk_start ))
echo "one window ($first_window): the show, then the menu"
[ "$(title)" = '"Sports Disk (F1: keys)"' ] || fail "the menu's title does not name F1: $(title)"
keys F1
expect_window_shows "$help_check" "$first_window" launcher 30 "$launcher_pid"
cat "$work/check.out"
echo "F1 at the menu: the menu's keys and the window's"
# The key that takes the summary away never reaches the menu.
keys Down
expect_menu 38 30 || fail "the menu did not come back after the summary"
wait_for 10 "the title without F1 once F1 was pressed" title_is '"Sports Disk"'
keys Return
expect_text "text:Would You Like Instructions? <Y/N>"
same_window "golf"
[ "$(title)" = '"Sports Disk - Golf"' ] || fail "golf's title is $(title), with F1 pressed already in this run"
keys F1
expect_window_shows "$help_check" "$first_window" golf 30 "$launcher_pid"
echo "F1 in golf: golf's keys (F10, Ctrl+Break) and the window's"
keys x
expect_text "text:Would You Like Instructions? <Y/N>"
keys n
expect_text "text:What Is Your Name?"
same_window "golf's profile"
keys F10
expect_text "text:Do You Wish To Leave This Game?"
keys y
start=$SECONDS
window_geometry "$first_window"
expect_menu 38 60 || fail "the menu did not come back after golf"
expect_menu_without_show $(( SECONDS - start )) "$show_took" "golf in the same window, then F10 Y"
same_window "back at the menu"

if [ -n "${wm_pid:-}" ]; then
  keys alt+Return
  wait_for 30 "full screen" full_screen
  window_geometry "$first_window"
  expect_menu 38 30 || fail "no menu in full screen"
fi
keys Down Return
expect_text "text:Ver. 1.2"
full_screen || fail "the instructions are not in full screen"
for _ in $(seq 14); do keys x; done
# On a busy machine a key sent now and then does not arrive: x again, a
# little apart, until the menu is there (it ignores the key).
start=$SECONDS
until window_geometry "$first_window" && import -window root -depth 8 "rgb:$work/shot.rgb" 2>/dev/null &&
      "$check" "$work/shot.rgb" 1280 1024 "$win_x" "$win_y" "$win_w" "$win_h" "$data" 38 "$work/menu" >/dev/null 2>&1; do
  within "$start" 60 || fail "the menu did not come back after the instructions"
  keys x
  sleep 0.5
done
full_screen || fail "the menu is no longer full screen"
same_window "after the instructions"
echo "one window from the menu through the instructions and back${wm_pid:+, full screen kept}"

keys Up Up Return
window_had_text "$text_check" "Sound is now off for the games."
window_geometry "$first_window"
expect_menu 38 30 || fail "the menu did not come back after the message"
same_window "after row 4"
[ "$(cat "$work/config/sports-disk/settings")" = "sound=off" ] || fail "the setting was not kept"
echo "row 4 said so on the screen and kept sound=off"
# F12 changes the window's scale choice; Leave keeps it for the next time.
keys F12
keys Up Return
expect_exit_status "$launcher_pid" 0 60 "Leave" "$work/disk.out" || fail "Leave did not end the disk with 0"
launcher_pid=""
[ "$(cat "$work/config/sports-disk/settings")" = "$(printf 'sound=off\nscale=integer')" ] ||
  fail "F12's choice was not kept: the settings are $(cat "$work/config/sports-disk/settings")"
echo "F12's whole multiples kept for the next time"
echo "disk on a desktop: as expected"
