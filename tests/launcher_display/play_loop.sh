#!/usr/bin/env bash
# The disk's batch file as installed (cmake --install into a folder of the
# test's own, settings in the test's own folder), run in tmux with a virtual X server: the launcher's window is
# driven by keys, the chosen program or notice is read from the pane.
#   play_loop.sh BUILD_DIR DATA_DIR rows|programs|clone
#   rows:     row 3's football game in a window, Ctrl+C back, row 4 twice (sound off, on), row 5 leaves
#   programs: sound off, golf in a window as the launcher was (silent, left
#             with F10 and Y), the launcher again, the instructions in a
#             window (fourteen keys), the launcher again, row 5: play ends
#   killed:   the launcher's window killed from outside: play ends with 0
#   clone:    play from a clone's layout instead of the installed one: row 4, row 5
set -u
build=$1 data=$2 scenario=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../e2e_lib.sh
. "$here/../e2e_lib.sh"
default_lsan_options
need_data "$data"
make_work_dir launcher-e2e
private_tmux "play_e2e_$$" plain
trap 'tm kill-server 2>/dev/null; stop_xvfb; remove_work_dir_unless_kept' EXIT

if [ "$scenario" = clone ]; then
  # A clone's layout: play at the top, the programs in build/bin, the
  # pictures in data (linked to this build's programs and the real data).
  mkdir -p "$work/clone/build"
  cp "$here/../../play" "$work/clone/play"
  ln -s "$build/bin" "$work/clone/build/bin"
  ln -s "$data" "$work/clone/data"
  play="$work/clone/play"
  # The command in build/bin runs the programs from its own real folder.
  programs=$(readlink -f "$build/bin")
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
  programs="$prefix/libexec/sports-disk"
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

fail() {
  echo "FAIL: $*"
  echo "--- pane:"; tm capture-pane -p -t play 2>/dev/null
  keep_work=1
  exit 1
}

wait_for_text() {  # text [seconds]
  wait_for "${2:-60}" "\"$1\" in the pane" pane_has_text play "$1"
}

# Process ids of the installed program $1 that run now.
pids_of() { pgrep -f "^$programs/$1( |$)" || true; }

# Prints the id of a process of the installed program $1 other than $2,
# waiting for one to start.
started_pid() {  # program [pid to pass over]
  local start=$SECONDS pid=""
  while :; do
    pid=$(pids_of "$1" | grep -vx -- "${2:-none}" | head -n 1)
    [ -n "$pid" ] && break
    (( SECONDS - start < 60 )) || { echo "FAIL: no $1 started" >&2; return 1; }
    sleep 0.1
  done
  echo "$pid"
}

last_launcher=""
# Waits for the next launcher (a process other than the last one), then
# sends it the keys $1 (xdotool names).
choose() {
  local pid
  pid=$(started_pid launcher "$last_launcher") || fail "no launcher started for: $1"
  last_launcher=$pid
  window=$(wait_for_window "$pid" 60) || fail "launcher $pid opened no window"
  if [ -n "$1" ]; then
    # shellcheck disable=SC2086 # separate key names
    xdotool key --window "$window" $1
  fi
}

# Waits for the window of the installed program $1 and sets window to it.
program_window() {
  program_pid=$(started_pid "$1") || fail "$1 did not start"
  window=$(wait_for_window "$program_pid" 60) || fail "$1 opened no window"
}

# Polls screenshots of window until it shows the text $1.
window_has_text() {
  local start=$SECONDS
  while (( SECONDS - start < 60 )); do
    window_geometry "$window"
    import -window root -depth 8 "rgb:$work/shot.rgb" 2>/dev/null &&
      "$build/bin/text_screen_check" "$work/shot.rgb" 1280 1024 "$win_x" "$win_y" "$win_w" "$win_h" \
        "text:$1" "$work/screen" >/dev/null 2>&1 && return 0
    sleep 0.3
  done
  fail "the window never showed \"$1\""
}

play_ended_with() {
  wait_for 120 "end of play" test -f "$work/status"
  [ "$(cat "$work/status")" = "play ended with $1" ] || fail "$(cat "$work/status"), expected $1"
}

case "$scenario" in
  rows)
    choose "Down Down Return"
    # Row 3: the football game, in a window as the launcher was; Ctrl+C ends
    # it and the menu comes back.
    program_window football
    window_has_text "Press any key to Continue."
    xdotool key --window "$window" ctrl+c
    choose "Down Down Down Return"
    wait_for_text "Sound is now off for the games."
    choose "Up Up Return"
    wait_for_text "Sound is now on for the games."
    choose "Up Return"
    play_ended_with 0
    ;;
  programs)
    choose "Up Up Return"
    wait_for_text "Sound is now off for the games."
    choose "Return"
    # The launcher ran in a window: golf does too, not in the pane.
    program_window golf
    window_has_text "Would You Like Instructions? <Y/N>"
    tr '\0' '\n' <"/proc/$program_pid/environ" | grep -qx "SDL_AUDIODRIVER=dummy" ||
      fail "golf runs with the sound on after row 4 turned it off"
    xdotool key --window "$window" n
    window_has_text "What Is Your Name?"
    xdotool key --window "$window" F10
    window_has_text "Do You Wish To Leave This Game?"
    xdotool key --window "$window" y
    choose "Down Return"
    program_window instructions
    window_has_text "Ver. 1.2"
    for _ in $(seq 14); do xdotool key --window "$window" x; done
    choose "Up Return"
    play_ended_with 0
    ;;
  killed)
    choose ""
    xdotool windowkill "$window"
    play_ended_with 0
    ;;
  clone)
    choose "Down Down Down Return"
    wait_for_text "Sound is now off for the games."
    choose "Up Return"
    play_ended_with 0
    ;;
  *) echo "unknown scenario $scenario"; exit 2 ;;
esac
echo "play: $scenario as expected"
