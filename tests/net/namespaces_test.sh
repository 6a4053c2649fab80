#!/usr/bin/env bash
# Two machines of a game in network namespaces of their own, joined by a veth
# pair that delays every packet 100 ms each way and loses 5 % of them (tc
# netem; where the kernel has no netem, a middle namespace routes the packets
# through slow_link, which does the same from a tun device). A driver on each
# side hosts or joins and exchanges numbered messages; every message must
# arrive once and in order:
#   exchange  the whole exchange over the slow link
#   cut       the link set down mid-exchange until both sides say they wait
#             for the other, then up again: the exchange resumes and ends
# Usage: namespaces_test.sh NET_DRIVER SLOW_LINK exchange|cut
set -u
driver=$1 slow_link=$2 what=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../e2e_lib.sh
. "$here/../e2e_lib.sh"
need_superuser "a network namespace"
if ! command -v ip >/dev/null || ! command -v tc >/dev/null; then echo "SKIP: no ip or tc (iproute2)"; exit 77; fi
default_lsan_options
make_work_dir "net-$what"

# shellcheck source-path=SCRIPTDIR source=net_namespaces.sh
. "$here/net_namespaces.sh"
trap 'remove_namespaces; remove_work_dir_unless_kept' EXIT
delay_ms=100 loss=5
make_slow_link
count=200
[ "$what" = cut ] && count=80

in_a "$driver" host 0 "$count" >"$work/host.out" 2>&1 &
pids+=($!)
wait_for 10 "the host's port" grep -q '^port ' "$work/host.out"
port=$(sed -n 's/^port //p' "$work/host.out")
grep -qx "address 10.77.1.2:$port" "$work/host.out" || fail "the host does not give its address 10.77.1.2:$port"
grep -q "address 127\." "$work/host.out" && fail "the host gives a loopback address"
in_b "$driver" join "10.77.1.2:$port" "$count" >"$work/join.out" 2>&1 &
pids+=($!)
fail_files="$work/host.out $work/join.out"

got_count() { grep -c "^got " "$1"; }
has_at_least() { [ "$(got_count "$1")" -ge "$2" ]; }
if [ "$what" = cut ]; then
  wait_for 60 "20 messages before the cut" has_at_least "$work/host.out" 20
  cut_link down
  cut_at=$SECONDS
  wait_for 30 "the host waiting for the other player" grep -q "^status waiting_for_peer" "$work/host.out"
  wait_for 30 "the joiner waiting for the other player" grep -q "^status waiting_for_peer" "$work/join.out"
  echo "both sides waited after $((SECONDS - cut_at)) s; the link comes back"
  before=$(got_count "$work/host.out")
  cut_link up
  [ "$before" -lt "$count" ] || fail "the exchange ended before the cut"
fi
wait_for 240 "the host's exchange done" grep -qx 'done' "$work/host.out"
wait_for 240 "the joiner's exchange done" grep -qx 'done' "$work/join.out"

# Every message of the other side once, in order, numbered as sent.
check_received() {  # file sender
  local expected
  expected=$(for ((i = 1; i <= count; i++)); do echo "got $i $2 $i"; done)
  [ "$(grep '^got ' "$1")" = "$expected" ] || fail "$1 did not get $2's $count messages once each and in order"
}
check_received "$work/host.out" joiner
check_received "$work/join.out" host
if grep -q "^status ended" "$work/join.out"; then fail "the joiner's connection ended"; fi
echo "every message once and in order ($what, $count each way)"
