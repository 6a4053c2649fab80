#!/usr/bin/env bash
# The launcher in a terminal without a desktop, measured in tmux: the bytes
# it sends to the terminal for the whole show (start to the menu with its
# pointer, and to the end after Enter) at 160 x 100 and at 80 x 25 cells,
# and the CPU it uses while the menu waits for a key.
#   bench/launcher_terminal_show.sh BUILD_DIR [IDLE_SECONDS]
set -u
build=$(readlink -f "$1") idle_s=${2:-10}
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source-path=SCRIPTDIR source=../tests/e2e_lib.sh
. "$root/tests/e2e_lib.sh"
data=$root/data launcher=$build/bin/launcher check=$build/bin/terminal_screen_check
for f in "$launcher" "$check"; do [ -x "$f" ] || { echo "not built: $f"; exit 1; }; done
make_work_dir launcher_terminal_bench
private_tmux "launcher_terminal_bench_$$"
trap 'tm kill-server 2>/dev/null; rm -rf "$work"' EXIT
ticks_per_s=$(getconf CLK_TCK)

measure() {  # width height
  local w=$1 h=$2 dir=$work/$1x$2
  mkdir -p "$dir"
  cat >"$dir/run.sh" <<RUN
#!/bin/sh
while [ ! -f "$dir/go" ]; do sleep 0.05; done
cd "$data" || exit 1
echo \$\$ >"$dir/pid"
exec env -u DISPLAY -u WAYLAND_DISPLAY "$launcher"
RUN
  tm new-session -d -s "b$w" -x "$w" -y "$h" "env LANG=C.UTF-8 TERM=tmux-256color sh $dir/run.sh; sleep 600"
  tm pipe-pane -o -t "b$w" "cat >$dir/bytes"
  sleep 0.3
  local start=$SECONDS
  touch "$dir/go"
  until tm capture-pane -p -e -N -t "b$w" >"$dir/capture" && "$check" "$data" "$w" "$h" "$dir/capture" >/dev/null; do
    (( SECONDS - start < 120 )) || { echo "the menu did not appear at $w x $h"; return 1; }
    sleep 0.2
  done
  local to_menu=$(stat -c %s "$dir/bytes")
  local pid=$(cat "$dir/pid")
  local before=$(cpu_ticks "$pid")
  sleep "$idle_s"
  local after=$(cpu_ticks "$pid")
  local idle_bytes=$(( $(stat -c %s "$dir/bytes") - to_menu ))
  tm send-keys -t "b$w" Enter
  while kill -0 "$pid" 2>/dev/null; do sleep 0.1; done
  sleep 0.3
  local total=$(stat -c %s "$dir/bytes")
  local cpu=$(awk -v t=$((after - before)) -v hz="$ticks_per_s" -v s="$idle_s" 'BEGIN { printf "%.2f", 100 * t / hz / s }')
  echo "$w x $h cells: $to_menu bytes to the menu with its pointer, $total bytes in all; menu idle ${idle_s} s: $((after - before)) ticks (${cpu} % of one core), $idle_bytes bytes"
}

measure 160 100
measure 80 25
