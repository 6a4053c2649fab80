#!/usr/bin/env bash
# Under the too-small notice every program can be left: the notice names its
# key (Q or Escape), that key ends the program with 0, and so does Ctrl+C
# wherever it ends the program at its full size; the first one counts.
# usage: notice_leave.sh GOLF INSTRUCTIONS LAUNCHER DATA_DIR
set -u
golf=$1 instructions=$2 launcher=$3 data=$4
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../../e2e_lib.sh
. "$here/../../e2e_lib.sh"
need_tmux
default_lsan_options
make_work_dir notice_leave
private_tmux "notice_leave_$$"
trap 'tm kill-server 2>/dev/null; remove_work_dir_unless_kept' EXIT
fail_pane=t
notice_or_picture() { pane_has_text t "Please enlarge the terminal" || pane_has_blocks t; }

# program, its folder, the size, the key
cases=(
  "golf|$work|80|23|q"
  "golf|$work|60|20|Escape"
  "golf|$work|80|23|Q"
  "instructions|$work|60|20|q"
  "instructions|$work|60|20|Escape"
  "instructions|$work|79|25|C-c"
  "launcher|$data|60|20|q"
  "launcher|$data|60|20|Escape"
  "launcher|$data|60|20|C-c"
)
n=0
for c in "${cases[@]}"; do
  IFS='|' read -r name dir cols rows key <<<"$c"
  case "$name" in golf) program=$golf ;; instructions) program=$instructions ;; *) program=$launcher ;; esac
  n=$((n + 1))
  tm kill-server 2>/dev/null
  sock="notice_leave_$$_$n"
  rm -f "$work/exit"
  tm new-session -d -s t -x "$cols" -y "$rows" \
    "env -i PATH=$PATH TERM=tmux-256color HOME=$work LANG=C.UTF-8 LC_ALL=C.UTF-8 SDL_AUDIODRIVER=dummy LSAN_OPTIONS=$LSAN_OPTIONS bash --norc --noprofile"
  tm send-keys -t t "cd '$dir' && '$program'; echo \$? > $work/exit" Enter
  wait_for 60 "the notice or the picture ($name at $cols x $rows)" notice_or_picture
  if ! pane_has_text t "Please enlarge the terminal"; then
    echo "note: $name draws at $cols x $rows: no notice to leave"
    tm send-keys -t t C-c
    wait_for 60 "the end of $name" test -s "$work/exit"
    continue
  fi
  pane_has_text t "Press Q or Escape to leave." || fail "the notice of $name does not say how to leave"
  tm send-keys -t t "$key"
  wait_for 60 "the end of $name after $key under the notice" test -s "$work/exit"
  [ "$(cat "$work/exit")" = 0 ] || fail "$name ended with status $(cat "$work/exit") after $key"
  echo "$name at $cols x $rows: $key under the notice ended it with 0"
done
