#!/usr/bin/env bash
# How much CPU the golf game uses while it waits for a key: runs it in a
# detached 80 x 25 tmux session and reads its CPU time (utime + stime from
# /proc/PID/stat) before and after a wait of SECONDS (default 10) at two
# prompts: the instructions offer (a key wait that re-seeds from the clock)
# and the club prompt of the first hole. A measurement, not a test.
# Usage: golf_idle_cpu.sh [PATH_TO_GOLF] [SECONDS]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../tests/e2e_lib.sh
. "$here/../tests/e2e_lib.sh"
bin=$(program_or_newest golf "${1:-}") || exit 2
seconds=${2:-10}

start_bench_tmux
# A typed entry drops the keys already waiting when it starts, so give the
# game a moment to reach its key wait after the prompt shows.
prompt() { wait_for_text bench "$1" 10; sleep 0.3; }

tm new-session -d -s bench -x 80 -y 25 "export TERM=tmux-256color; exec '$bin'"
pid=$(tm display-message -p -t bench '#{pane_pid}')
measure() { idle_cpu "$pid" "$seconds" "golf idle at $1"; }  # what the game is waiting at

wait_for_text bench "Would You Like Instructions? <Y/N>" 10
measure "the instructions offer"

tm send-keys -t bench n
prompt "What Is Your Name?"
tm send-keys -t bench -l ada
tm send-keys -t bench Enter
prompt "What Is Your Handicap"
tm send-keys -t bench -l 12
tm send-keys -t bench Enter
prompt "Pick One:"
tm send-keys -t bench 3
prompt "Please Pick A Course To Play"
tm send-keys -t bench 1
wait_for_text bench "Choose Your Club." 10
measure "the club prompt"
