#!/usr/bin/env bash
# Without a desktop (no DISPLAY, no WAYLAND_DISPLAY) and without a terminal
# the launcher cannot show anything: it says why in one line and ends with
# status 0, so the batch file leaves its loop.
#   no_display.sh LAUNCHER DATA_DIR
set -u
launcher=$1 data=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../../e2e_lib.sh
. "$here/../../e2e_lib.sh"
default_lsan_options
need_data "$data"
make_work_dir launcher-e2e
trap remove_work_dir_unless_kept EXIT
if [ -t 1 ]; then
  echo "SKIP: run with standard output on a terminal, where the launcher may draw in it"
  exit 77
fi

(cd "$data" && exec env -u DISPLAY -u WAYLAND_DISPLAY "$launcher") </dev/null >"$work/out" 2>&1
status=$?
lines=$(wc -l <"$work/out")
if [ "$status" != 0 ] || [ "$lines" != 1 ]; then
  echo "exit status $status (expected 0), $lines lines of output (expected 1):"
  cat "$work/out"
  exit 1
fi
echo "said: $(cat "$work/out")"
