#!/usr/bin/env bash
# The game on two machines over a slow link: the time from the second call of
# a play (the offense's Enter, the defense having called) to its result on
# each screen. Two sports-disk processes in tmux, in two network namespaces
# whose link delays each packet DELAY_MS each way (default 150) and loses 5 %
# of them (tests/net/net_namespaces.sh), play PLAYS plays (default 10) of a
# --quick game; a screen counts as showing the result when its board moved.
# The times include tmux's keys and the look at its screen, polled every
# 10 ms. Needs the superuser. A measurement, not a test.
# Usage: football_linked_call_time.sh [PATH_TO_SPORTS_DISK] [PLAYS] [DELAY_MS]
set -u
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../tests/e2e_lib.sh
. "$here/../tests/e2e_lib.sh"
disk=$(program_or_newest sports-disk "${1:-}") || exit 2
disk=$(readlink -f "$disk")
slow_link=$(dirname "$disk")/slow_link
plays=${2:-10}
delay_ms=${3:-150} loss=5
export LC_ALL=C.UTF-8
default_lsan_options
make_work_dir bench-football-call
# shellcheck source-path=SCRIPTDIR source=../tests/net/net_namespaces.sh
. "$here/../tests/net/net_namespaces.sh"
# shellcheck source-path=SCRIPTDIR source=../tests/net/football_panes.sh
. "$here/../tests/net/football_panes.sh"
trap 'remove_panes; remove_namespaces; remove_work_dir_unless_kept' EXIT
make_slow_link

start_on a host "$disk" football --terminal --quick --host
wait_text host "sports-disk football --join 10.77.1.2:47811"
start_on b guest "$disk" football --terminal --join 10.77.1.2
to_the_first_play host guest
now_ms() { echo $(($(date +%s%N) / 1000000)); }
times_host=() times_guest=()
for ((play = 1; play <= plays; play++)); do
  wait_for 60 "play $play's defense asked" defending host guest >/dev/null
  d=$(defending host guest)
  o=$([ "$d" = host ] && echo guest || echo host)
  wait_text "$o" "PLAY?"
  keys "$d" 5
  wait_text "$d" "WAITING FOR THE OTHER PLAYER"
  # The defense's call on its way to the offense first: the second call is the offense's.
  sleep 1
  before=$(board host)
  t0=$(now_ms)
  keys "$o" 1 Enter
  th="" tg=""
  while [ -z "$th" ] || [ -z "$tg" ]; do
    [ -z "$th" ] && [ "$(board host)" != "$before" ] && th=$(($(now_ms) - t0))
    [ -z "$tg" ] && [ "$(board guest)" != "$before" ] && tg=$(($(now_ms) - t0))
    (($(now_ms) - t0 > 30000)) && fail "play $play: no result on both screens in 30 s"
    sleep 0.01
  done
  echo "play $play: offense $o; result on the host's screen after $th ms, on the joining player's after $tg ms"
  times_host+=("$th") times_guest+=("$tg")
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END{print a[int((NR+1)/2)]}'; }
echo "median over $plays plays, ${delay_ms} ms each way (round trip $((2 * delay_ms)) ms), ${loss} % lost:" \
     "host $(median "${times_host[@]}") ms, joining player $(median "${times_guest[@]}") ms"
