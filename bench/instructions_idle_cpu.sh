#!/usr/bin/env bash
# How much CPU the instructions viewer uses while it waits on a page: runs it
# in a detached 80 x 25 tmux session, turns to page 1, and reads its CPU time
# before and after a wait of SECONDS (default 10). A measurement, not a test.
# Usage: instructions_idle_cpu.sh [PATH_TO_INSTRUCTIONS] [SECONDS]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../tests/e2e_lib.sh
. "$here/../tests/e2e_lib.sh"
bin=$(program_or_newest instructions "${1:-}") || exit 2
seconds=${2:-10}

start_bench_tmux

tm new-session -d -s bench -x 80 -y 25 "export TERM=tmux-256color; exec '$bin'"
pid=$(tm display-message -p -t bench '#{pane_pid}')
wait_for_text bench "Press any key to Continue." 10
tm send-keys -t bench x
wait_for_text bench "Welcome to Gridmash!" 10
idle_cpu "$pid" "$seconds" "instructions idle on a page"
