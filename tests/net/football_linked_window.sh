#!/usr/bin/env bash
# The football game on two screens with one of them a window: the hosting
# player's game in its own window on a virtual X server, the joining
# player's in a terminal (tmux), over loopback. Both name their teams and
# pick their levels, play the first play, and the window's board (read back
# from screenshots) shows what the terminal's shows; the window's break key
# ends the game on both, each with status 0.
# usage: football_linked_window.sh SPORTS_DISK TEXT_SCREEN_CHECK
set -u
disk=$1 check=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../e2e_lib.sh
. "$here/../e2e_lib.sh"
need_tmux
default_lsan_options
make_work_dir football-linked-window
private_tmux "football_linked_window_$$"
trap 'tm kill-server 2>/dev/null; [ -n "${program_pid:-}" ] && kill "$program_pid" 2>/dev/null; stop_xvfb; remove_work_dir_unless_kept' EXIT
export SDL_AUDIODRIVER=dummy
on_fail() { [ -f "$work/host.out" ] && { echo "--- the window's output:"; cat "$work/host.out"; }; }

start_xvfb || exit 1
start_window_manager

# The window's side; port 0: the system picks a free one, and the line to
# give the other player (on standard error, not the terminal here) says it.
mkdir -p "$work/state_host" "$work/state_guest"
start_window_program "$work" "$work/host.out" env XDG_STATE_HOME="$work/state_host" \
  "$disk" football --window --host 0 || fail "no window for the hosting player"
host_pid=$program_pid
join_line() { grep -o 'sports-disk football --join [^ ]*:[0-9]*' "$work/host.out" | head -1; }
wait_for 60 "the line to give the other player" join_line
port=$(join_line | sed 's/.*:\([0-9]*\)$/\1/')
echo "the window waits on port $port"
expect_window_shows "$check" "$window" "text:WAITING FOR THE OTHER PLAYER" 60 "$host_pid"

start_in_pane guest 80 25 env XDG_STATE_HOME="$work/state_guest" "$disk" football --terminal --join "127.0.0.1:$port"
has() { pane_has_text guest "$1"; }
wait_text() { wait_for 60 "'$1' on the terminal" has "$1"; }
shows() { expect_window_shows "$check" "$window" "text:$1" 60 "$host_pid"; }
win_keys() { xdotool key --window "$window" "$@"; }
win_type() { xdotool type --window "$window" --delay 50 "$1"; }

# The title on both, then each side its name and level, unseen by the other.
shows "Press any key to Continue."
wait_text "Press any key to Continue."
win_keys x
tm send-keys -t guest x
shows "NAME OF YOUR TEAM?"
win_type Bears
win_keys Return
wait_text "NAME OF YOUR TEAM?"
tm send-keys -t guest -l Colts
tm send-keys -t guest Enter
shows "DEFENSE OF Bears?"
win_keys 1
win_keys Return
wait_text "DEFENSE OF Colts?"
tm send-keys -t guest 2 Enter
wait_text "PRESS ANY KEY TO START THE GAME"
shows "PRESS ANY KEY TO START THE GAME"

# Every row of the terminal's board (the scoreboard and the field) is on the
# window's screen too: the same game on both.
same_board() {
  local row
  while IFS= read -r row; do
    row=$(sed 's/[[:space:]]*$//' <<<"$row")
    [ -z "${row// /}" ] && continue
    import -window root -depth 8 "rgb:$work/shot.rgb" 2>/dev/null || return 1
    window_geometry "$window"
    "$check" "$work/shot.rgb" 1280 1024 "$win_x" "$win_y" "$win_w" "$win_h" "text:$row" "$work/board" \
      >/dev/null 2>&1 || return 1
  done < <(pane_text guest | sed -n 1,17p)
}
wait_for 60 "the window's board as the terminal's after the coin toss" same_board

# The kickoff by whoever kicks, then the first play: each side calls, the
# offense a short dive, the defense the all-round defense.
win_keys x
tm send-keys -t guest x
window_asks() {  # text
  import -window root -depth 8 "rgb:$work/shot.rgb" 2>/dev/null && window_geometry "$window" &&
    "$check" "$work/shot.rgb" 1280 1024 "$win_x" "$win_y" "$win_w" "$win_h" "text:$1" "$work/ask" >/dev/null 2>&1
}
kick_asked() { has "1 NORMAL KICKOFF" || window_asks "1 NORMAL KICKOFF"; }
wait_for 60 "the kickoff's question" kick_asked
if has "1 NORMAL KICKOFF"; then tm send-keys -t guest 1; else win_keys 1; fi
asked_both() { { has "PLAY?" || has "YOUR DEFENSE?"; } && { window_asks "PLAY?" || window_asks "YOUR DEFENSE?"; }; }
wait_for 60 "a call asked on both screens" asked_both
if has "YOUR DEFENSE?"; then
  tm send-keys -t guest 5
  win_keys 1 Return
else
  tm send-keys -t guest 1 Enter
  win_keys 5
fi
played() { has "DOWN 2" || has "1ST DOWN" || has "DOWN 1"; }
wait_for 60 "the first play's result on the terminal" played
wait_for 60 "the window's board as the terminal's after the first play" same_board
echo "the window and the terminal show the same game after the toss and the first play"

# The break key in the window ends its game at once (status 0); the other
# player is told, and his game ends with 0 after a key.
win_keys ctrl+c 2>/dev/null  # the window may be gone before the key is let go
host_ended() { ! kill -0 "$host_pid" 2>/dev/null; }
wait_for 60 "the window's end after its break key" host_ended
wait "$host_pid"
host_status=$?
program_pid=
[ "$host_status" = 0 ] || fail "the window's game ended with $host_status, not 0"
# A player in the middle of his own call hears of it once it is in.
told_or_asked() { has "THE OTHER PLAYER ENDED THE GAME" || has "PLAY?" || has "YOUR DEFENSE?"; }
wait_for 60 "the end or a call on the terminal" told_or_asked
if ! has "THE OTHER PLAYER ENDED THE GAME"; then
  if has "YOUR DEFENSE?"; then tm send-keys -t guest 5; else tm send-keys -t guest 1 Enter; fi
fi
wait_text "THE OTHER PLAYER ENDED THE GAME"
tm send-keys -t guest x
wait_exit guest 60
[ "$status" = 0 ] || fail "the joining player's game ended with $status, not 0"
expect_sane_terminal guest
[ ! -e "$work/state_guest/sports-disk/football-join" ] || fail "the token of a game that ended is kept"
echo "football linked window test passed"
