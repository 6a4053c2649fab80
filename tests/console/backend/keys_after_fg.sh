#!/usr/bin/env bash
# Keys typed right after fg, while the shell still has its own modes on the
# terminal, are golf's keys: F10 sent in the same breath as "fg" opens the
# leave dialog every time, and the dialog is painted over whatever the
# terminal echoed meanwhile.
# usage: keys_after_fg.sh GOLF [TRIES]
set -u
golf=$1 tries=${2:-30}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../../e2e_lib.sh
. "$here/../../e2e_lib.sh"
need_tmux
default_lsan_options
make_work_dir keys_after_fg
private_tmux "keys_after_fg_$$"
trap 'tm kill-server 2>/dev/null; remove_work_dir_unless_kept' EXIT
fail_pane=t

tm new-session -d -s t -x 80 -y 25 \
  "env -i PATH=$PATH TERM=tmux-256color HOME=$work LANG=C.UTF-8 LC_ALL=C.UTF-8 SDL_AUDIODRIVER=dummy LSAN_OPTIONS=$LSAN_OPTIONS bash --norc --noprofile -i"
tm send-keys -t t "PS1='$ '; cd $work" Enter
tm send-keys -t t "$golf" Enter
wait_for 60 "golf's first question" pane_has_text t "Would You Like Instructions? <Y/N>"
tm send-keys -t t n
# The question on the screen is already being read, with F10 armed.
wait_for 30 "golf's name question" pane_has_text t "What Is Your Name?"
for try in $(seq 1 "$tries"); do
  tm clear-history -t t
  tm send-keys -t t C-z
  wait_for 30 "the shell after Ctrl+Z (try $try)" pane_has_text t "Stopped"
  tm send-keys -t t fg Enter F10
  wait_for 30 "the leave dialog after fg and F10 (try $try of $tries)" \
    pane_has_text t "Do You Wish To Leave This Game? <Y/N>"
  pane_has_text t "^[" && fail "the echo of F10 stayed on the screen (try $try)"
  tm send-keys -t t n
  wait_for 30 "the dialog to go (try $try)" pane_lacks_text t "Do You Wish To Leave This Game?"
done
echo "F10 right after fg opened the leave dialog in each of $tries tries"
