#!/usr/bin/env bash
# The real terminal end to end, in tmux: glyphs, keys as the terminal sends
# them, the notice of a small terminal, the screen kept or cleared at the end,
# and the terminal's modes given back after a normal end and after SIGTERM.
# usage: terminal_test.sh DEMO_BINARY
set -u
demo=$1
session_no=0
sock="backend-test-$$-0"
tm() { tmux -L "$sock" "$@"; }
work=$(mktemp -d)
trap 'tm kill-server 2>/dev/null; sleep 0.2; rm -rf "$work" 2>/dev/null || true' EXIT
fail() { echo "FAIL: $*"; echo "--- screen:"; tm capture-pane -p -t t 2>/dev/null; exit 1; }

# Waits (generously) until the pane shows the text.
wait_for() {
  local text=$1
  for _ in $(seq 1 200); do
    tm capture-pane -p -t t 2>/dev/null | grep -qF -- "$text" && return 0
    sleep 0.1
  done
  fail "never saw: $text"
}
wait_gone() {
  local text=$1
  for _ in $(seq 1 200); do
    tm capture-pane -p -t t 2>/dev/null | grep -qF -- "$text" || return 0
    sleep 0.1
  done
  fail "still there: $text"
}

start_shell() {
  # Each shell on a server of its own: a server just killed may still be going.
  tm kill-server 2>/dev/null
  session_no=$((session_no + 1))
  sock="backend-test-$$-$session_no"
  tm -f /dev/null new-session -d -s t -x 100 -y 30 "env -i PATH=$PATH TERM=$1 TERMINFO_DIRS=$work/terminfo: HOME=$work HISTFILE=/dev/null LANG=C.UTF-8 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=handle_segv=0 bash --norc --noprofile"
  tm send-keys -t t "PS1='$ '; stty -g > $work/stty.before; clear" Enter
  sleep 0.3
}
run_demo() {
  tm send-keys -t t "$demo; echo \"EXIT=\$?\"; stty -g > $work/stty.after; cmp -s $work/stty.before $work/stty.after && echo MODES_SAME" Enter
  wait_for "Terminal check"
}

# --- keys, glyphs, small terminal, keeping the screen --------------------
for term in xterm-256color screen; do
  start_shell "$term"
  run_demo
  wait_for "░ ▒ ▓ │ ┤"
  wait_for "☺ ☻ ♥ ♦"
  n=0
  check_key() {  # tmux key name or -l literal, expected text
    n=$((n + 1))
    tm send-keys -t t "${@:1:$#-1}"
    wait_for "$n: ${!#}"
  }
  check_key F10 "key 0/68"
  check_key S-F10 "key 0/93"
  check_key C-F10 "key 0/103"
  check_key -l $'\x1b[21;8~' "key 0/113"
  check_key -l $'\x1bOP' "key 0/59"
  check_key -l $'\x1b[[E' "key 0/63"
  check_key Up "key 0/72"
  check_key Left "key 0/75"
  check_key Right "key 0/77"
  check_key Down "key 0/80"
  check_key Home "key 0/71"
  check_key -l "é" "key 130/0"
  check_key Enter "key 13/0"
  check_key BSpace "key 8/0"
  check_key Escape "key 27/0"
  check_key C-c "break"
  check_key -l $'\x1b[99;99~x' "key 120/0"   # an unknown sequence dropped whole

  tm resize-window -t t -x 60 -y 20
  wait_for "Please enlarge the terminal to 80 x 25 (now 60 x 20)"
  tm resize-window -t t -x 100 -y 30
  wait_for "Terminal check"
  wait_gone "Please enlarge"

  tm send-keys -t t k
  wait_for "MODES_SAME"
  wait_for "EXIT=0"
  # The last screen stays in the normal screen, above the prompt.
  tm capture-pane -p -t t | grep -qF "Terminal check" || fail "screen not kept ($term)"
  tm capture-pane -p -t t | grep -qF "░ ▒ ▓" || fail "glyphs not kept ($term)"
done

# --- a terminal that cannot blink: the blinking word blinks by redrawing --
mkdir -p "$work/terminfo"
if infocmp -x xterm-256color 2>/dev/null | sed -e 's/^xterm-256color|[^,]*,/xterm-noblink|xterm without blink,/' \
     -e 's/[[:space:]]blink=[^,]*,//' > "$work/noblink.ti" && tic -x -o "$work/terminfo" "$work/noblink.ti" 2>/dev/null; then
  start_shell xterm-noblink
  run_demo
  wait_for "BLINK"
  wait_gone "BLINK"
  wait_for "BLINK"
  tm send-keys -t t q
  wait_for "MODES_SAME"
else
  echo "note: tic could not make a terminal without blink; own blinking not tried"
fi

# --- a plain end leaves the terminal clean ------------------------------
start_shell xterm-256color
run_demo
tm send-keys -t t q
wait_for "MODES_SAME"
wait_for "EXIT=0"
tm capture-pane -p -t t | grep -qF "Terminal check" && fail "screen left behind after a plain end"

# --- SIGTERM: modes given back, status tells the signal -----------------
start_shell xterm-256color
run_demo
pid=$(pgrep -n -f "^$demo\$" || true)
[ -n "$pid" ] || fail "demo process not found"
kill -TERM "$pid"
wait_for "EXIT=143"
wait_for "MODES_SAME"

# --- SIGINT from outside is the break key, not the end -------------------
start_shell xterm-256color
run_demo
pid=$(pgrep -n -f "^$demo\$" || true)
kill -INT "$pid"
wait_for "1: break"
tm send-keys -t t q
wait_for "MODES_SAME"

# --- a crash: modes given back too ---------------------------------------
start_shell xterm-256color
run_demo
pid=$(pgrep -n -f "^$demo\$" || true)
kill -SEGV "$pid"
wait_for "EXIT=139"
wait_for "MODES_SAME"

# --- no terminal ---------------------------------------------------------
out=$("$demo" </dev/null 2>&1 >/dev/null)
status=$?
[ "$status" -ne 0 ] || fail "ran without a terminal"
echo "$out" | grep -qF "needs a terminal" || fail "no clear message without a terminal: $out"

echo "terminal test passed"
