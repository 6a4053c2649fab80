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
sleep 0.5  # let the page's drawing finish before the count starts

cpu_ns() {  # CPU time of the process so far, in nanoseconds
  if [[ -r /proc/$pid/schedstat ]]; then
    cut -d' ' -f1 "/proc/$pid/schedstat"
  else
    echo $(($(cpu_ticks "$pid") * 1000000000 / $(getconf CLK_TCK)))
  fi
}

t0=$(date +%s%N); c0=$(cpu_ns); k0=$(cpu_ticks "$pid")
sleep "$seconds"
t1=$(date +%s%N); c1=$(cpu_ns); k1=$(cpu_ticks "$pid")

wall_ns=$((t1 - t0)); used_ns=$((c1 - c0))
echo "instructions idle on a page for $(awk "BEGIN{printf \"%.2f\", $wall_ns/1e9}") s:"
echo "  CPU time used: $(awk "BEGIN{printf \"%.3f\", $used_ns/1e6}") ms (utime+stime: $((k1 - k0)) ticks of 1/$(getconf CLK_TCK) s)"
echo "  share of one core: $(awk "BEGIN{printf \"%.4f\", 100*$used_ns/$wall_ns}") % (target below 0.5 %)"
