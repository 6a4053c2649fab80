#!/usr/bin/env bash
# How long golf and the football game take to settle after 10 KB are pasted
# at a prompt (keys the prompt refuses or passes over): each program runs in
# a detached 80 x 25 tmux session; at each prompt the paste is put in at
# once, followed by the keys that answer the prompt, and the time is taken
# from the paste to the screen that the answer brings (polled every 20 ms).
# A prompt that has not settled after LIMIT seconds (default 60) is said so.
# A measurement, not a test.
# Usage: prompt_paste.sh [BUILD_DIR] [BYTES] [LIMIT]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../tests/e2e_lib.sh
. "$here/../tests/e2e_lib.sh"
golf=$(program_or_newest golf "${1:+$1/bin/golf}") || exit 2
football=$(program_or_newest football "${1:+$1/bin/football}") || exit 2
bytes=${2:-10240}
limit=${3:-60}

start_bench_tmux
# A typed entry drops the keys already waiting when it starts, so give the
# game a moment to reach its key wait after the prompt shows.
prompt() { wait_for_text bench "$1" 30; sleep 0.3; }
answer() { prompt "$1"; tm send-keys -t bench -l "$2"; tm send-keys -t bench Enter; }

# paste WHAT CHARACTER TEXT KEYS...: pastes BYTES of CHARACTER, sends KEYS
# (tmux key names), and times the wait for TEXT on the screen.
paste() {
  local what=$1 ch=$2 text=$3 t0 t1
  shift 3
  head -c "$bytes" /dev/zero | tr '\0' "$ch" >"$work/paste"
  tm load-buffer -b paste "$work/paste"
  t0=$(date +%s%N)
  tm paste-buffer -b paste -t bench
  tm send-keys -t bench "$@"
  until pane_has_text bench "$text"; do
    if (( ($(date +%s%N) - t0) / 1000000000 >= limit )); then
      echo "$what: $bytes x '$ch': not settled after $limit s; the screen:"
      tm capture-pane -p -t bench
      return 1
    fi
    sleep 0.02
  done
  t1=$(date +%s%N)
  echo "$what: $bytes x '$ch': settled in $(awk "BEGIN{printf \"%.2f\", ($t1-$t0)/1e9}") s"
}

echo "golf ($golf):"
tm new-session -d -s bench -x 80 -y 25 "export TERM=tmux-256color; exec '$golf'"
prompt "Would You Like Instructions? <Y/N>"
paste "  the instructions offer" x "What Is Your Name?" n
sleep 0.3
paste "  the name (11 characters kept)" a "What Is Your Handicap" Enter
sleep 0.3
paste "  the handicap" x "Pick One:" Enter
answer "Pick One:" 3
prompt "Please Pick A Course To Play"
tm send-keys -t bench 1
prompt "Choose Your Club."
paste "  the club (not a club: passed over)" x "Select % Of Swing" 7 i
sleep 0.3
paste "  the swing percentage" x "Shot Went" 8 0
tm kill-session -t bench
# A menu of golf answers each refused key with "That Is Not A Choice" for the
# PC's pause (1.5 s), and keeps up to 256 keys typed ahead.
tm new-session -d -s bench -x 80 -y 25 "export TERM=tmux-256color; exec '$golf'"
prompt "Would You Like Instructions? <Y/N>"
tm send-keys -t bench n
answer "What Is Your Name?" ada
answer "What Is Your Handicap" 12
prompt "Pick One:"
paste "  the weakness menu (each refused key paused)" x "Please Pick A Course To Play" 3 || true
tm kill-session -t bench

echo "football ($football --quick):"
tm new-session -d -s bench -x 80 -y 25 "export TERM=tmux-256color; exec '$football' --terminal --quick"
prompt "Press any key to Continue."
tm send-keys -t bench x
prompt "KIND OF GAME?"
paste "  KIND OF GAME? (two kept, the rest refused)" x "NAME OF THE FIRST TEAM?" C-h C-h 1 Enter
sleep 0.3
paste "  a team's name (commas refused)" , "NAME OF THE SECOND TEAM?" H o m e Enter
answer "NAME OF THE SECOND TEAM?" Away
answer "DEFENSE OF Home?" 4
answer "DEFENSE OF Away?" 4
prompt "PRESS ANY KEY TO START THE GAME"
tm send-keys -t bench x
prompt "1 NORMAL KICKOFF"
paste "  the kickoff choice (refused)" x "PLAY?" 1
sleep 0.3
paste "  PLAY? (two kept, the rest refused)" x "PLAY? 1" C-h C-h 1
tm kill-session -t bench
