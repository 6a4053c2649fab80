# shellcheck shell=bash disable=SC2034,SC2154,SC2317
# Two machines in network namespaces of their own, ns_a (10.77.1.2) and ns_b,
# joined by a veth pair that delays every packet delay_ms each way and loses
# loss % of them (tc netem; where the kernel has no netem, a middle
# namespace routes the packets through slow_link, which does the same from a
# tun device). Sourced after tests/e2e_lib.sh by the tests of tests/net and
# by bench/net_round_trip.sh, which set delay_ms, loss and slow_link, and
# call make_slow_link once; remove_namespaces ends what it started (the
# caller's trap). in_a, in_b run a command in either machine; cut_link
# down|up cuts the link and mends it. pids: processes the trap ends.
ns_a=sportsnet_a_$$ ns_b=sportsnet_b_$$ ns_m=sportsnet_m_$$
pids=()
remove_namespaces() {
  local pid ns
  # What runs in a namespace (a backgrounded in_a is a subshell of its own)
  # and what was started beside them.
  for ns in "$ns_a" "$ns_b" "$ns_m"; do
    for pid in $(ip netns pids "$ns" 2>/dev/null); do kill "$pid" 2>/dev/null; done
  done
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  for ns in "$ns_a" "$ns_b" "$ns_m"; do ip netns del "$ns" 2>/dev/null; done
}
in_a() { ip netns exec "$ns_a" "$@"; }
in_b() { ip netns exec "$ns_b" "$@"; }
in_m() { ip netns exec "$ns_m" "$@"; }

make_slow_link() {
  ip netns add "$ns_a" || { echo "SKIP: cannot make a network namespace"; exit 77; }
  ip netns add "$ns_b"
  ip link add va netns "$ns_a" type veth peer name vb netns "$ns_b"
  in_a ip link set lo up
  in_b ip link set lo up
  if in_a tc qdisc add dev va root netem delay "${delay_ms}ms" loss "${loss}%" 2>/dev/null; then
    in_b tc qdisc add dev vb root netem delay "${delay_ms}ms" loss "${loss}%"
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
}
