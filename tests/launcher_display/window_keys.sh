#!/usr/bin/env bash
# The launcher in a window: keys typed during the show wait in the keyboard
# buffer and choose the row when the menu comes; the exit status is the row.
#   window_keys.sh LAUNCHER DATA_DIR "KEYS" EXPECTED_STATUS
set -u
launcher=$1 data=$2 keys=$3 expected=$4
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=xvfb_session.sh
. "$here/xvfb_session.sh"
need_data "$data"
make_work_dir
trap 'stop_xvfb; [ -n "${launcher_pid:-}" ] && kill "$launcher_pid" 2>/dev/null; remove_work_dir_unless_kept' EXIT
start_xvfb || exit 1

(cd "$data" && exec "$launcher") >"$work/launcher.out" 2>&1 &
launcher_pid=$!
window=$(wait_for_window "$launcher_pid" 60) || { echo "no launcher window"; cat "$work/launcher.out"; exit 1; }
# shellcheck disable=SC2086 # the keys are separate words for xdotool
xdotool key --window "$window" $keys
if ! wait_for_exit "$launcher_pid" 120; then
  echo "the launcher did not end after: $keys"
  exit 1
fi
launcher_pid=""
if [ "$exit_status" != "$expected" ]; then
  echo "keys '$keys' gave exit status $exit_status, expected $expected"
  cat "$work/launcher.out"
  exit 1
fi
echo "keys '$keys' gave exit status $exit_status"
