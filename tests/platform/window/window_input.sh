#!/usr/bin/env bash
# The window's clicks, taps and game pad on a virtual X server (see
# window_input_check.cpp).
#   window_input.sh WINDOW_INPUT_CHECK
set -u
check=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../../e2e_lib.sh
. "$here/../../e2e_lib.sh"
command -v Xvfb >/dev/null || { echo "SKIP: no Xvfb"; exit 77; }
default_lsan_options
make_work_dir window-input
trap 'stop_xvfb; remove_work_dir_unless_kept' EXIT
start_xvfb || exit 1
"$check"
