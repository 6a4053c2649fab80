#!/bin/sh
# A program that can show nothing says why in a line on standard error and
# ends with its status: 1 for the disk and its games, alone or by name; the
# launcher's own 0, which its callers read as "no row chosen".
#   nothing_to_show.sh PROGRAM NAME STATUS DATA_DIR SITUATION
# NAME is how the player called it ("sports-disk golf": PROGRAM with golf).
# Situations:
#   window_no_display   --window with neither DISPLAY nor WAYLAND_DISPLAY
#   display_nowhere     a DISPLAY with no X server behind it, no terminal
#   stdin_not_terminal  --terminal, output on a terminal, input not
#   term_dumb | term_unknown | term_unset   on a terminal whose TERM will not do
#   data_missing        the menu's files nowhere (the disk and the launcher)
#   data_given_missing  --data naming a folder without them, which the
#                       message advises (the disk and the launcher)
#   data_too_large      the menu's files, each beyond any picture's size
program=$1 name=$2 expected=$3 data=$4 situation=$5
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
sub=${name#* }
[ "$sub" = "$name" ] && sub=""

# run [VAR=VALUE...] -- ARGS...: the program with nothing of a desktop, its
# files from $data unless told otherwise, no terminal.
on_terminal=""
run() {
  vars=""
  while [ "$1" != -- ]; do vars="$vars $1"; shift; done
  shift
  # shellcheck disable=SC2086 # words on purpose
  if [ -n "$on_terminal" ]; then
    command -v script >/dev/null || { echo "SKIP: no script (util-linux) for a terminal"; exit 77; }
    # A pseudo-terminal of its own; the program's standard error still goes to the file.
    printf '%s ' "$program" $sub "$@" >cmd
    env -u DISPLAY -u WAYLAND_DISPLAY ${unset:-} SPORTS_DISK_DATA="$data" $vars \
      script -qec "$(cat cmd) ${redirect_in:-} 2>'$work/err.txt'" /dev/null </dev/null >/dev/null
  else
    env -u DISPLAY -u WAYLAND_DISPLAY SPORTS_DISK_DATA="$data" $vars \
      "$program" $sub "$@" </dev/null >out.txt 2>err.txt
  fi
  status=$?
}

case "$situation" in
  window_no_display) run -- --window ;;
  display_nowhere) run DISPLAY=:4242 -- ;;
  stdin_not_terminal) on_terminal=1 redirect_in="</dev/null" run TERM=xterm -- --terminal ;;
  term_dumb) on_terminal=1 run TERM=dumb -- --terminal ;;
  term_unknown) on_terminal=1 run TERM=no-such-terminal -- --terminal ;;
  term_unset) on_terminal=1 unset="-u TERM" run -- --terminal ;;
  data_missing) run SPORTS_DISK_DATA="$work/none" -- ;;
  data_given_missing) run -- --data "$work/none" ;;
  data_too_large)
    mkdir big
    for f in emblem.cpr starburs.cpr sports.cpr rnd.dat; do truncate -s 17M "big/$f"; done
    run SPORTS_DISK_DATA="$work/big" -- ;;
  *) echo "unknown situation $situation"; exit 2 ;;
esac

fail() {
  echo "FAIL: $name, $situation: $*"
  echo "--- status $status; standard error:"; cat err.txt
  exit 1
}
[ "$status" = "$expected" ] || fail "status $status, expected $expected"
[ -s err.txt ] || fail "nothing said"
head -n 1 err.txt | grep -q "^$name: " || fail "the first line does not name $name"
[ "$situation" = data_given_missing ] && { grep -qF "$work/none/" err.txt || fail "the folder given is not named"; }
# The reason in one line; the menu's files name every place looked in.
case "$situation" in
  data_*) ;;
  *) [ "$(wc -l <err.txt)" = 1 ] || fail "more than one line" ;;
esac
echo "$name, $situation: status $status, \"$(head -n 1 err.txt)\""
