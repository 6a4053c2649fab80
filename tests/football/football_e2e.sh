#!/usr/bin/env bash
# The football game end to end in tmux: the title screen, the kind of game,
# two names and two defenses, the coin toss and the first plays of a game
# against the computer; Ctrl+C there ends it with status 0 and a sane
# terminal. A quick computer game watched to its first statistics. In a
# terminal of 24 rows all of it shows, rows 1 to 24 (the game leaves row 25
# empty), with the mark pointing below at the end of row 24.
# Usage: football_e2e.sh PATH_TO_FOOTBALL [ROWS: 25 (default) or 24]
set -u
bin=$1 rows=${2:-25}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../e2e_lib.sh
. "$here/../e2e_lib.sh"
export LC_ALL=C.UTF-8
need_tmux
default_lsan_options
make_work_dir football-e2e
private_tmux "football_e2e_$$" plain
trap 'tm kill-server 2>/dev/null; remove_work_dir_unless_kept' EXIT

# Waits (30 s, times the patience) until the screen of session $1 holds TEXT.
wait_text() { wait_for_text "$1" "$2" 30; }
# Types an entry once the question is on the screen.
answer() {  # name question text
  wait_text "$1" "$2"
  tm send-keys -t "$1" -l "$3"
  tm send-keys -t "$1" Enter
}

# Against the computer, to the first play, then Ctrl+C.
start_in_pane game 80 "$rows" "$bin"
wait_text game "Press any key to Continue."
tm send-keys -t game x
answer game "KIND OF GAME?" 2
answer game "NAME OF YOUR TEAM?" Bears
answer game "NAME OF THE COMPUTER'S TEAM?" Lions
answer game "DEFENSE OF Bears?" 4
answer game "DEFENSE OF Lions?" 1
wait_text game "PRESS ANY KEY TO START THE GAME"
tm send-keys -t game x
# The first play: the player kicks off (1), or receives and is asked for a play.
kicks_off() { pane_has_text game "Bears KICKS OFF TO Lions: 1 NORMAL KICKOFF"; }
first_play() { kicks_off || pane_text game | grep -qE "Bears BALL ON .*PLAY\?"; }
wait_for 30 "first play after the toss" first_play
if kicks_off; then
  tm send-keys -t game 1
  wait_text game "YOUR DEFENSE?"
  wait_text game "DEFENSES: 1 RUN  2 PASS  3 PASS BLITZ"
fi
for label in "[DWN:]" "[BALL ON:]" "[TOGO:]" "SHORT DIVE" "RAZZLE-DAZZLE" "FIELDGOAL" "PUNT"; do
  pane_has_text game "$label" || fail "game: '$label' not on the screen"
done
# The last row of the pane: row 24 of the game's screen, and at 24 rows the mark.
expect_mark() {  # what
  local last
  last=$(pane_text game | sed -n "${rows}p")
  if ((rows == 24)); then
    [[ "${last:79:1}" == "▼" ]] || fail "game: no mark at the end of the last row $1: '$last'"
  else
    [[ "$last" != *"▼"* ]] || fail "game: a mark on the last row of 25 $1: '$last'"
  fi
}
expect_mark "at the first play"

# Four questions of the game answered as they come (the first one, still
# waiting, among them): a play, a defense or the kickoff.
info_line() { pane_text game | sed -n 18p; }
info_line_is_not() { [[ "$(info_line)" != "$1" ]]; }
answered=0 start=$SECONDS
while ((answered < 4)); do
  within "$start" 60 || fail "game: $answered questions answered, then none came"
  line=$(info_line)
  case "$line" in
    *"PLAY?") tm send-keys -t game 1 Enter ;;
    *"YOUR DEFENSE?") expect_mark "with the defenses shown"; tm send-keys -t game 1 ;;
    *"1 NORMAL KICKOFF  2 ON-SIDE KICK ?") tm send-keys -t game 1 ;;
    *) sleep 0.1; continue ;;
  esac
  answered=$((answered + 1))
  wait_for 30 "answered question $answered to go" info_line_is_not "$line"
done
tm send-keys -t game C-c
wait_exit game
[[ "$status" == 0 ]] || fail "game: exit status '$status' after Ctrl+C"
expect_sane_terminal game

# The computer against itself, quick: its first quarter's statistics in seconds.
start_in_pane quick 80 "$rows" "$bin" --quick
wait_text quick "Press any key to Continue."
tm send-keys -t quick x
answer quick "KIND OF GAME?" 3
answer quick "NAME OF THE FIRST TEAM?" Home
answer quick "NAME OF THE SECOND TEAM?" Away
answer quick "DEFENSE OF Home?" 2
answer quick "DEFENSE OF Away?" 3
wait_text quick "PRESS ANY KEY TO START THE GAME"
tm send-keys -t quick x
wait_text quick "END OF QUARTER 1"
wait_text quick "TIME OF POSSESSION"
tm send-keys -t quick C-c
wait_exit quick
[[ "$status" == 0 ]] || fail "quick: exit status '$status' after Ctrl+C"

# --help lists every option.
help=$("$bin" --help)
for option in --quick --window --terminal --help --version; do
  grep -qF -- "$option" <<<"$help" || fail "--help does not list $option"
done

echo "football end to end: all checks passed"
