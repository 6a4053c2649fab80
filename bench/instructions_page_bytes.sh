#!/usr/bin/env bash
# How many bytes the instructions viewer writes to the terminal to draw one
# screen after the previous one: the title screen to page 1, page 1 to 2, and
# page 6 to page 7 (same title, same frame). Runs it in a detached 80 x 25 tmux
# session and records the pane's output with pipe-pane. A measurement, not a test.
# Usage: instructions_page_bytes.sh [PATH_TO_INSTRUCTIONS]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../tests/e2e_lib.sh
. "$here/../tests/e2e_lib.sh"
bin=$(program_or_newest instructions "${1:-}") || exit 2

start_bench_tmux
size() { stat -c %s "$work/out" 2>/dev/null || echo 0; }
# Waits until the recorded output has stopped growing for half a second.
settle() {
  local last=-1 now
  while now=$(size); [[ "$now" != "$last" ]]; do
    last=$now
    sleep 0.5
  done
}
# Bytes written between one key and the screen it leads to.
measure() {  # label expected-text
  settle
  local before after
  before=$(size)
  tm send-keys -t bench x
  wait_for_text bench "$2" 10
  settle
  after=$(size)
  printf '  %-22s %6d bytes\n' "$1" $((after - before))
}

: > "$work/out"
# The program starts only once the recording runs, so its first bytes are counted too.
tm new-session -d -s bench -x 80 -y 25 \
  "export TERM=tmux-256color; while [ ! -e '$work/go' ]; do sleep 0.05; done; exec '$bin'"
tm pipe-pane -o -t bench "cat >> '$work/out'"
sleep 0.2
touch "$work/go"
wait_for_text bench "Press any key to Continue." 10
settle
echo "instructions, bytes written to the terminal (TERM=tmux-256color, 80 x 25):"
printf '  %-22s %6d bytes\n' "start to title screen" "$(size)"
measure "title to page 1" "Welcome to Gridmash!"
measure "page 1 to page 2" "Basics of Gridmash"
for page in 3 4 5 6; do tm send-keys -t bench x; done
wait_for_text bench "How to Play the Game" 10
measure "page 6 to page 7" " SCOREBOARD:  "
