#!/usr/bin/env bash
# The launcher in a window: keys typed during the show wait in the keyboard
# buffer and choose the row when the menu comes; the exit status is the row.
#   window_keys.sh LAUNCHER DATA_DIR "KEYS" EXPECTED_STATUS
set -u
launcher=$1 data=$2 keys=$3 expected=$4
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../../e2e_lib.sh
. "$here/../../e2e_lib.sh"
begin_window_test

start_launcher_window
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
