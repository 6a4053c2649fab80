#!/usr/bin/env bash
# The disk without a desktop, as installed (cmake --install into
# a folder of the test's own), in tmux: the menu in the terminal, row 1 starts
# golf in the same terminal, leaving golf (F10, Y) brings the menu back, and
# row 5 ends play.
#   play_terminal.sh BUILD_DIR
set -u
build=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../e2e_lib.sh
. "$here/../e2e_lib.sh"
need_tmux
make_work_dir play_terminal
private_tmux "play_terminal_$$"
trap 'tm kill-server 2>/dev/null; remove_work_dir_unless_kept' EXIT

fail() {
  echo "FAIL: $*"
  echo "--- pane:"; tm capture-pane -p -t play 2>/dev/null | head -60
  keep_work=1
  exit 1
}

if ! cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log"; fail "cmake --install failed"
fi
prefix=$(readlink -f "$work/prefix")
for f in bin/sports-disk libexec/sports-disk/launcher libexec/sports-disk/golf share/sports-disk/sports.cpr; do
  [ -e "$prefix/$f" ] || { echo "SKIP: not installed: $f"; exit 77; }
done

lsan=""
[ -n "${LSAN_OPTIONS:-}" ] && lsan="LSAN_OPTIONS=$LSAN_OPTIONS"
cat >"$work/run.sh" <<RUN
#!/bin/sh
cd /
env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config" $lsan "$prefix/bin/sports-disk"
echo "play ended with \$?" >"$work/status"
exec sleep 600
RUN
tm new-session -d -s play -x 160 -y 100 "env LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=tmux-256color sh $work/run.sh"

golf_from_the_terminal_menu play
wait_for 120 "end of play" test -f "$work/status"
grep -qx "play ended with 0" "$work/status" || fail "$(cat "$work/status")"
echo "golf started from the terminal's menu, the menu came back, and row 5 ended play"
