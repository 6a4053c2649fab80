#!/usr/bin/env bash
# How much CPU the game on two screens uses while a player waits: a host and
# a joining player on this machine (loopback), in two detached 80 x 25 tmux
# sessions; the host names its team and waits for the other player's name
# (the wait on the link, woken by the connection), while the joining player
# is at its name question (the key wait); each process's CPU time is read
# over SECONDS (default 10). The link's keepalive crosses once a second. A
# measurement, not a test.
# Usage: football_linked_idle_cpu.sh [PATH_TO_SPORTS_DISK] [SECONDS]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../tests/e2e_lib.sh
. "$here/../tests/e2e_lib.sh"
bin=$(program_or_newest sports-disk "${1:-}") || exit 2
bin=$(readlink -f "$bin")
seconds=${2:-10}
port=$((40000 + $$ % 20000))

start_bench_tmux
tm new-session -d -s host -x 80 -y 25 "export TERM=tmux-256color XDG_STATE_HOME='$work'; exec '$bin' football --terminal --host $port"
wait_for_text host "WAITING FOR THE OTHER PLAYER" 30
idle_cpu "$(tm display-message -p -t host '#{pane_pid}')" "$seconds" "the host waiting for the other player to join"
tm new-session -d -s guest -x 80 -y 25 "export TERM=tmux-256color XDG_STATE_HOME='$work'; exec '$bin' football --terminal --join 127.0.0.1:$port"
host=$(tm display-message -p -t host '#{pane_pid}') guest=$(tm display-message -p -t guest '#{pane_pid}')
wait_for_text host "Press any key to Continue." 30
wait_for_text guest "Press any key to Continue." 30
tm send-keys -t host x
tm send-keys -t guest x
wait_for_text host "NAME OF YOUR TEAM?" 30
tm send-keys -t host -l Home
tm send-keys -t host Enter
wait_for_text host "WAITING FOR THE OTHER PLAYER" 30
wait_for_text guest "NAME OF YOUR TEAM?" 30
idle_cpu "$host" "$seconds" "the host waiting for the other player's name"
idle_cpu "$guest" "$seconds" "the joining player at its name question"
