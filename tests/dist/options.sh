#!/bin/sh
# One program's answer to --help, --version or a wrong line, with no
# terminal, no desktop and no data around: the answer must come before the
# program looks for any of them.
#   options.sh PROGRAM NAME VERSION help|version|help_full|version_full|unknown|stray|bad_scale|golf_help|launcher_help
# (help_full, version_full: the answer written to a full disk, /dev/full;
# the last two for sports-disk: a program by name, named as it was called)
program=$1 name=$2 version=$3 case=$4
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

case "$case" in
  help) args="--help" ;;
  version) args="--version" ;;
  help_full) args="--help" ;;
  version_full) args="--version" ;;
  unknown) args="--no-such-option" ;;
  stray) args="no-such-word" ;;
  bad_scale) args="--scale big" ;;
  golf_help) args="golf --help" ;;
  launcher_help) args="launcher --help" ;;
  *) echo "unknown case $case"; exit 2 ;;
esac
# The programs get nothing of a desktop, a terminal or the menu's files.
out=out.txt
case "$case" in *_full) out=/dev/full; : >out.txt ;; esac
# shellcheck disable=SC2086 # one word
env -u DISPLAY -u WAYLAND_DISPLAY -u SPORTS_DISK_DATA TERM=dumb "$program" $args \
  </dev/null >"$out" 2>err.txt
status=$?

fail() {
  echo "FAIL: $name $args: $*"
  echo "--- status $status; standard output:"; cat out.txt
  echo "--- standard error:"; cat err.txt
  exit 1
}

case "$case" in
  help)
    [ "$status" = 0 ] || fail "status is not 0"
    [ -s err.txt ] && fail "something on standard error"
    [ "$(head -n 1 out.txt | cut -d' ' -f1-2)" = "usage: $name" ] || fail "standard output does not start with the usage"
    grep -q -- "--version" out.txt || fail "the usage does not list --version"
    # The disk's help lists the keys of every program; the programs' own do not.
    if [ "$name" = sports-disk ]; then
      grep -q "^Keys:" out.txt && grep -q "^In a window" out.txt || fail "the keys are not listed"
    else
      grep -q "^Keys:" out.txt && fail "keys listed by $name"
    fi
    ;;
  version)
    [ "$status" = 0 ] || fail "status is not 0"
    [ -s err.txt ] && fail "something on standard error"
    [ "$(cat out.txt)" = "$name (Sports Disk) $version" ] || fail "not the version line"
    ;;
  help_full | version_full)
    [ "$status" = 1 ] || fail "status is not 1"
    [ "$(cat err.txt)" = "$name: cannot write to standard output: No space left on device" ] ||
      fail "standard error does not say the write failed"
    ;;
  golf_help | launcher_help)
    [ "$status" = 0 ] || fail "status is not 0"
    [ -s err.txt ] && fail "something on standard error"
    [ "$(head -n 1 out.txt | cut -d' ' -f1-3)" = "usage: $name ${case%_help}" ] ||
      fail "the usage does not name the program as it was called"
    ;;
  bad_scale)
    [ "$status" = 2 ] || fail "status is not 2"
    [ -s out.txt ] && fail "something on standard output"
    head -n 1 err.txt | grep -q "^$name: --scale .*fit or integer.*big" || fail "the first line does not name the choices"
    [ "$(sed -n 2,\$p err.txt)" = "Try '$name --help'." ] || fail "the second and last line is not \"Try '$name --help'.\""
    ;;
  unknown | stray)
    [ "$status" = 2 ] || fail "status is not 2"
    [ -s out.txt ] && fail "something on standard output"
    head -n 1 err.txt | grep -q "^$name: .*$(echo "$args" | cut -c3-)" || fail "the first line does not name $args"
    # One line and where to read more, as GNU programs answer; not the usage.
    [ "$(sed -n 2,\$p err.txt)" = "Try '$name --help'." ] || fail "the second and last line is not \"Try '$name --help'.\""
    ;;
esac
echo "$name $args: as expected"
