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
command -v ip >/dev/null && command -v tc >/dev/null || { echo "SKIP: no ip or tc (iproute2)"; exit 77; }
default_lsan_options
make_work_dir "net-$what"

ns_a=sportsnet_a_$$ ns_b=sportsnet_b_$$ ns_m=sportsnet_m_$$
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  ip netns del "$ns_a" 2>/dev/null
  ip netns del "$ns_b" 2>/dev/null
  ip netns del "$ns_m" 2>/dev/null
  remove_work_dir_unless_kept
}
trap cleanup EXIT
ip netns add "$ns_a" || { echo "SKIP: cannot make a network namespace"; exit 77; }
ip netns add "$ns_b"
in_a() { ip netns exec "$ns_a" "$@"; }
in_b() { ip netns exec "$ns_b" "$@"; }
in_m() { ip netns exec "$ns_m" "$@"; }

count=200
[ "$what" = cut ] && count=80
delay_ms=100 loss=5
ip link add va netns "$ns_a" type veth peer name vb netns "$ns_b"
in_a ip link set lo up
in_b ip link set lo up
if in_a tc qdisc add dev va root netem delay ${delay_ms}ms loss ${loss}% 2>/dev/null; then
  in_b tc qdisc add dev vb root netem delay ${delay_ms}ms loss ${loss}%
  in_a ip addr add 10.77.1.2/16 dev va
  in_b ip addr add 10.77.2.2/16 dev vb
  in_a ip link set va up
  in_b ip link set vb up
  cut_link() { in_a ip link set va "$1"; }
  echo "link: a veth pair with netem, ${delay_ms} ms each way, ${loss} % lost"
else
  # No netem: A - M - B, M routing what comes from either side through slow_link.
  [ -c /dev/net/tun ] || { echo "SKIP: neither netem nor a tun device"; exit 77; }
  in_a ip link del va
  ip netns add "$ns_m"
  ip link add va netns "$ns_a" type veth peer name mida netns "$ns_m"
  ip link add vb netns "$ns_b" type veth peer name midb netns "$ns_m"
  in_m ip link set lo up
  in_a ip addr add 10.77.1.2/24 dev va
  in_m ip addr add 10.77.1.1/24 dev mida
  in_m ip addr add 10.77.2.1/24 dev midb
  in_b ip addr add 10.77.2.2/24 dev vb
  in_a ip link set va up
  in_m ip link set mida up
  in_m ip link set midb up
  in_b ip link set vb up
  in_a ip route add default via 10.77.1.1
  in_b ip route add default via 10.77.2.1
  in_m sysctl -qw net.ipv4.ip_forward=1 net.ipv4.conf.all.rp_filter=0 net.ipv4.conf.default.rp_filter=0
  in_m ip tuntap add dev slow0 mode tun
  in_m sysctl -qw net.ipv4.conf.slow0.rp_filter=0
  in_m ip link set slow0 up
  in_m ip rule add iif mida table 100
  in_m ip rule add iif midb table 100
  in_m ip route add default dev slow0 table 100
  in_m "$slow_link" slow0 "$delay_ms" "$loss" 7 >"$work/link.out" 2>&1 &
  pids+=($!)
  wait_for 10 "the slow link" grep -q ready "$work/link.out"
  cut_link() { in_m ip link set mida "$1"; }
  echo "link: through slow_link (this kernel has no netem), ${delay_ms} ms each way, ${loss} % lost"
fi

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
wait_for 240 "the host's exchange done" grep -qx done "$work/host.out"
wait_for 240 "the joiner's exchange done" grep -qx done "$work/join.out"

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
