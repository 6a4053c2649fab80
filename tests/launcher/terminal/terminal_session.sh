#!/usr/bin/env bash
# The launcher in a terminal without a desktop: run in tmux with no DISPLAY,
# driven by keys, its exit status and the terminal it leaves checked.
#   terminal_session.sh LAUNCHER SCREEN_CHECK DATA_DIR WIDTH HEIGHT SCENARIO KEYS STATUS
# SCENARIO:
#   typed    KEYS (tmux key names) typed during the show
#   screen   the pane must show the menu with the pointer cell by cell (its
#            status line naming no row before), then KEYS
#   small    a pane too small for any picture (7 x 2) shows the notice, where
#            an Enter typed is dropped; grown to WIDTH x HEIGHT, the picture
#            comes, then KEYS
#   signal   KEYS is a signal name sent to the launcher during the show
#   mouse    the menu, then KEYS: tmux key names, and c:COL,ROW for a press of
#            the mouse's left button on that cell (from 1), d:COL,ROW for two
#            (a double click), as the terminal reports them; the terminal
#            must report the mouse at the menu, and no longer after it
# STATUS is the exit status KEYS must give; after it, the terminal must be
# back in its usual modes (stty shows icanon and echo).
set -u
launcher=$1 check=$2 data=$3 width=$4 height=$5 scenario=$6 keys=$7 expected=$8
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../../e2e_lib.sh
. "$here/../../e2e_lib.sh"
[ -f "$data/sports.cpr" ] || { echo "SKIP: no pictures in $data"; exit 77; }
need_tmux

make_work_dir launcher_terminal
private_tmux "launcher_terminal_$$"
trap 'tm kill-server 2>/dev/null; remove_work_dir_unless_kept' EXIT

fail_pane=t

lsan=""
[ -n "${LSAN_OPTIONS:-}" ] && lsan="LSAN_OPTIONS=$LSAN_OPTIONS"
cat >"$work/run.sh" <<RUN
#!/bin/sh
cd "$data" || exit 1
ulimit -c 0  # SIGQUIT and SIGXCPU would leave a core file among the pictures
env -u DISPLAY -u WAYLAND_DISPLAY $lsan sh -c 'echo \$\$ >"$work/pid"; exec "\$0"' "$launcher" 2>"$work/stderr"
echo \$? >"$work/status.tmp"
stty -a >"$work/stty" 2>&1
mv "$work/status.tmp" "$work/status"
exec sleep 600
RUN

start_w=$width start_h=$height
[ "$scenario" = small ] && { start_w=7; start_h=2; }
tm new-session -d -s t -x "$start_w" -y "$start_h" "env LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=tmux-256color sh $work/run.sh"

pane_shows_menu() {
  tm capture-pane -p -e -N -t t >"$work/capture" && "$check" "$data" "$width" "$height" "$work/capture" >"$work/check.out"
}

# Until the menu is on the screen, the status line names no row.
menu_after_a_silent_status() {
  local start=$SECONDS
  while within "$start" 120; do
    pane_shows_menu && return 0
    grep -q "Pointer on row" "$work/capture" &&
      fail "a row was named before the menu was on the screen: $(grep "Pointer on row" "$work/capture")"
    sleep 0.2
  done
  fail "the menu with the pointer never showed: $(cat "$work/check.out")"
}

case "$scenario" in
  typed | signal) ;;
  screen | mouse)
    menu_after_a_silent_status
    cat "$work/check.out"
    ;;
  small)
    wait_for 60 "notice in the small pane" pane_has_text t "Please"
    # The show is paused under the notice: an Enter typed there is dropped,
    # not taken by the menu later.
    tm send-keys -t t Enter
    tm resize-window -t t -x "$width" -y "$height"
    ;;
  *) echo "unknown scenario $scenario"; exit 2 ;;
esac
wait_for 60 "picture in the pane" pane_has_blocks t
# A press and release of the left button in the terminal's SGR form, as
# bytes in hex for send-keys.
press_bytes() {  # col row
  printf '\033[<0;%s;%sM\033[<0;%s;%sm' "$1" "$2" "$1" "$2" | od -An -tx1 | tr -s ' \n' ' '
}
if [ "$scenario" = signal ]; then
  kill -s "$keys" "$(cat "$work/pid")"
elif [ "$scenario" = mouse ]; then
  wait_for 30 "the mouse reported at the menu" sh -c "[ \"\$(tmux -L '$sock' -f '$tmux_conf' display-message -p -t t '#{mouse_sgr_flag}')\" = 1 ]"
  for key in $keys; do
    case "$key" in
      c:*) IFS=, read -r col row <<<"${key#c:}"
           # shellcheck disable=SC2046 # separate hex bytes
           tm send-keys -t t -H $(press_bytes "$col" "$row") ;;
      d:*) IFS=, read -r col row <<<"${key#d:}"
           # shellcheck disable=SC2046
           tm send-keys -t t -H $(press_bytes "$col" "$row") $(press_bytes "$col" "$row") ;;
      *) tm send-keys -t t "$key" ;;
    esac
  done
else
  # shellcheck disable=SC2086 # separate key names
  tm send-keys -t t $keys
fi
wait_for 120 "end of the launcher" test -f "$work/status"
status=$(cat "$work/status")
[ "$status" = "$expected" ] || { cat "$work/stderr"; fail "keys '$keys' gave exit status $status, expected $expected"; }
grep -qw -- "-icanon" "$work/stty" && fail "the terminal was left without icanon: $(cat "$work/stty")"
grep -qw -- "-echo" "$work/stty" && fail "the terminal was left without echo: $(cat "$work/stty")"
grep -qw icanon "$work/stty" && grep -qw echo "$work/stty" || fail "no stty modes read: $(cat "$work/stty")"
[ "$(tm display-message -p -t t '#{alternate_on}')" = 0 ] || fail "the terminal was left on the alternate screen"
[ "$(tm display-message -p -t t '#{cursor_flag}')" = 1 ] || fail "the cursor was left hidden"
[ "$(tm display-message -p -t t '#{mouse_any_flag}#{mouse_standard_flag}#{mouse_sgr_flag}')" = 000 ] ||
  fail "the terminal was left reporting the mouse"
# (After a signal the shell names it there.)
if [ "$scenario" != signal ] && [ -s "$work/stderr" ]; then cat "$work/stderr"; fail "the launcher wrote to standard error"; fi
echo "$scenario at $width x $height: keys '$keys' gave exit status $status; the terminal is back in its usual modes"
