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
hz=$(getconf CLK_TCK)

sched_ns() { cut -d' ' -f1 "/proc/$pid/schedstat" 2>/dev/null || echo 0; }

measure() {  # $1: what the game is waiting at
  sleep 0.5  # let the drawing finish before the count starts
  local t0 k0 s0 t1 k1 s1
  t0=$(date +%s%N); k0=$(cpu_ticks "$pid"); s0=$(sched_ns)
  sleep "$seconds"
  t1=$(date +%s%N); k1=$(cpu_ticks "$pid"); s1=$(sched_ns)
  local wall_ns=$((t1 - t0)) used_ticks=$((k1 - k0)) used_ns=$((s1 - s0))
  echo "golf idle at $1 for $(awk "BEGIN{printf \"%.2f\", $wall_ns/1e9}") s:"
  echo "  utime+stime: $used_ticks ticks of 1/$hz s = $(awk "BEGIN{printf \"%.4f\", 100*$used_ticks/$hz/($wall_ns/1e9)}") % of one core (target below 0.5 %)"
  if [[ $used_ns -gt 0 ]]; then
    echo "  scheduler run time: $(awk "BEGIN{printf \"%.3f\", $used_ns/1e6}") ms = $(awk "BEGIN{printf \"%.4f\", 100*$used_ns/$wall_ns}") % of one core"
  fi
}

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
