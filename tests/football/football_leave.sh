#!/usr/bin/env bash
# Leaving football gives the shell its screen back as it was, as leaving
# golf does: in an interactive shell in tmux, a line is printed, the program
# is run (alone, or the disk with football from its menu's row 3), left with
# Ctrl+C, and afterwards the pane holds exactly the line, the command and the
# next prompt: nothing of the game's screen under them.
#   football_leave.sh FOOTBALL GOLF SPORTS_DISK DATA_DIR WHO WHERE
# WHO: football, golf (left with F10 at its profile) or disk (football from
# the menu); WHERE: title (football left at its title screen) or play (at the
# first play of a game against the computer).
set -u
football=$1 golf=$2 disk=$3 data=$4 who=$5 where=$6
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../e2e_lib.sh
. "$here/../e2e_lib.sh"
need_tmux
default_lsan_options
make_work_dir football-leave
private_tmux "football_leave_$$"
trap 'tm kill-server 2>/dev/null; remove_work_dir_unless_kept' EXIT
fail_case="$who $where" fail_pane=t

case "$who" in
  football) command="'$football'" ;;
  golf) command="'$golf'" ;;
  disk) need_data "$data"; command="SPORTS_DISK_DATA='$data' '$disk'" ;;
  *) fail "no such program: $who" ;;
esac
cat >"$work/go" <<GO
env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME='$work/config' $command
echo \$? >'$work/exit'
GO

tm new-session -d -s t -x 80 -y 25 \
  "env -i PATH=$PATH TERM=tmux-256color HOME=$work LANG=C.UTF-8 LC_ALL=C.UTF-8 LSAN_OPTIONS=$LSAN_OPTIONS bash --norc --noprofile -i"
tm send-keys -t t "cd '$work'; PS1='\$ '; clear; echo BEFORE-THE-GAME" Enter
wait_for 30 "the shell's line" pane_has_text t "BEFORE-THE-GAME"
tm send-keys -t t "sh go" Enter

answer() {  # question text
  wait_for_text t "$1" 30
  tm send-keys -t t -l "$2"
  tm send-keys -t t Enter
}
first_play() {
  pane_has_text t "Bears KICKS OFF TO Lions: 1 NORMAL" || tm capture-pane -p -t t | grep -qE "Bears BALL ON .*PLAY\?"
}

if [ "$who" = disk ]; then
  wait_for 120 "the menu" pane_has_blocks t
  tm send-keys -t t Down Down Enter
fi
if [ "$who" = golf ]; then
  # Ctrl+C is a key to golf: its own way out, F10 and Y.
  wait_for_text t "Would You Like Instructions? <Y/N>"
  tm send-keys -t t n
  wait_for_text t "What Is Your Name?" 30
  tm send-keys -t t F10
  wait_for_text t "Do You Wish To Leave This Game?" 30
  tm send-keys -t t y
else
  wait_for_text t "Press any key to Continue."
  if [ "$where" = play ]; then
    tm send-keys -t t x
    answer "KIND OF GAME?" 2
    answer "NAME OF YOUR TEAM?" Bears
    answer "NAME OF THE COMPUTER'S TEAM?" Lions
    answer "DEFENSE OF Bears?" 2
    answer "DEFENSE OF Lions?" 3
    wait_for_text t "PRESS ANY KEY TO START THE GAME" 30
    tm send-keys -t t x
    wait_for 60 "the first play" first_play
  fi
  tm send-keys -t t C-c
fi
if [ "$who" = disk ]; then
  wait_for 30 "the football screen to go" pane_lacks_text t "Press any key to Continue."
  wait_for 60 "the menu again" pane_has_blocks t
  tm send-keys -t t Up Enter
fi
wait_for 60 "the end of $who" test -s "$work/exit"
[ "$(cat "$work/exit")" = 0 ] || fail "$who ended with status $(cat "$work/exit")"

# The next prompt is there once the shell has read the end; then the pane,
# its trailing blank lines dropped, is exactly what the shell wrote.
printf 'BEFORE-THE-GAME\n$ sh go\n$\n' >"$work/want"
shell_screen_back() { tm capture-pane -p -t t | sed 's/ *$//' | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' >"$work/got"; cmp -s "$work/want" "$work/got"; }
start=$SECONDS
until shell_screen_back; do
  within "$start" 30 || { diff "$work/want" "$work/got" | head -40; fail "the shell's screen did not come back as it was after $who"; }
  sleep 0.2
done
echo "$who left at the $where: the shell's screen as it was"
