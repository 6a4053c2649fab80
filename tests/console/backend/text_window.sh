#!/usr/bin/env bash
# golf and the instructions in their own window on a virtual X server, each
# screen read back from screenshots and compared with the screen model cell
# by cell (text_screen_check).
#   text_window.sh SCENARIO GOLF INSTRUCTIONS TEXT_SCREEN_CHECK SEND_CLOSE FIXTURES FOOTBALL
# Scenarios:
#   golf_to_the_first_hole     no terminal: the window; profile, course 1, the
#                              first hole's cells; F10 and N, Shift+F10 and Y: status 0
#   instructions_pages         the title and all thirteen pages, then status 0
#   close_ends_with_0          the window's close button ends golf with 0 at once
#   killed_window_ends_with_0  the window's client killed from outside (xdotool windowkill)
#   destroyed_window_ends_with_0  the window destroyed by another program
#   lost_server_ends_with_0    the X server goes away under golf
#   resize                     the picture follows a resize
#   place_kept                 a window moved and resized, then closed: the next
#                              program's window opens at its size and place
#   place_links_of_another_user  run by the superuser with another user's HOME,
#                              the place file that user's link to a file of the
#                              superuser's: closing the window writes nothing and
#                              says why in one line; the superuser's own link is
#                              written through
#   full_screen                under a window manager (jwm): Alt+Enter to full
#                              screen and back, the key never reaching the program
#   window_without_desktop     --window with no desktop: one line naming why, status 1;
#                              neither a terminal nor a desktop: the same
#   football_first_screens     the football game's title, kind of game, names and
#                              first defense cell by cell; Ctrl+C: status 0
#   break_keys                 the viewer ended with status 0 by Ctrl+C, Ctrl+Pause
#                              and SIGINT, each its Ctrl+Break
#   identity                   golf's window: its title, WM_CLASS and icon read back
#   smallest_size              under jwm: the window cannot be made smaller than
#                              the picture at its own width (720 x 540)
#   ten_openings               under jwm: the viewer opened and closed ten times
#                              opens ten times at the same place
#   full_screen_kept           under jwm: a window closed in full screen; the next
#                              program opens in full screen, and Alt+Enter takes
#                              it back to the place the first had before
#   window_keys                F1's summary of the viewer's keys and the window's over
#                              the title until a key (the title naming F1 until then), F12
#                              to whole multiples and back: the viewer sees none of these keys
set -u
scenario=$1 golf=$2 instructions=$3 check=$4 send_close=$5 fixtures=$6 football=${7:-} help_check=${8:-}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../../e2e_lib.sh
. "$here/../../e2e_lib.sh"
default_lsan_options
make_work_dir text-window
trap 'stop_xvfb; [ -n "${program_pid:-}" ] && kill "$program_pid" 2>/dev/null; remove_work_dir_unless_kept' EXIT
export SDL_AUDIODRIVER=dummy

fail_case=$scenario
on_fail() { [ -f "$work/program.out" ] && { echo "--- program output:"; cat "$work/program.out"; }; }

if [ "$scenario" = window_without_desktop ]; then
  for program in "$golf" "$instructions"; do
    for how in --window ""; do
      out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" $how 2>&1 </dev/null)
      status=$?
      what="$(basename "$program") ${how:-without a terminal}"
      [ "$status" = 1 ] || fail "$what and no desktop ended with $status, not 1"
      [ "$(printf '%s\n' "$out" | wc -l)" = 1 ] || fail "$what: more than one line: $out"
      case "$how:$out" in
        --window:*"no X11 or Wayland display"*) ;;
        :*"needs a terminal or a desktop"*"no X11 or Wayland display"*) ;;
        *) fail "$what: the line does not say why: $out" ;;
      esac
      echo "$what: $out"
    done
  done
  exit 0
fi

start_xvfb || exit 1
start_window_manager
# The scenarios about a window manager's ways have one whatever E2E_WM says.
start_jwm() { start_window_manager jwm; }

# Polls screenshots until the window shows WHAT (see text_screen_check) or
# $2 seconds pass (default 60).
expect_screen() { expect_window_shows "$check" "$window" "$1" "${2:-60}" "$program_pid"; }  # what [seconds]

# Polls until the screen no longer shows TEXT.
expect_gone() {  # text
  local start=$SECONDS
  while within "$start" 60; do
    import -window root -depth 8 "rgb:$work/shot.rgb" 2>/dev/null &&
      ! "$check" "$work/shot.rgb" 1280 1024 "$win_x" "$win_y" "$win_w" "$win_h" "text:$1" x >/dev/null 2>&1 &&
      return 0
    sleep 0.3
  done
  fail "\"$1\" stayed on the screen"
}

keys() { xdotool key --window "$window" "$@"; }

# Polls until the window no longer shows WHAT (something covers it).
expect_covered() {  # what
  local start=$SECONDS
  while within "$start" 60; do
    window_geometry "$window"
    if import -window root -depth 8 "rgb:$work/shot.rgb" 2>/dev/null; then
      "$check" "$work/shot.rgb" 1280 1024 "$win_x" "$win_y" "$win_w" "$win_h" "$1" "$work/covered" >/dev/null 2>&1
      [ $? = 1 ] && return 0
    fi
    sleep 0.3
  done
  fail "nothing came over $1"
}

expect_status() {  # status seconds what
  expect_exit_status "$program_pid" "$1" "$2" "$3" "$work/program.out" || fail "$3"
  program_pid=""
}

start_golf() {
  # No terminal at all: the program must choose the window by itself.
  start_window_program "$work" "$work/program.out" "$golf" || fail "golf opened no window"
  expect_screen "text:Would You Like Instructions? <Y/N>"
}

case "$scenario" in
  golf_to_the_first_hole)
    # Each screen as golf's own screen holds it after the same keys on the
    # virtual clock; the first hole also as the terminal test expects it.
    start_golf
    expect_screen "golf:"
    keys n
    # The window draws golf's screen only while golf waits for a key, so a
    # question on the screen is already being read.
    expect_screen "golf:n"
    xdotool type --window "$window" ann
    keys Return
    expect_screen "golf:n|ann\\r"
    xdotool type --window "$window" 10
    keys Return
    expect_screen "golf:n|ann\\r|10\\r"
    keys 3
    expect_screen "golf:n|ann\\r|10\\r|3"
    keys 1
    expect_screen "golf:n|ann\\r|10\\r|3|1"
    expect_screen "cells:$fixtures/e2e_first_hole.chars:$fixtures/e2e_first_hole.colours"
    echo "the first hole shows cell by cell"
    window_geometry "$window"
    [ "$win_w $win_h" = "720 540" ] || fail "the first window is $win_w x $win_h, not 720 x 540"
    expect_screen "ninth:$fixtures/e2e_first_hole.chars:$fixtures/e2e_first_hole.colours"
    cat "$work/check.out"
    keys F10
    expect_screen "text:Do You Wish To Leave This Game?"
    keys n
    expect_gone "Do You Wish To Leave This Game?"
    keys shift+F10
    expect_screen "text:Do You Wish To Leave This Game?"
    keys y
    expect_status 0 30 "F10, N, then Shift+F10 and Y"
    ;;
  instructions_pages)
    start_window_program "$work" "$work/program.out" "$instructions" || fail "no instructions window"
    for page in $(seq 0 13); do
      expect_screen "instructions:$page"
      keys x
    done
    echo "the title and thirteen pages show cell by cell"
    expect_status 0 30 "the key after the last page"
    ;;
  close_ends_with_0)
    start_golf
    "$send_close" "$window" || fail "could not ask the window to close"
    expect_status 0 10 "the close button"
    ;;
  killed_window_ends_with_0)
    start_golf
    xdotool windowkill "$window"
    expect_status 0 30 "the window killed from outside"
    ;;
  destroyed_window_ends_with_0)
    start_golf
    "$send_close" --destroy "$window" || fail "could not destroy the window"
    expect_status 0 30 "the window destroyed by another program"
    ;;
  lost_server_ends_with_0)
    start_golf
    stop_xvfb
    expect_status 0 30 "the X server gone"
    ;;
  resize)
    start_window_program "$work" "$work/program.out" "$instructions" --window || fail "no instructions window"
    expect_screen "instructions:0"
    keys x
    expect_screen "instructions:1"
    # Taller than 4:3: the border colour above and below; then wider; then
    # of no whole factor: the sharp fill. Each size, frame and all, fits the
    # screen under a window manager too.
    xdotool windowmove "$window" 0 0
    for size in 1200x960 1000x760 760x560; do
      xdotool windowsize "$window" "${size%x*}" "${size#*x}"
      wait_for 30 "the size $size" sh -c "xdotool getwindowgeometry '$window' | grep -q 'Geometry: $size'"
      expect_screen "instructions:1"
      echo "after a resize to $size the page shows cell by cell"
    done
    keys x
    expect_screen "instructions:2"
    ;;
  football_first_screens)
    start_window_program "$work" "$work/program.out" "$football" || fail "no football window"
    expect_screen "football:"
    keys x
    expect_screen "football:x"
    xdotool type --window "$window" 3
    keys Return
    expect_screen "football:x|3\\r"
    xdotool type --window "$window" Home
    keys Return
    expect_screen "football:x|3\\r|Home\\r"
    xdotool type --window "$window" Away
    keys Return
    expect_screen "football:x|3\\r|Home\\r|Away\\r"
    echo "the football game's first screens show cell by cell"
    keys ctrl+c
    expect_status 0 30 "Ctrl+C in the football window"
    ;;
  break_keys)
    for how in ctrl+c ctrl+Pause SIGINT; do
      start_window_program "$work" "$work/program.out" "$instructions" || fail "no instructions window"
      expect_screen "instructions:0"
      if [ "$how" = SIGINT ]; then kill -INT "$program_pid"; else keys "$how"; fi
      expect_status 0 30 "$how in the viewer's window"
    done
    ;;
  place_kept)
    start_window_program "$work" "$work/program.out" "$instructions" || fail "no instructions window"
    expect_screen "instructions:0"
    xdotool windowsize "$window" 1000 760 windowmove "$window" 40 50
    wait_for 30 "the new place" sh -c "xwininfo -id '$window' | grep -q 'Absolute upper-left X:  40'"
    wait_for 30 "the new size" sh -c "xwininfo -id '$window' | grep -q 'Width: 1000'"
    "$send_close" "$window" || fail "could not ask the window to close"
    expect_status 0 10 "the instructions closed"
    [ -s "$work/state/sports-disk/window-place" ] || fail "no place was kept"
    start_golf
    window_geometry "$window"
    [ "$win_x $win_y $win_w $win_h" = "40 50 1000 760" ] ||
      fail "golf's window opened at $win_x $win_y $win_w $win_h, not where the last one was (40 50 1000 760)"
    echo "golf's window opened at 40 50 1000 760, where the instructions' window was"
    ;;
  place_hostile)
    # What lies where the window's place is kept never stops a window: a
    # pipe (never waited on), a link to an endless device (never read on),
    # a link at a temporary name (never written through); a relative state
    # folder is not used.
    state=$work/state/sports-disk
    mkdir -p "$state"
    echo "keep me" >"$work/victim"
    for how in fifo zero part relative; do
      rm -f "$state/window-place" "$state/window-place.part"
      case "$how" in
        fifo) mkfifo "$state/window-place" ;;
        zero) ln -s /dev/zero "$state/window-place" ;;
        part) ln -s "$work/victim" "$state/window-place.part" ;;
      esac
      if [ "$how" = relative ]; then
        XDG_STATE_HOME=state-here HOME=home-here start_window_program "$work" "$work/program.out" "$instructions" ||
          fail "no window with a relative state folder"
      else
        start_window_program "$work" "$work/program.out" "$instructions" || fail "no window with the place file a $how"
      fi
      "$send_close" "$window" || fail "could not ask the window to close"
      expect_status 0 30 "the window closed, the place file a $how"
    done
    [ "$(cat "$work/victim")" = "keep me" ] || fail "the place was written through a link at its temporary name"
    [ -e "$work/state-here" ] || [ -e "$work/home-here" ] && fail "a relative state folder was used"
    echo "a pipe, an endless device, a linked temporary name and a relative folder: each window opened and closed with 0"
    ;;
  place_links_of_another_user)
    need_superuser "a link of another user"
    home=$work/home place=$work/home/.local/state/sports-disk/window-place victim=$work/root/secret
    mkdir -p "$home/.local/state/sports-disk" "$work/root"
    echo "keep me" >"$victim"
    chmod 640 "$victim"
    ln -s "$victim" "$place"
    owned_by_other_user "$place" "$home/.local/state/sports-disk" "$home/.local/state" "$home/.local" "$home"
    in_their_home() {
      start_window_program "$work" "$work/program.out" env -u XDG_STATE_HOME HOME="$home" "$instructions" ||
        fail "no instructions window"
      expect_screen "instructions:0"
      "$send_close" "$window" || fail "could not ask the window to close"
      expect_status 0 30 "the window closed"
    }
    in_their_home
    [ "$(cat "$victim")" = "keep me" ] || fail "the superuser's file was written: $(cat "$victim")"
    [ "$(stat -c %a:%u "$victim")" = 640:0 ] || fail "the superuser's file changed: $(stat -c %a:%u "$victim")"
    [ -L "$place" ] || fail "the link went"
    expected="instructions: the window's place is not kept: cannot write $place: a link of another user"
    [ "$(cat "$work/program.out")" = "$expected" ] || fail "the program did not say only \"$expected\""
    echo "another user's link to the superuser's file: not written; said: $(cat "$work/program.out")"
    chown -h 0:0 "$place"
    in_their_home
    grep -qxE '[0-9-]+ [0-9-]+ [0-9]+ [0-9]+' "$victim" || fail "no place through the superuser's own link: $(cat "$victim")"
    [ -L "$place" ] || fail "the link went"
    [ "$(stat -c %a:%u "$victim")" = 640:0 ] || fail "the file's mode or owner changed: $(stat -c %a:%u "$victim")"
    [ -s "$work/program.out" ] && fail "the program said something: $(cat "$work/program.out")"
    echo "the superuser's own link: written through ($(cat "$victim"))"
    ;;
  identity)
    start_golf
    xprop -id "$window" WM_CLASS _NET_WM_NAME _NET_WM_ICON >"$work/xprop.out" 2>&1
    head -c 2000 "$work/xprop.out" | head -n 4
    grep -qx 'WM_CLASS(STRING) = "sports-disk", "sports-disk"' "$work/xprop.out" || fail "not the disk's window class"
    grep -q '^_NET_WM_NAME(UTF8_STRING) = "Sports Disk - Golf (F1: keys)"$' "$work/xprop.out" || fail "not golf's title"
    grep -q 'Icon (64 x 64)' "$work/xprop.out" || fail "no 64 x 64 icon"
    # The icon is the emblem, not an empty square: many of its pixels are opaque.
    opaque=$(xprop -id "$window" -notype 32c _NET_WM_ICON | tr ',' '\n' | tail -n +3 |
             awk '{ v = $1 + 0; if (v >= 4278190080) n++ } END { print n + 0 }')
    [ "$opaque" -gt 400 ] || fail "the icon has only $opaque opaque pixels"
    echo "title, class and a 64 x 64 icon of $opaque opaque pixels"
    ;;
  smallest_size)
    start_jwm
    start_window_program "$work" "$work/program.out" "$instructions" --window || fail "no instructions window"
    expect_screen "instructions:0"
    xprop -id "$window" WM_NORMAL_HINTS | grep -q 'minimum size: 720 by 540' || fail "no minimum size of 720 x 540"
    xdotool windowsize "$window" 400 300
    xdotool windowsize "$window" 1000 750
    wait_for 30 "the larger size" sh -c "xdotool getwindowgeometry '$window' | grep -q 'Geometry: 1000x750'"
    xdotool windowsize "$window" 400 300
    wait_for 30 "the smallest size" sh -c "xdotool getwindowgeometry '$window' | grep -q 'Geometry: 720x540'"
    expect_screen "instructions:0"
    echo "asked for 400 x 300, the window stayed 720 x 540 and shows the title cell by cell"
    ;;
  ten_openings)
    start_jwm
    first=""
    for i in $(seq 1 10); do
      start_window_program "$work" "$work/program.out" "$instructions" --window || fail "no instructions window ($i)"
      wait_for 30 "the frame" sh -c "xprop -id '$window' _NET_FRAME_EXTENTS | grep -q ' = '"
      expect_screen "instructions:0"
      window_geometry "$window"
      echo "opening $i: $win_x $win_y $win_w $win_h"
      [ -z "$first" ] && first="$win_x $win_y $win_w $win_h"
      [ "$win_x $win_y $win_w $win_h" = "$first" ] || fail "opening $i at $win_x $win_y $win_w $win_h, not $first"
      "$send_close" "$window" || fail "could not ask the window to close"
      expect_status 0 10 "the viewer closed ($i)"
    done
    echo "ten openings at $first"
    ;;
  window_keys)
    start_window_program "$work" "$work/program.out" "$instructions" --window || fail "no instructions window"
    expect_screen "instructions:0"
    title() { xprop -id "$window" _NET_WM_NAME; }
    title | grep -qF '"Sports Disk - Gridmash Instructions (F1: keys)"' || fail "the title does not name F1: $(title)"
    keys F1
    expect_covered "instructions:0"
    expect_window_shows "$help_check" "$window" instructions 30 "$program_pid"
    cat "$work/check.out"
    echo "F1: the summary of the viewer's keys and the window's covers the title"
    wait_for 10 "the title without F1" sh -c "xprop -id '$window' _NET_WM_NAME | grep -qF '\"Sports Disk - Gridmash Instructions\"'"
    keys x
    expect_screen "instructions:0"
    echo "a key took the summary away; the viewer saw neither key"
    keys x
    expect_screen "instructions:1"
    xdotool windowmove "$window" 0 0 windowsize "$window" 1000 700
    wait_for 30 "the new size" sh -c "xdotool getwindowgeometry '$window' | grep -q 'Geometry: 1000x700'"
    expect_screen "instructions:1"
    keys F12
    WINDOW_SHOT_SCALE=integer expect_screen "instructions:1"
    echo "F12: whole multiples (720 x 540 in 1000 x 700)"
    keys F12
    expect_screen "instructions:1"
    keys x
    expect_screen "instructions:2"
    echo "F12 again: the sharp fill; the viewer saw neither F12"
    ;;
  full_screen_kept)
    start_jwm
    start_window_program "$work" "$work/program.out" "$instructions" --window || fail "no instructions window"
    expect_screen "instructions:0"
    window_geometry "$window"
    windowed="${win_w}x$win_h"
    keys alt+Return
    wait_for 30 "full screen" sh -c "xdotool getwindowgeometry '$window' | grep -q 'Geometry: 1280x1024'"
    "$send_close" "$window" || fail "could not ask the window to close"
    expect_status 0 10 "the instructions closed in full screen"
    grep -q ' full$' "$work/state/sports-disk/window-place" || fail "no full screen kept: $(cat "$work/state/sports-disk/window-place")"
    start_golf
    wait_for 30 "golf in full screen" sh -c "xdotool getwindowgeometry '$window' | grep -q 'Geometry: 1280x1024'"
    keys alt+Return
    wait_for 30 "golf's window back" sh -c "xdotool getwindowgeometry '$window' | grep -q 'Geometry: $windowed'"
    echo "golf opened in full screen as the instructions closed, and went back to $windowed"
    ;;
  full_screen)
    start_jwm
    start_window_program "$work" "$work/program.out" "$instructions" --window || fail "no instructions window"
    expect_screen "instructions:0"
    window_geometry "$window"
    windowed="${win_w}x$win_h"
    keys alt+Return
    wait_for 30 "full screen" sh -c "xdotool getwindowgeometry '$window' | grep -q 'Geometry: 1280x1024'"
    expect_screen "instructions:0"
    echo "Alt+Enter: full screen at 1280 x 1024, the title shows cell by cell"
    keys alt+Return
    wait_for 30 "the window back" sh -c "xdotool getwindowgeometry '$window' | grep -q 'Geometry: $windowed'"
    expect_screen "instructions:0"
    # The two Alt+Enter went to the window: the x turns the first page, not the third.
    keys x
    expect_screen "instructions:1"
    echo "Alt+Enter again: back to $windowed; the viewer never saw the key"
    ;;
  *) echo "unknown scenario $scenario"; exit 2 ;;
esac
echo "$scenario: as expected"
