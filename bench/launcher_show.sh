#!/usr/bin/env bash
# How long the launcher's show takes against its nominal length, and what
# CPU it uses: under a virtual X server, with Enter typed as soon as the
# window is up (so the menu ends at once), the wall time from start to exit
# over RUNS runs (default 3) with the window's pixels in the X server's
# image (its own choice) and in SDL's GL framebuffer; then one more run in
# which the menu is left
# waiting for SECONDS (default 5) and its CPU time over that wait is read
# from /proc/PID/stat. A measurement, not a test.
# Usage: launcher_show.sh [PATH_TO_LAUNCHER] [DATA_DIR] [RUNS] [SECONDS]
set -u
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../tests/e2e_lib.sh
. "$here/../tests/e2e_lib.sh"
launcher=$(program_or_newest launcher "${1:-}") || exit 2
launcher=$(readlink -f "$launcher")
data=$(readlink -f "${2:-$here/../data}")
runs=${3:-3}
idle_seconds=${4:-5}

# The show's nominal length: the dissolve (8000 cells paced at 40 us) with
# its two 25 ms pauses, two starburst passes of 35 waits of 150 ms, and the
# wipe's 200 lines of 20 ms.
nominal_ms=$(( 8000 * 40 / 1000 + 2 * 25 + 2 * 35 * 150 + 200 * 20 ))

default_lsan_options
make_work_dir launcher-e2e
# shellcheck disable=SC2154 # work is set by make_work_dir
trap 'stop_xvfb; [ -n "${launcher_pid:-}" ] && kill "$launcher_pid" 2>/dev/null; rm -rf "$work"' EXIT
start_xvfb || exit 1
hz=$(getconf CLK_TCK)

echo "launcher: $launcher"
echo "nominal show: $nominal_ms ms"
TIMEFORMAT='%R %U %S'
# The X server's image, then SDL's GL framebuffer (on a virtual X server
# Mesa's software GL).
for framebuffer in image gl; do
  if [ "$framebuffer" = image ]; then
    unset SDL_FRAMEBUFFER_ACCELERATION
  else
    export SDL_FRAMEBUFFER_ACCELERATION=1
  fi
  for run in $(seq 1 "$runs"); do
    # Enter as soon as the window is up: typed ahead, it ends the menu at once.
    (w=$(xdotool search --sync --onlyvisible --name "Sports Disk" | head -n 1)
     xdotool key --window "$w" Return) &
    typist=$!
    { time { (cd "$data" && exec "$launcher") >"$work/out" 2>&1; }; } 2>"$work/time"
    status=$?
    wait "$typist"
    read -r real_s user_s sys_s <"$work/time"
    wall=$(awk -v r="$real_s" 'BEGIN{printf "%d", r * 1000}')
    echo "$framebuffer framebuffer, run $run: start to exit $wall ms (exit status $status)," \
         "$(( wall - nominal_ms )) ms over nominal; CPU ${user_s} s user, ${sys_s} s system"
  done
done
unset SDL_FRAMEBUFFER_ACCELERATION
(cd "$data" && exec "$launcher") >"$work/out" 2>&1 &
launcher_pid=$!
window=$(wait_for_window "$launcher_pid" 60) || { echo "no window"; exit 1; }
sleep $(( nominal_ms / 1000 + 3 ))   # past the show: the menu waits for a key
before=$(cpu_ticks "$launcher_pid")
sleep "$idle_seconds"
after=$(cpu_ticks "$launcher_pid")
echo "menu waiting ${idle_seconds} s: $(( (after - before) * 1000 / hz )) ms of CPU"
kill -0 "$launcher_pid" 2>/dev/null || { echo "the launcher ended before its menu was left:"; cat "$work/out"; exit 1; }
xdotool key --window "$window" Return
wait "$launcher_pid"
launcher_pid=""
