#!/usr/bin/env bash
# The real terminal end to end, in tmux: glyphs, keys as the terminal sends
# them, the notice of a small terminal, the screen kept or cleared at the end,
# and the terminal's modes given back after a normal end and after SIGTERM.
# usage: terminal_test.sh DEMO_BINARY NARROW_PANE
set -u
demo=$1
narrow=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../../e2e_lib.sh
. "$here/../../e2e_lib.sh"
need_tmux
default_lsan_options
make_work_dir terminal_test
session_no=0
private_tmux "backend-test-$$-0" plain
fail_pane=t
trap 'tm kill-server 2>/dev/null; remove_work_dir_unless_kept' EXIT

# Waits (generously) until the pane shows the text, or no longer shows it.
wait_text() { wait_for_text t "$1"; }
wait_gone() { wait_for 60 "end of '$1' on the screen" pane_lacks_text t "$1"; }

start_shell() {
  # Each shell on a server of its own: a server just killed may still be going.
  tm kill-server 2>/dev/null
  session_no=$((session_no + 1))
  sock="backend-test-$$-$session_no"
  tm new-session -d -s t -x 100 -y 30 "env -i PATH=$PATH TERM=$1 TERMINFO_DIRS=$work/terminfo: HOME=$work HISTFILE=/dev/null LANG=C.UTF-8 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=handle_segv=0 LSAN_OPTIONS=$LSAN_OPTIONS bash --norc --noprofile"
  rm -f "$work/stty.before"
  tm send-keys -t t "PS1='$ '; ulimit -c 0; stty -g > $work/stty.before; clear" Enter
  # The shell has its modes saved (what it reads next, it reads after the
  # clear): ready.
  wait_for 60 "the shell ready" test -s "$work/stty.before"
}
run_demo() {
  tm send-keys -t t "$demo; echo \"EXIT=\$?\"; stty -g > $work/stty.after; cmp -s $work/stty.before $work/stty.after && echo MODES_SAME" Enter
  wait_text "Terminal check"
}

# --- keys, glyphs, small terminal, keeping the screen --------------------
for term in xterm-256color screen; do
  start_shell "$term"
  run_demo
  wait_text "░ ▒ ▓ │ ┤"
  wait_text "☺ ☻ ♥ ♦"
  n=0
  check_key() {  # tmux key name or -l literal, expected text
    n=$((n + 1))
    tm send-keys -t t "${@:1:$#-1}"
    wait_text "$n: ${!#}"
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
  wait_text "Please enlarge the terminal to 80 x 25 (now 60 x 20)"
  tm resize-window -t t -x 100 -y 30
  wait_text "Terminal check"
  wait_gone "Please enlarge"

  tm send-keys -t t k
  wait_text "MODES_SAME"
  wait_text "EXIT=0"
  # The last screen stays in the normal screen, above the prompt.
  pane_has_text t "Terminal check" || fail "screen not kept ($term)"
  pane_has_text t "░ ▒ ▓" || fail "glyphs not kept ($term)"
done

# --- a terminal that cannot blink: the blinking word blinks by redrawing --
mkdir -p "$work/terminfo"
if infocmp -x xterm-256color 2>/dev/null | sed -e 's/^xterm-256color|[^,]*,/xterm-noblink|xterm without blink,/' \
     -e 's/[[:space:]]blink=[^,]*,//' > "$work/noblink.ti" && tic -x -o "$work/terminfo" "$work/noblink.ti" 2>/dev/null; then
  start_shell xterm-noblink
  run_demo
  wait_text "BLINK"
  wait_gone "BLINK"
  wait_text "BLINK"
  tm send-keys -t t q
  wait_text "MODES_SAME"
else
  echo "note: tic could not make a terminal without blink; own blinking not tried"
fi

# --- a plain end leaves the terminal clean ------------------------------
start_shell xterm-256color
run_demo
tm send-keys -t t q
wait_text "MODES_SAME"
wait_text "EXIT=0"
pane_has_text t "Terminal check" && fail "screen left behind after a plain end"

# --- every signal that ends the process: modes, screen and cursor given
# back first, the status telling the signal -------------------------------
for sig in TERM HUP QUIT USR1 USR2 PIPE ALRM VTALRM XCPU XFSZ PROF SYS RTMIN; do
  start_shell xterm-256color
  run_demo
  pid=$(pane_child t "^$demo\$" || true)
  [ -n "$pid" ] || fail "demo process not found"
  kill -s "$sig" "$pid"
  wait_text "EXIT=$((128 + $(kill -l "$sig")))"
  wait_text "MODES_SAME"
  [ "$(tm display-message -p -t t '#{alternate_on}')" = 0 ] || fail "SIG$sig left the alternate screen up"
  [ "$(tm display-message -p -t t '#{cursor_flag}')" = 1 ] || fail "SIG$sig left the cursor hidden"
done

# --- SIGINT from outside is the break key, not the end -------------------
start_shell xterm-256color
run_demo
pid=$(pane_child t "^$demo\$" || true)
kill -INT "$pid"
wait_text "1: break"
tm send-keys -t t q
wait_text "MODES_SAME"

# --- a crash: modes given back too ---------------------------------------
start_shell xterm-256color
run_demo
pid=$(pane_child t "^$demo\$" || true)
kill -SEGV "$pid"
wait_text "EXIT=139"
wait_text "MODES_SAME"

# --- a key typed under the notice is dropped ------------------------------
start_shell xterm-256color
run_demo
tm send-keys -t t a
wait_text "1: key 97/0"
tm resize-window -t t -x 60 -y 20
wait_text "Please enlarge the terminal"
tm send-keys -t t x
tm resize-window -t t -x 100 -y 30
wait_text "Terminal check"
tm send-keys -t t y
wait_text "2: key 121/0"
tm send-keys -t t q
wait_text "MODES_SAME"

# --- stopped from outside (SIGSTOP, which cannot be caught), then fg: the
# terminal taken again in the program's modes and everything painted ------
# (The demo alone on its command line: bash runs what follows a stopped job.)
start_shell xterm-256color
tm send-keys -t t "$demo" Enter
wait_text "Terminal check"
pid=$(pane_child t "^$demo\$" || true)
[ -n "$pid" ] || fail "demo process not found"
kill -STOP "$pid"
wait_text "Stopped"
tm send-keys -t t "clear; fg" Enter
wait_text "Terminal check"
wait_text "░ ▒ ▓ │ ┤"
tm send-keys -t t a
wait_text "1: key 97/0"
tm send-keys -t t q
wait_text "demo ended after 1 events"
tm send-keys -t t "stty -g > $work/stty.after; cmp -s $work/stty.before $work/stty.after && echo MODES_SAME" Enter
wait_text "MODES_SAME"

# --- a small terminal is asked to grow at the start -----------------------
start_shell xterm-256color
tm resize-window -t t -x 70 -y 20
tm pipe-pane -o -t t "cat >$work/grow.raw"
tm send-keys -t t "$demo; echo \"EXIT=\$?\"" Enter
wait_text "Please enlarge the terminal to 80 x 25 (now 70 x 20)"
grep -qaF $'\e[8;25;80t' "$work/grow.raw" || fail "the terminal was not asked to grow to 80 x 25"
tm resize-window -t t -x 100 -y 30
wait_text "Terminal check"
tm send-keys -t t q
wait_text "EXIT=0"

# --- LINES and COLUMNS are not the size ------------------------------------
start_shell xterm-256color
tm send-keys -t t "LINES=30000 COLUMNS=30000 $demo; echo \"EXIT=\$?\"" Enter
wait_text "Terminal check"
tm send-keys -t t q
wait_text "EXIT=0"

# --- terminals that cannot place the cursor, and unknown ones ---------------
mkdir -p "$work/terminfo"
printf 'printing-test|a printing terminal,\n\thc, cols#80, bel=^G, cr=\\r, cud1=\\n, ind=\\n,\n' >"$work/printing.ti"
tic -o "$work/terminfo" "$work/printing.ti" || fail "tic could not make a printing terminal"
start_shell xterm-256color
for t in dumb printing-test unknown-terminal-type; do
  tm send-keys -t t "TERM=$t $demo; echo \"EXIT=\$?\"" Enter
done
# No type at all is the user's to set, not a sign of missing descriptions.
tm send-keys -t t "TERM= $demo; echo \"EXIT=\$?\"" Enter
tm send-keys -t t "env -u TERM $demo; echo \"EXIT=\$?\"" Enter
wait_text "the terminal 'dumb' cannot place its cursor"
wait_text "the terminal 'printing-test' cannot place its cursor"
wait_text "the terminal type 'unknown-terminal-type' is not known"
five_ended_with_1() { [ "$(pane_text t | grep -c "EXIT=1")" = 5 ]; }
wait_for 60 "status 1 from each of the five terminals that cannot be used" five_ended_with_1
[ "$(tm capture-pane -p -J -t t | grep -c "TERM is not set")" = 2 ] || fail "an empty or missing TERM is not named as such"
pane_has_text t "ncurses-base" && fail "an empty or missing TERM is blamed on the terminal descriptions"

# --- LC_ALL=C: every glyph from the narrow table ------------------------------
start_shell xterm-256color
run_demo
pane_text t | sed -n '3,10p' >"$work/glyphs.utf8"
tm send-keys -t t q
wait_text "MODES_SAME"
tm send-keys -t t "clear; LC_ALL=C $demo; echo \"EXIT=\$?\"" Enter
wait_text "Terminal check"
pane_text t | sed -n '3,10p' >"$work/glyphs.narrow"
"$narrow" <"$work/glyphs.utf8" >"$work/glyphs.expected"
diff "$work/glyphs.expected" "$work/glyphs.narrow" || fail "LC_ALL=C glyphs are not the narrow table's"
tm send-keys -t t q
wait_text "EXIT=0"

# --- Ctrl+Z cuts a sounding tone, fg does not sound it again --------------
# SDL's disk driver writes the sound (32-bit floats, 48000 a second) as it
# would play it, and nothing while the process is stopped.
samples() { echo $(( $(stat -c %s "$work/tone.raw" 2>/dev/null || echo 0) / 4 )); }
loud_samples() {  # from count
  od -An -v -tf4 -w4 -j $(($1 * 4)) -N $(($2 * 4)) "$work/tone.raw" | awk '$1 != 0 { n++ } END { print n + 0 }'
}
start_shell xterm-256color
tm send-keys -t t "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/tone.raw $demo" Enter
wait_text "Terminal check"
if [ "$(samples)" -gt 0 ]; then
  tm send-keys -t t l
  wait_text "1: key 108/0"
  long_tone_sounding() { [ "$(loud_samples 0 "$(samples)")" -gt 4800 ]; }
  wait_for 60 "the long tone sounding" long_tone_sounding
  tm send-keys -t t C-z
  wait_text "Stopped"
  at_stop=$(samples)
  tm send-keys -t t fg Enter
  wait_text "Terminal check"
  two_seconds_after_fg() { [ "$(samples)" -ge $((at_stop + 96000)) ]; }
  wait_for 60 "two seconds of sound written after fg" two_seconds_after_fg
  # Two seconds after fg, from a tenth of a second on: silence (the tone had
  # more than three seconds to go).
  loud=$(loud_samples $((at_stop + 4800)) 91200)
  [ "$loud" = 0 ] || fail "the tone sounded again after fg ($loud samples)"
  tm send-keys -t t q
  wait_text "demo ended after"
else
  echo "note: SDL's disk audio driver wrote nothing; the tone after Ctrl+Z not tried"
fi

# --- no terminal ---------------------------------------------------------
out=$("$demo" </dev/null 2>&1 >/dev/null)
status=$?
[ "$status" -ne 0 ] || fail "ran without a terminal"
echo "$out" | grep -qF "needs a terminal" || fail "no clear message without a terminal: $out"

echo "terminal test passed"
