#!/usr/bin/env bash
# The launcher's window filled at a size that is no whole multiple of the
# picture, each window pixel compared with the picture as the window's
# scaling makes it (screen_check ... exact):
#   window_scale.sh LAUNCHER SCREEN_CHECK DATA_DIR fit      1100 x 700 in the sharp fill:
#       the window's largest 4:3 box, four colours but at the seams
#   window_scale.sh LAUNCHER SCREEN_CHECK DATA_DIR integer  the same size with
#       --scale integer: twice the width (640 x 480), black around it
#   window_scale.sh SPORTS_DISK SCREEN_CHECK DATA_DIR remembered  `sports-disk
#       launcher` with no --scale and scale=integer in the disk's settings:
#       the remembered choice, as integer shows it
set -u
launcher=$1 check=$2 data=$3 mode=$4
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../../e2e_lib.sh
. "$here/../../e2e_lib.sh"
begin_window_test
if [ "$mode" = remembered ]; then
  mkdir -p "$work/config/sports-disk"
  echo "scale=integer" >"$work/config/sports-disk/settings"
  export XDG_CONFIG_HOME=$work/config
  mode=integer
  command=("$launcher" launcher)
else
  command=("$launcher" --scale "$mode")
fi
export WINDOW_SHOT_SCALE=$mode

start_window_program "$data" "$work/launcher.out" "${command[@]}" || exit 1
launcher_pid=$program_pid
window_geometry "$window"
expect_menu 38 120 || exit 1
# At the screen's corner (inside its frame, under a window manager), so that
# the whole window is on the screen.
xdotool windowmove "$window" 0 0 windowsize "$window" 1100 700
on_screen_at_1100_x_700() {
  window_geometry "$window"
  [ "$win_w $win_h" = "1100 700" ] && (( win_x + win_w <= 1280 && win_y + win_h <= 1024 ))
}
wait_for 10 "the window at 1100 x 700 on the screen" on_screen_at_1100_x_700
start=$SECONDS
until import -window root -depth 8 "rgb:$work/shot.rgb" 2>"$work/import.err" &&
      "$check" "$work/shot.rgb" 1280 1024 "$win_x" "$win_y" "$win_w" "$win_h" "$data" 38 "$work/menu" exact \
        >"$work/check.out" 2>&1; do
  if ! within "$start" 60 || ! kill -0 "$launcher_pid" 2>/dev/null; then
    cat "$work/import.err" "$work/check.out"
    echo "the window at 1100 x 700 ($mode) never showed the scaled menu (pictures kept in $work)"
    keep_work=1
    exit 1
  fi
  sleep 0.5
done
cat "$work/check.out"
xdotool key --window "$window" Return
if ! wait_for_exit "$launcher_pid" 60; then echo "the launcher did not end on Enter"; exit 1; fi
launcher_pid=""
[ "$exit_status" = 1 ] || { echo "exit status $exit_status, expected 1"; exit 1; }
echo "$mode: the menu at 1100 x 700 as the scaling makes it"
