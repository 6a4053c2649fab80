#!/usr/bin/env bash
# Journals through the real programs: how long a whole round takes to play
# back with --fast (an 18-hole golf round and a whole football game of two
# players, as bench/journal_sizes keeps them), and what recording costs at a
# prompt: golf waiting at its first question recorded (--record) and not
# (journals=off), side by side in the same run. A measurement, not a test.
# Usage: journal_replay.sh SPORTS_DISK JOURNAL_SIZES [SECONDS]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../tests/e2e_lib.sh
. "$here/../tests/e2e_lib.sh"
disk=${1:?usage: journal_replay.sh SPORTS_DISK JOURNAL_SIZES [SECONDS]}
sizes=${2:?usage: journal_replay.sh SPORTS_DISK JOURNAL_SIZES [SECONDS]}
seconds=${3:-10}

start_bench_tmux
mkdir -p "$work/kept" "$work/config/sports-disk" "$work/state"
export XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
JOURNAL_SIZES_KEEP=$work/kept "$sizes" 1 1 >/dev/null

for program in golf football; do
  journal=$work/kept/$program.journal
  tm new-session -d -s "$program" -x 80 -y 25 \
    "export TERM=tmux-256color; s=\$(date +%s%N); '$disk' --replay '$journal' --fast --terminal; r=\$?; e=\$(date +%s%N); echo \"\$r \$(( (e - s) / 1000000 ))\" > '$work/$program.took'; exec sleep 600"
  wait_for 120 "the replay of $program" test -s "$work/$program.took"
  read -r status ms <"$work/$program.took"
  echo "$program ($(grep -c ' k ' "$journal") keys) replayed with --fast in the terminal: $(awk "BEGIN{printf \"%.2f\", $ms/1000}") s, status $status"
done

echo "journals=off" >"$work/config/sports-disk/settings"
tm new-session -d -s plain -x 80 -y 25 "export TERM=tmux-256color; exec '$disk' golf"
rm "$work/config/sports-disk/settings"
tm new-session -d -s recorded -x 80 -y 25 "export TERM=tmux-256color; exec '$disk' golf --record '$work/round.journal'"
wait_for_text plain "Would You Like Instructions? <Y/N>" 30
wait_for_text recorded "Would You Like Instructions? <Y/N>" 30
plain_pid=$(tm display-message -p -t plain '#{pane_pid}')
recorded_pid=$(tm display-message -p -t recorded '#{pane_pid}')
idle_cpu "$plain_pid" "$seconds" "golf at its first question, not recorded" &
idle_cpu "$recorded_pid" "$seconds" "golf at its first question, recorded" >"$work/recorded.cpu"
wait
cat "$work/recorded.cpu"
