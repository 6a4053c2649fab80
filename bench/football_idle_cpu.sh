#!/usr/bin/env bash
# How much CPU the football game uses while it waits for a key: runs it in a
# detached 80 x 25 tmux session and reads its CPU time before and after a
# wait of SECONDS (default 10) at the title screen and at the first play of
# a two-player game (the blinking kickoff choice). A measurement, not a test.
# Usage: football_idle_cpu.sh [PATH_TO_FOOTBALL] [SECONDS]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../tests/e2e_lib.sh
. "$here/../tests/e2e_lib.sh"
bin=$(program_or_newest football "${1:-}") || exit 2
seconds=${2:-10}

start_bench_tmux
tm new-session -d -s bench -x 80 -y 25 "export TERM=tmux-256color; exec '$bin' --terminal"
pid=$(tm display-message -p -t bench '#{pane_pid}')
measure() { idle_cpu "$pid" "$seconds" "football idle at $1"; }  # what the game is waiting at
answer() { wait_for_text bench "$1" 30; tm send-keys -t bench -l "$2"; tm send-keys -t bench Enter; }

wait_for_text bench "Press any key to Continue." 30
measure "the title screen"
tm send-keys -t bench x
answer "KIND OF GAME?" 1
answer "NAME OF THE FIRST TEAM?" Home
answer "NAME OF THE SECOND TEAM?" Away
answer "DEFENSE OF Home?" 4
answer "DEFENSE OF Away?" 4
wait_for_text bench "PRESS ANY KEY TO START THE GAME" 30
tm send-keys -t bench x
wait_for_text bench "1 NORMAL KICKOFF" 30
measure "the kickoff choice (blinking)"
