# shellcheck shell=bash
# Shared by the shell measurements beside it (bash): the newest built
# program, a process's CPU ticks, and a detached tmux server in a work folder
# of its own, with a wait for text in its session "bench".

bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# Prints $2 when given, else the program $1 of the newest build folder
# (build*/bin); fails with a word on stderr when that is not a program.
program_or_newest() {  # name [path given]
  local bin=${2:-}
  if [[ -z "$bin" ]]; then
    # shellcheck disable=SC2012 # newest build folder first
    bin=$(ls -t "$bench_dir"/../build*/bin/"$1" 2>/dev/null | head -1 || true)
  fi
  [[ -x "$bin" ]] || { echo "no $1 binary (pass its path)" >&2; return 2; }
  echo "$bin"
}

# utime + stime of process $1 so far, in clock ticks (getconf CLK_TCK a
# second); the fields are counted after the command name, which may hold blanks.
cpu_ticks() {
  local f
  read -ra f < <(sed 's/.*) //' "/proc/$1/stat")
  echo $(( f[11] + f[12] ))
}

# Sets work (a fresh folder) and a tmux server on a socket in it, both ended
# at exit; tm runs tmux on that server.
start_bench_tmux() {
  work=$(mktemp -d)
  sock=$work/tmux.sock
  trap 'tm kill-server 2>/dev/null; rm -rf "$work"' EXIT
}
tm() { tmux -S "$sock" -f /dev/null "$@"; }

# Polls the session "bench" (up to 10 s) until it shows the text; else ends
# the measurement.
wait_for() {
  for ((i = 0; i < 100; i++)); do
    tm capture-pane -p -t bench | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  echo "'$1' never appeared" >&2; exit 1
}
