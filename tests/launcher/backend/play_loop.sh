#!/usr/bin/env bash
# The disk as installed (cmake --install into a folder of the test's own,
# settings in the test's own folder), started in tmux with a virtual X
# server: one window for the whole disk, driven by keys, each screen read
# back from screenshots.
#   play_loop.sh BUILD_DIR DATA_DIR rows|programs|killed|clone
#   rows:     row 3's football game in the same window, Ctrl+C and the menu
#             again, row 4 twice (sound off, on), row 5 leaves
#   programs: sound off, golf in the same window (left with F10 and Y), the
#             menu, the instructions there too (fourteen keys), the menu, row 5
#   killed:   the window killed from outside: the disk ends with 0
#   clone:    ./play from a clone's layout instead of the installed one: row 4, row 5
set -u
build=$1 data=$2 scenario=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../../e2e_lib.sh
. "$here/../../e2e_lib.sh"
default_lsan_options
need_data "$data"
need_tmux
make_work_dir launcher-e2e
private_tmux "play_e2e_$$" plain
trap 'tm kill-server 2>/dev/null; stop_xvfb; remove_work_dir_unless_kept' EXIT
check="$build/bin/launcher_screen_check"

if [ "$scenario" = clone ]; then
  # A clone's layout: play at the top, the programs in build/bin, the
  # pictures in data (linked to this build's programs and the real data).
  mkdir -p "$work/clone/build"
  cp "$here/../../../play" "$work/clone/play"
  ln -s "$build/bin" "$work/clone/build/bin"
  ln -s "$data" "$work/clone/data"
  play="$work/clone/play"
else
  if ! cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1; then
    echo "cmake --install failed:"; cat "$work/install.log"; exit 1
  fi
  prefix=$(readlink -f "$work/prefix")
  for f in bin/sports-disk libexec/sports-disk/launcher share/sports-disk/sports.cpr share/sports-disk/rnd.dat; do
    [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
  done
  [ -x "$prefix/bin/sports-disk" ] || { echo "sports-disk is installed without its execute permission"; exit 1; }
  play="$prefix/bin/sports-disk"
fi

start_xvfb || exit 1
cat >"$work/run.sh" <<RUN
#!/bin/sh
cd /
XDG_CONFIG_HOME="$work/config" "$play"
echo "play ended with \$?" >"$work/status"
exec sleep 600
RUN
# Started from the root folder: play must find everything from its own place.
tm new-session -d -s play -x 80 -y 25 "env TERM=xterm-256color DISPLAY=$DISPLAY sh $work/run.sh"

fail_pane=play

wait_for_text() {  # text [seconds]
  wait_for "${2:-60}" "\"$1\" in the pane" pane_has_text play "$1"
}


# The disk's one window, once it is there; every screen comes in it. The
# disk is the child of this test's own pane (other tests run disks too).
disk_window() {
  local start=$SECONDS
  until launcher_pid=$(pane_child play "sports-disk$") && [ -n "$launcher_pid" ] &&
        window=$(wait_for_window "$launcher_pid" 5); do
    within "$start" 60 || fail "the disk opened no window"
    sleep 0.2
  done
  first_window=$window
}

# Waits for the menu with the pointer on row 1 in the disk's window (the
# same window as ever), then sends it the keys $1 (xdotool names).
choose() {
  window_geometry "$first_window"
  expect_menu 38 120 || fail "no menu for: $1"
  [ "$(xdotool search --all --onlyvisible --pid "$launcher_pid" --name "Sports Disk" | head -n 1)" = "$first_window" ] ||
    fail "the disk's window changed"
  if [ -n "$1" ]; then
    # shellcheck disable=SC2086 # separate key names
    xdotool key --window "$first_window" $1
  fi
}

# On a busy machine a key sent now and then does not arrive: the key $1
# again, a little apart, until the menu is there (it ignores the key).
keys_until_menu() {
  local start=$SECONDS
  until window_geometry "$first_window" && import -window root -depth 8 "rgb:$work/shot.rgb" 2>/dev/null &&
        "$check" "$work/shot.rgb" 1280 1024 "$win_x" "$win_y" "$win_w" "$win_h" "$data" 38 "$work/menu" >/dev/null 2>&1; do
    within "$start" 60 || fail "no menu after the last page"
    xdotool key --window "$first_window" "$1"
    sleep 0.5
  done
}


# Polls screenshots of window until it shows the text $1.
window_has_text() { expect_window_shows "$build/bin/text_screen_check" "$window" "text:$1"; }

play_ended_with() {
  wait_for 120 "end of play" test -f "$work/status"
  [ "$(cat "$work/status")" = "play ended with $1" ] || fail "$(cat "$work/status"), expected $1"
}

disk_window
case "$scenario" in
  rows)
    choose "Down Down Return"
    # Row 3: the football game in the disk's window; Ctrl+C ends it and the
    # menu comes back.
    window=$first_window
    window_has_text "Press any key to Continue."
    xdotool key --window "$first_window" ctrl+c
    choose "Down Down Down Return"
    window_had_text "$build/bin/text_screen_check" "Sound is now off for the games."
    choose "Up Up Return"
    window_had_text "$build/bin/text_screen_check" "Sound is now on for the games."
    choose "Up Return"
    play_ended_with 0
    ;;
  programs)
    choose "Up Up Return"
    window_had_text "$build/bin/text_screen_check" "Sound is now off for the games."
    choose "Return"
    window_has_text "Would You Like Instructions? <Y/N>"
    xdotool key --window "$window" n
    window_has_text "What Is Your Name?"
    xdotool key --window "$window" F10
    window_has_text "Do You Wish To Leave This Game?"
    xdotool key --window "$window" y
    choose "Down Return"
    window_has_text "Ver. 1.2"
    for _ in $(seq 14); do xdotool key --window "$window" x; done
    keys_until_menu x
    choose "Up Return"
    play_ended_with 0
    ;;
  killed)
    choose ""
    xdotool windowkill "$first_window"
    play_ended_with 0
    ;;
  clone)
    choose "Down Down Down Return"
    window_had_text "$build/bin/text_screen_check" "Sound is now off for the games."
    choose "Up Return"
    play_ended_with 0
    ;;
  *) echo "unknown scenario $scenario"; exit 2 ;;
esac
echo "play: $scenario as expected"
