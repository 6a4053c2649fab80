# shellcheck shell=bash disable=SC2034,SC2154
# Shared by the end-to-end test scripts (bash) and the bench: a private tmux
# server, a virtual X server of the test's own, a work folder kept on
# failure, and waits that poll for what must come rather than sleeping a
# fixed time. Sourced by every test script in tests/ (as "$here/../e2e_lib.sh",
# or "$here/../../e2e_lib.sh" a folder deeper) and by the scripts of bench/.

e2e_lib_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# A sanitizer build of the programs leaks nothing of ours; the libraries that
# keep theirs until the end are listed in the suppressions beside the tests.
default_lsan_options() {
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$e2e_lib_dir/lsan.supp:print_suppressions=0}
}

# Skips (status 77) where there is no tmux or no terminfo entry for it.
need_tmux() {
  command -v tmux >/dev/null || { echo "SKIP: no tmux"; exit 77; }
  infocmp tmux-256color >/dev/null 2>&1 || { echo "SKIP: no tmux-256color terminfo"; exit 77; }
}

# Skips (status 77) unless run by the superuser, for whom "another user" is
# the number other_uid with no entry in /etc/passwd: nothing on the machine is
# added or changed. owned_by_other_user makes files, folders and links (the
# link itself, not what it names) that user's.
need_superuser() {  # what needs it
  [ "$(id -u)" = 0 ] || { echo "SKIP: $1 needs the superuser"; exit 77; }
}
other_uid=4242
owned_by_other_user() { chown -h "$other_uid:$other_uid" "$@"; }

# A tmux server of the test's own named $1, run through tm: without a status
# line and with TERM=tmux-256color inside (needs work), or with tmux's own
# defaults when $2 is "plain". The caller's trap ends it with "tm kill-server".
private_tmux() {  # name [plain]
  sock=$1
  if [ "${2:-}" = plain ]; then
    tmux_conf=/dev/null
  else
    tmux_conf=$work/tmux.conf
    printf 'set -g status off\nset -g default-terminal tmux-256color\n' >"$tmux_conf"
  fi
}
tm() { tmux -L "$sock" -f "$tmux_conf" "$@"; }

# The one way a script fails, at once: says why (with the case fail_case, when
# the script sets it), shows tmux session fail_pane (when set and running) and
# the files named in fail_files, runs the script's on_fail when it defines one,
# keeps the work folder and exits with 1. A check after a failed one would
# mostly look at a screen that never came, so no script goes on past one.
fail() {
  echo "FAIL${fail_case:+ ($fail_case)}: $*"
  if [ -n "${fail_pane:-}" ] && [ -n "${sock:-}" ] && tm has-session -t "$fail_pane" 2>/dev/null; then
    echo "--- pane:"
    tm capture-pane -p -t "$fail_pane" | head -60
  fi
  local f
  for f in ${fail_files:-}; do
    [ -f "$f" ] && { echo "--- $f:"; cat "$f"; }
  done
  if declare -F on_fail >/dev/null; then on_fail; fi
  keep_work=1
  exit 1
}

# The one bounded wait: polls the command (every 0.2 s) until it succeeds;
# after $1 seconds fails with "no $2 after $1 s".
# Every bounded wait of the tests lasts up to e2e_patience times the bound
# its script names: the bounds are what a quiet machine needs with room to
# spare, and a machine busy with other work (CI runs on a developer's own)
# gets that much more. A wait ends as soon as what it waits for is there, so
# only a failure takes longer. E2E_PATIENCE sets it.
e2e_patience=${E2E_PATIENCE:-4}
# True while fewer than $2 seconds (times the patience) have passed since the
# SECONDS reading $1.
within() { (( SECONDS - $1 < $2 * e2e_patience )); }

wait_for() {  # seconds description command...
  local limit=$1 what=$2 start=$SECONDS
  shift 2
  until "$@"; do
    within "$start" "$limit" || fail "no $what after $(( limit * e2e_patience )) s"
    sleep 0.2
  done
}
# What tmux session $1 shows, as text (trailing blanks left off by tmux).
pane_text() { tm capture-pane -p -t "$1"; }
pane_has_text() { pane_text "$1" | grep -qF -- "$2"; }
pane_lacks_text() { ! pane_has_text "$1" "$2"; }
# The process whose command line matches $2 (pgrep -f) that the shell of tmux
# session $1 started: this test's own, never another test's of the same name.
pane_child() {  # session pattern
  local pane_pid
  pane_pid=$(tm display-message -p -t "$1" '#{pane_pid}') && pgrep -P "$pane_pid" -f "$2"
}
wait_for_text() {  # session text [seconds, default 60]
  wait_for "${3:-60}" "'$2' on the screen" pane_has_text "$1" "$2"
}
# The launcher's picture drawn in half and quarter blocks.
pane_has_blocks() { tm capture-pane -p -t "$1" | grep -q '[▀▄▌▐▘▝▖▗▚▞▙▛▜▟█]'; }

# The disk's menu in the terminal of tmux session $1: row 1 starts golf,
# which is left at its profile with F10 and Y; the menu comes back and row 5
# leaves. The caller then waits for the disk to end.
golf_from_the_terminal_menu() {  # session
  wait_for 120 "menu show in the terminal" pane_has_blocks "$1"
  tm send-keys -t "$1" Enter
  wait_for 120 "golf's first question" pane_has_text "$1" "Would You Like Instructions? <Y/N>"
  tm send-keys -t "$1" n
  # The terminal shows golf's screen only while golf waits for a key, so
  # the question on the screen is already being read, with F10 armed.
  wait_for 30 "golf's profile" pane_has_text "$1" "What Is Your Name?"
  tm send-keys -t "$1" F10
  wait_for 30 "golf's leave dialog" pane_has_text "$1" "Do You Wish To Leave This Game?"
  tm send-keys -t "$1" y
  wait_for 30 "golf's screen to go" pane_lacks_text "$1" "Do You Wish To Leave This Game?"
  wait_for 120 "menu show again" pane_has_blocks "$1"
  tm send-keys -t "$1" Up Enter
}

# Starts Xvfb (with a screen of $xvfb_screen, default 1280x1024) and
# exports DISPLAY; stop_xvfb (or the trap) ends it.
start_xvfb() {
  # Xvfb picks a free display number itself and writes it to fd 3: tests
  # running side by side can never take the same one.
  local n="" i screen=${xvfb_screen:-1280x1024}
  : >"$work/xvfb.display"
  Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$work/xvfb.display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for i in $(seq 1 $((200 * e2e_patience))); do
    n=$(tr -dc '0-9' <"$work/xvfb.display")
    [ -n "$n" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  if [ -z "$n" ]; then
    echo "Xvfb did not start" >&2
    cat "$work/xvfb.log" >&2
    return 1
  fi
  export DISPLAY=":$n"
  unset WAYLAND_DISPLAY SDL_VIDEODRIVER
  # The windows remember their place under the test's own folder, never in
  # the home of whoever runs the tests.
  export XDG_STATE_HOME="$work/state"
  # GL on a virtual X server is Mesa's software GL, whose worker threads can
  # crash the sanitizer's leak check at exit; the windows draw into the X
  # server's own image without probing GL (the bench measures both).
  export SDL_RENDER_DRIVER=${SDL_RENDER_DRIVER:-software}
  export SDL_FRAMEBUFFER_ACCELERATION=${SDL_FRAMEBUFFER_ACCELERATION:-0}
  for i in $(seq 1 $((200 * e2e_patience))); do
    if xdotool getmouselocation >/dev/null 2>&1; then return 0; fi
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  echo "Xvfb on :$n did not answer" >&2
  cat "$work/xvfb.log" >&2
  return 1
}

# The window manager a window test runs under: E2E_WM=none (the windows
# straight on the X server) or jwm (a framing one, as on every desktop: a
# title bar above the window, thinner borders round it). A test that
# compares a window's pixels runs once under each (sports_window_e2e_test).
# start_window_manager starts it on the test's X server (skips, status 77,
# where jwm is missing), at most once; stop_xvfb ends it.
start_window_manager() {  # [wm, default E2E_WM or none]
  local wm=${1:-${E2E_WM:-none}}
  case "$wm" in
    none) return 0 ;;
    jwm) ;;
    *) echo "unknown window manager $wm"; exit 2 ;;
  esac
  [ -n "${wm_pid:-}" ] && return 0
  command -v jwm >/dev/null || { echo "SKIP: no jwm (a window manager)"; exit 77; }
  # No bindings of its own: every key goes to the window.
  printf '<?xml version="1.0"?>\n<JWM></JWM>\n' >"$work/jwmrc"
  local try
  for try in 1 2 3; do
    jwm -f "$work/jwmrc" >"$work/jwm.log" 2>&1 &
    wm_pid=$!
    wait_for 30 "the window manager" window_manager_ready
    if kill -0 "$wm_pid" 2>/dev/null; then
      echo "under jwm"
      return 0
    fi
    # As SDL's (start_window_program), jwm's first connection to a virtual X
    # server busy with many tests now and then fails; that says nothing of
    # the test, so it is started again. Any other end is a failure.
    wait "$wm_pid" 2>/dev/null
    wm_pid=""
    grep -q "could not open display" "$work/jwm.log" ||
      fail "the window manager ended at its start: $(cat "$work/jwm.log")"
    echo "note: jwm could not reach the virtual X server (try $try); starting it again"
  done
  fail "the window manager could not reach the virtual X server in three tries: $(cat "$work/jwm.log")"
}
# Ready once it has taken the screen, or ended (start_window_manager then
# says why or starts it again).
window_manager_ready() {
  kill -0 "$wm_pid" 2>/dev/null || return 0
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# The frame the window manager put round window $1, "left, right, top, bottom"
# (empty without one), once it has put it there.
wait_for_frame() {  # window
  [ -n "${wm_pid:-}" ] || return 0
  wait_for 30 "the window manager's frame" sh -c "xprop -id '$1' _NET_FRAME_EXTENTS | grep -q ' = '"
}

stop_xvfb() {
  if [ -n "${wm_pid:-}" ]; then
    kill "$wm_pid" 2>/dev/null
    wait "$wm_pid" 2>/dev/null
    wm_pid=""
  fi
  if [ -n "${xvfb_pid:-}" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
  fi
}

# Prints the id of the launcher window of process $1 once it is mapped;
# fails after $2 seconds (default 60) or when the process ends first.
# (--all: without it xdotool takes a window that matches the name or the
# process, so any "Sports Disk" window would do.)
wait_for_window() {
  local pid=$1 limit=${2:-60} i w
  for i in $(seq 1 $(( limit * 10 * e2e_patience ))); do
    w=$(xdotool search --all --onlyvisible --pid "$pid" --name "Sports Disk" 2>/dev/null | head -n 1)
    if [ -n "$w" ]; then echo "$w"; return 0; fi
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Waits up to $2 seconds for process $1 (a child of this shell) to end and
# sets exit_status; fails if it is still running.
wait_for_exit() {
  local pid=$1 limit=$2 i
  for i in $(seq 1 $(( limit * 10 * e2e_patience ))); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      exit_status=$?
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Waits up to $3 seconds for process $1 (a child of this shell) to end with
# status $2; otherwise says so, naming $4, shows the file $5 and returns 1.
expect_exit_status() {  # pid status seconds what output
  if ! wait_for_exit "$1" "$3"; then echo "$4: the program did not end"; return 1; fi
  if [ "$exit_status" != "$2" ]; then
    echo "$4: exit status $exit_status, expected $2"
    cat "$5"
    return 1
  fi
  echo "$4: exit status $2"
}

# A work folder of the test's own; remove_work_dir_unless_kept removes it at
# the end unless keep_work was set (a failure whose pictures are worth a look).
make_work_dir() {  # name of the folder, before its random end
  work=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
  keep_work=""
}

remove_work_dir_unless_kept() {
  if [ -n "${keep_work:-}" ]; then echo "work folder kept: $work"; else rm -rf "$work"; fi
}

need_data() {
  local f
  for f in emblem.cpr starburs.cpr sports.cpr rnd.dat; do
    if [ ! -f "$1/$f" ]; then
      echo "SKIP: $1/$f is not there yet"
      exit 77
    fi
  done
}

# The start of a window test (needs data): the pictures there (else a skip),
# a work folder, a virtual X server, and a trap that ends them and the
# launcher of launcher_pid.
begin_window_test() {
  default_lsan_options
  need_data "$data"
  make_work_dir launcher-e2e
  trap 'stop_xvfb; [ -n "${launcher_pid:-}" ] && kill "$launcher_pid" 2>/dev/null; remove_work_dir_unless_kept' EXIT
  start_xvfb || exit 1
  start_window_manager
}

# Starts the command (in the background, from the folder $1, output in the
# file $2) and waits for its window; sets program_pid and window, or returns 1.
start_window_program() {  # folder output command...
  local dir=$1 out=$2 try
  shift 2
  for try in 1 2 3; do
    (cd "$dir" && exec "$@") </dev/null >"$out" 2>&1 &
    program_pid=$!
    if window=$(wait_for_window "$program_pid" 60); then
      wait_for_frame "$window"
      return 0
    fi
    # When many tests start at once, SDL's first connection to a just-started
    # virtual X server now and then fails ("x11 not available"); that says
    # nothing of the program, so it is started again.
    wait "$program_pid" 2>/dev/null
    grep -q "x11 not available" "$out" || break
    echo "note: SDL could not reach the virtual X server (try $try); starting $1 again"
  done
  echo "no window from $*"
  cat "$out"
  return 1
}

# Starts the program of launcher in the folder data, its output in
# $work/launcher.out; sets launcher_pid and, once it is mapped, window.
# Arguments go to the launcher (--menu: at the menu, without the show).
start_launcher_window() {
  start_window_program "$data" "$work/launcher.out" "$launcher" "$@" || exit 1
  launcher_pid=$program_pid
}

# Sets win_x, win_y, win_w, win_h of window $1: its place on the screen
# (xwininfo's absolute one: xdotool counts a window manager's frame twice).
window_geometry() {
  read -r win_x win_y win_w win_h < <(xwininfo -id "$1" |
    awk -F: '/Absolute upper-left X/{x=$2} /Absolute upper-left Y/{y=$2} /Width/{w=$2} /Height/{h=$2}
             END{print x + 0, y + 0, w + 0, h + 0}')
}

# Presses the left button over the pixel (x, y) of a 320 x 200 picture that
# fills window $window (4:3; win_w and win_h from window_geometry), the
# times given (default 1; more: a double click, 60 ms apart).
click_picture() {  # x y [presses]
  xdotool mousemove --window "$window" $(( ($1 * win_w + win_w / 2) / 320 )) $(( ($2 * win_h + win_h / 2) / 200 )) \
    click --repeat "${3:-1}" --delay 60 1
}

# Polls screenshots until window $2 shows WHAT, as the checker program $1
# names it (text_screen_check's "text:...", "golf:...", "cells:..."), for up
# to $4 seconds (default 60); fails when that time passes or when process $5
# (if given) ends first. The checker's last words and its pictures
# ($work/screen-actual.ppm, -expected.ppm) are kept. Needs work.
expect_window_shows() {  # checker window what [seconds] [pid]
  local check=$1 win=$2 what=$3 limit=${4:-60} pid=${5:-} start=$SECONDS
  while within "$start" "$limit"; do
    window_geometry "$win"
    if import -window root -depth 8 "rgb:$work/shot.rgb" 2>"$work/import.err" &&
       "$check" "$work/shot.rgb" 1280 1024 "$win_x" "$win_y" "$win_w" "$win_h" "$what" \
         "$work/screen" >"$work/check.out" 2>&1; then
      return 0
    fi
    [ -z "$pid" ] || kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for $what"
    sleep 0.3
  done
  cat "$work/import.err" "$work/check.out"
  fail "the window never showed $what (pictures kept: $work/screen-actual.ppm, -expected.ppm)"
}

# Polls screenshots until the window (window_geometry first) shows the menu
# with the pointer moved over the rows $1 (e.g. "38,50"), for up to $2
# seconds, while process launcher_pid runs. Needs check (the screen_check
# program) and data.
expect_menu() {
  local rows=$1 limit=$2 start=$SECONDS
  while within "$start" "$limit"; do
    if import -window root -depth 8 "rgb:$work/shot.rgb" 2>"$work/import.err" &&
       "$check" "$work/shot.rgb" 1280 1024 "$win_x" "$win_y" "$win_w" "$win_h" "$data" "$rows" \
         "$work/menu" >"$work/check.out" 2>&1; then
      return 0
    fi
    kill -0 "$launcher_pid" 2>/dev/null || break
    sleep 0.5
  done
  echo "the window never showed the menu with the pointer over rows $rows:"
  cat "$work/import.err" "$work/check.out"
  keep_work=1
  return 1
}

# For the measurements of bench/: prints $2 when given, else the program $1
# of the newest build folder (build*/bin); fails with a word on stderr when
# that is not a program.
program_or_newest() {  # name [path given]
  local bin=${2:-}
  if [[ -z "$bin" ]]; then
    # shellcheck disable=SC2012 # newest build folder first
    bin=$(ls -t "$e2e_lib_dir"/../build*/bin/"$1" 2>/dev/null | head -1 || true)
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

# What process $1 spends of one core while it waits $2 seconds (after half a
# second for its drawing to finish), printed under the heading $3: utime +
# stime in clock ticks, and the scheduler's run time where the kernel keeps it
# (finer than a tick). For the idle measurements of bench/.
sched_ns() { cut -d' ' -f1 "/proc/$1/schedstat" 2>/dev/null || echo 0; }
idle_cpu() {  # pid seconds heading
  local hz t0 k0 s0 t1 k1 s1
  hz=$(getconf CLK_TCK)
  sleep 0.5
  t0=$(date +%s%N); k0=$(cpu_ticks "$1"); s0=$(sched_ns "$1")
  sleep "$2"
  t1=$(date +%s%N); k1=$(cpu_ticks "$1"); s1=$(sched_ns "$1")
  local wall_ns=$((t1 - t0)) used_ticks=$((k1 - k0)) used_ns=$((s1 - s0))
  echo "$3 for $(awk "BEGIN{printf \"%.2f\", $wall_ns/1e9}") s:"
  echo "  utime+stime: $used_ticks ticks of 1/$hz s = $(awk "BEGIN{printf \"%.4f\", 100*$used_ticks/$hz/($wall_ns/1e9)}") % of one core (target below 0.5 %)"
  if (( used_ns > 0 )); then
    echo "  scheduler run time: $(awk "BEGIN{printf \"%.3f\", $used_ns/1e6}") ms = $(awk "BEGIN{printf \"%.4f\", 100*$used_ns/$wall_ns}") % of one core"
  fi
}

# A measurement's work folder and tmux server (tmux's own defaults), both
# ended at exit; its session is called "bench".
start_bench_tmux() {
  make_work_dir bench
  private_tmux "bench-$$" plain
  trap 'tm kill-server 2>/dev/null; rm -rf "$work"' EXIT
}

# The menu after a program comes at once, without the 15 s show, told on the
# machine's own pace rather than by a fixed time: it took $1 s, the show at
# the start (the disk's start to its menu) took $2 s, and a menu that came
# within 5 s of the show's length may have had a show before it.
expect_menu_without_show() {  # took show_took what
  echo "$3: the menu in $1 s (the show at the start: $2 s)"
  (( $1 < $2 - 5 )) || fail "$3: the menu took $1 s, as long as a whole show ($2 s)"
}

# Runs the command (a program and its arguments, each quoted as it is) in a
# new detached tmux session NAME of COLS x ROWS, with TERM=tmux-256color
# unless the command sets its own (env TERM=... program). Once the command
# ends, the session writes EXIT=status to $work/NAME.exit and the terminal's
# modes (stty -a) to $work/NAME.stty, for wait_exit and expect_sane_terminal,
# and idles, its last screen left to look at. NAME becomes fail_pane.
start_in_pane() {  # name cols rows command...
  local name=$1 cols=$2 rows=$3 command
  shift 3
  command=$(printf '%q ' "$@")
  tm new-session -d -s "$name" -x "$cols" -y "$rows" \
    "export TERM=tmux-256color; $command; echo EXIT=\$? > '$work/$name.exit'; stty -a > '$work/$name.stty' 2>&1; exec sleep 600"
  fail_pane=$name
}
# Waits up to SECONDS (default 60) for the command of start_in_pane NAME to
# end and sets status to its exit status.
pane_program_ended() { [[ -s "$work/$1.exit" && -s "$work/$1.stty" ]]; }
wait_exit() {  # name [seconds]
  wait_for "${2:-60}" "end of the program in $1" pane_program_ended "$1"
  status=$(sed -n 's/^EXIT=//p' "$work/$1.exit")
}
# The command of start_in_pane NAME left the terminal in its usual modes
# (canonical input and echo).
expect_sane_terminal() {  # name
  local s
  s=$(cat "$work/$1.stty" 2>/dev/null)
  { grep -qw -- 'icanon' <<<"$s" && ! grep -qw -- '-icanon' <<<"$s"; } || fail "$1: icanon not restored: $s"
  { grep -qw -- 'echo' <<<"$s" && ! grep -qw -- '-echo' <<<"$s"; } || fail "$1: echo not restored: $s"
}

# A message shown for a moment in the window $first_window: screenshots
# taken for a few seconds first (a check takes longer than a shot on a busy
# machine), then looked at one by one by the text checker for the text.
window_had_text() {  # text_screen_check text
  local check=$1 text=$2 start=$SECONDS n=0 i
  window_geometry "$first_window"
  while within "$start" 8 && (( n < 40 )); do
    import -window root -depth 8 "rgb:$work/moment.$n.rgb" 2>/dev/null && n=$((n + 1))
    sleep 0.3
  done
  for (( i = 0; i < n; i++ )); do
    if "$check" "$work/moment.$i.rgb" 1280 1024 "$win_x" "$win_y" "$win_w" "$win_h" "text:$text" \
         "$work/screen" >/dev/null 2>&1; then
      rm -f "$work"/moment.*.rgb
      return 0
    fi
  done
  rm -f "$work"/moment.*.rgb
  fail "the window never showed \"$text\" in its moment"
}
