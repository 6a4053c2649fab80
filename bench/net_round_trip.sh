#!/usr/bin/env bash
# The link between two machines of a game: the round trip of a message (out
# to the other side, sent back, home again), one every 20 ms, on loopback
# and across two network namespaces whose link delays each packet 100 ms each
# way and loses 5 % of them; then the CPU both sides use while connected and
# silent for SECONDS (default 10). The namespaces' part needs the superuser.
# A measurement, not a test.
# Usage: net_round_trip.sh [PATH_TO_NET_DRIVER] [ROUND_TRIPS] [SECONDS]
set -u
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../tests/e2e_lib.sh
. "$here/../tests/e2e_lib.sh"
driver=$(program_or_newest net_driver "${1:-}") || exit 2
slow_link=$(dirname "$driver")/slow_link
trips=${2:-200}
seconds=${3:-10}
make_work_dir bench-net
# shellcheck source-path=SCRIPTDIR source=../tests/net/net_namespaces.sh
. "$here/../tests/net/net_namespaces.sh"
trap 'remove_namespaces; remove_work_dir_unless_kept' EXIT

# The driver's own process in namespace $1 (what in_a starts in the
# background is a subshell around it).
driver_in() {
  local pid
  for pid in $(ip netns pids "$1"); do
    [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = net_driver ] && echo "$pid"
  done
}

measure() {  # where run_host run_join host_address
  local where=$1 run_host=$2 run_join=$3 address=$4 host_pid join_pid port
  $run_host "$driver" echo 0 >"$work/$where.host" 2>&1 &
  host_pid=$!
  pids+=("$host_pid")
  wait_for 10 "the host's port" grep -q '^port ' "$work/$where.host"
  port=$(sed -n 's/^port //p' "$work/$where.host")
  $run_join "$driver" ping "$address:$port" "$trips" >"$work/$where.join" 2>&1 &
  join_pid=$!
  pids+=("$join_pid")
  wait_for 600 "$trips round trips" grep -q '^idle\|^net_driver:' "$work/$where.join"
  grep -q '^idle' "$work/$where.join" || fail "$where: $(cat "$work/$where.join")"
  echo "$where: $(grep '^round trip' "$work/$where.join")"
  if [ -n "$run_host" ]; then
    host_pid=$(driver_in "$ns_a")
    join_pid=$(driver_in "$ns_b")
  fi
  idle_cpu "$host_pid" "$seconds" "$where: the host, connected and silent"
  idle_cpu "$join_pid" "$seconds" "$where: the joining side, connected and silent"
}

measure loopback "" "" 127.0.0.1
if [ "$(id -u)" = 0 ] && command -v tc >/dev/null; then
  delay_ms=100 loss=5
  make_slow_link
  measure "slow link" in_a in_b 10.77.1.2
else
  echo "(the slow link across namespaces needs the superuser and tc)"
fi
