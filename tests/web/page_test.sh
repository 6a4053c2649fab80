#!/usr/bin/env bash
# One scenario of the page's browser test (see page_test.mjs): builds the
# page into WEB_BUILD (SDL2 for the web is built there once and reused),
# installs puppeteer-core there, and runs the scenario in headless chromium.
# The replay scenario first records a golf round with the native disk in
# tmux (SPORTS_DISK, the disk's command of this build), its screens logged
# (SPORTS_SCREEN_LOG) and turned into the texts the page is given of them
# (SCREEN_LOG_TEXTS, tests/web/screen_log_texts.cpp).
#   page_test.sh SCENARIO WEB_BUILD CANVAS_EXPECTED DATA_DIR [SPORTS_DISK [SCREEN_LOG_TEXTS]]
set -u
scenario=$1 web_build=$2 canvas_expected=$3 data_dir=$4 disk=${5:-} screen_log_texts=${6:-}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source-path=SCRIPTDIR source=../e2e_lib.sh
. "$here/../e2e_lib.sh"
make_work_dir web-page
trap 'if [ -n "${sock:-}" ]; then tm kill-server 2>/dev/null; fi; remove_work_dir_unless_kept' EXIT

for tool in emcc node npm; do
  command -v "$tool" >/dev/null || { echo "SKIP: no $tool (Debian packages emscripten, nodejs, npm)"; exit 77; }
done
[ -x /usr/bin/chromium ] || [ -n "${SPORTS_CHROMIUM:-}" ] || { echo "SKIP: no chromium (Debian package chromium)"; exit 77; }

# A failure names the scenario (e2e_lib.sh's fail).
fail_case=$scenario

# A round of golf recorded in a terminal to its first tee, its journal cut
# off there by SIGKILL: the page replays it to its last key and shows that
# screen until the replay's end. Every text the page is given during the
# replay must be one of the round's screens, in the round's order.
if [ "$scenario" = replay ]; then
  need_tmux
  default_lsan_options
  [ -x "$disk" ] || { echo "SKIP: no disk's command given"; exit 77; }
  [ -x "$screen_log_texts" ] || { echo "SKIP: no screen_log_texts given"; exit 77; }
  if ! { "$disk" --help; "$disk" golf --help; } 2>&1 | grep -q -- '--record'; then
    echo "SKIP: this build's disk records no journal yet (sports-disk golf --record)"; exit 77
  fi
  private_tmux "web_replay_$$"
  journal=$work/golf.journal
  # The store of last rounds and the settings in the test's own folder.
  start_in_pane rec 80 25 env -u DISPLAY -u WAYLAND_DISPLAY XDG_STATE_HOME="$work/state" \
    XDG_CONFIG_HOME="$work/config" SPORTS_SCREEN_LOG="$work/golf.round" "$disk" golf --record "$journal"
  wait_for_text rec "Would You Like Instructions? <Y/N>" 120
  tm send-keys -t rec n
  wait_for_text rec "What Is Your Name?" 30
  tm send-keys -t rec a n n Enter
  wait_for_text rec "What Is Your Handicap" 30
  tm send-keys -t rec 1 0 Enter
  wait_for_text rec "Pick One:" 30
  tm send-keys -t rec 3
  wait_for_text rec "Please Pick A Course To Play" 30
  tm send-keys -t rec 1
  wait_for_text rec "You Are At No. 1 Tee" 60
  keys_recorded() { [ "$(grep -c ' k ' "$journal" 2>/dev/null)" -ge 10 ]; }
  wait_for 30 "the journal's tenth key" keys_recorded
  pid=$(pane_child rec golf) || fail "no recording disk in the pane"
  kill -KILL "$pid"
  wait_exit rec 30
  if grep -q ' end$' "$journal"; then fail "the journal cut off by SIGKILL has an end"; fi
  export SPORTS_JOURNAL=$journal
  "$screen_log_texts" "$work/golf.round" > "$work/golf.round.json" || fail "the round's screen log cannot be read"
  export SPORTS_RECORDED_SCREENS=$work/golf.round.json
fi

"$root/web/build.sh" --one-file "$web_build" > "$work/build.log" 2>&1 || { tail -30 "$work/build.log"; fail "the page did not build"; }
"$here/install_node_modules.sh" "$web_build/node" > "$work/npm.log" 2>&1 ||
  { cat "$work/npm.log"; fail "puppeteer-core did not install"; }

SPORTS_NODE_MODULES=$web_build/node/node_modules SPORTS_PAGE=$web_build/page \
SPORTS_CANVAS_EXPECTED=$canvas_expected SPORTS_DATA=$data_dir SPORTS_WORK=$work/pictures \
  node "$here/page_test.mjs" "$scenario" || fail "see above"
