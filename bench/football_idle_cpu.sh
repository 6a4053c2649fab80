#!/usr/bin/env bash
# How much CPU the football game uses while it waits for a key: runs it in a
# detached 80 x 25 tmux session and reads its CPU time before and after a
# wait of SECONDS (default 10) at the title screen and at the first play of
# a two-player game (the blinking kickoff choice); then the same two waits
# in its own window under a virtual X server, with the sound as a player
# has it (SDL's own choice of driver), and where strace is installed the
# calls its threads make to the sound devices (/dev/snd, ALSA's files)
# during a further wait. A measurement, not a test.
# Usage: football_idle_cpu.sh [PATH_TO_FOOTBALL] [SECONDS]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../tests/e2e_lib.sh
. "$here/../tests/e2e_lib.sh"
bin=$(program_or_newest football "${1:-}") || exit 2
bin=$(readlink -f "$bin")
check=$(dirname "$bin")/text_screen_check
seconds=${2:-10}

start_bench_tmux
tm new-session -d -s bench -x 80 -y 25 "export TERM=tmux-256color; exec '$bin' --terminal"
pid=$(tm display-message -p -t bench '#{pane_pid}')
measure() { idle_cpu "$pid" "$seconds" "football idle at $1"; }  # what the game is waiting at
answer() { wait_for_text bench "$1" 30; tm send-keys -t bench -l "$2"; tm send-keys -t bench Enter; }

wait_for_text bench "Press any key to Continue." 30
measure "the title screen"
tm send-keys -t bench x
answer "KIND OF GAME?" 1
answer "NAME OF THE FIRST TEAM?" Home
answer "NAME OF THE SECOND TEAM?" Away
answer "DEFENSE OF Home?" 4
answer "DEFENSE OF Away?" 4
wait_for_text bench "PRESS ANY KEY TO START THE GAME" 30
tm send-keys -t bench x
wait_for_text bench "1 NORMAL KICKOFF" 30
measure "the kickoff choice (blinking)"
tm kill-session -t bench

# The window: needs Xvfb, xdotool and the checker of window screens.
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null || [ ! -x "$check" ]; then
  echo "(no window measurement: needs Xvfb, xdotool and $check)"
  exit 0
fi
default_lsan_options
trap 'stop_xvfb; [ -n "${program_pid:-}" ] && kill "$program_pid" 2>/dev/null; tm kill-server 2>/dev/null; rm -rf "$work"' EXIT
start_xvfb || exit 1
unset SDL_AUDIODRIVER
start_window_program "$work" "$work/football.out" "$bin" --window || exit 1
pid=$program_pid
shows() { expect_window_shows "$check" "$window" "text:$1" 30 "$pid"; }
type_answer() { shows "$1"; xdotool type --window "$window" "$2"; xdotool key --window "$window" Return; }
# The calls to the sound devices over a wait, by every thread of the program.
sound_calls() {
  command -v strace >/dev/null || { echo "  (no strace: sound-device calls not counted)"; return 0; }
  timeout "$seconds" strace -f -qq -e trace=openat,ioctl -o "$work/strace.out" -p "$pid" 2>/dev/null || true
  echo "  sound-device calls in $seconds s: $(grep -cE '/dev/snd|/dev/aload|alsa' "$work/strace.out" || true)" \
       "of $(wc -l <"$work/strace.out") openat and ioctl calls"
}
measure() { idle_cpu "$pid" "$seconds" "football's window idle at $1"; sound_calls; }

shows "Press any key to Continue."
measure "the title screen"
xdotool key --window "$window" x
type_answer "KIND OF GAME?" 1
type_answer "NAME OF THE FIRST TEAM?" Home
type_answer "NAME OF THE SECOND TEAM?" Away
type_answer "DEFENSE OF Home?" 4
type_answer "DEFENSE OF Away?" 4
shows "PRESS ANY KEY TO START THE GAME"
xdotool key --window "$window" x
shows "1 NORMAL KICKOFF"
measure "the kickoff choice (blinking)"
