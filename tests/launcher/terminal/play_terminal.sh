#!/usr/bin/env bash
# The disk without a desktop, as installed (cmake --install into
# a folder of the test's own), in tmux: the menu in the terminal, row 1 starts
# golf in the same terminal, leaving golf (F10, Y) brings the menu back, and
# row 5 ends play. With football: row 3 starts the football game there, a
# game against the computer to its first play, Ctrl+Break (Ctrl+C) ends it
# and the menu comes back.
#   play_terminal.sh BUILD_DIR [golf|football]
set -u
build=$1 program=${2:-golf}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../../e2e_lib.sh
. "$here/../../e2e_lib.sh"
need_tmux
make_work_dir play_terminal
private_tmux "play_terminal_$$"
trap 'tm kill-server 2>/dev/null; remove_work_dir_unless_kept' EXIT

fail_pane=play

if ! cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log"; fail "cmake --install failed"
fi
prefix=$(readlink -f "$work/prefix")
for f in bin/sports-disk libexec/sports-disk/launcher "libexec/sports-disk/$program" share/sports-disk/sports.cpr; do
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

# Types an entry once its question is on the screen.
answer() {  # question text
  wait_for 30 "\"$1\"" pane_has_text play "$1"
  tm send-keys -t play -l "$2"
  tm send-keys -t play Enter
}

if [ "$program" = football ]; then
  wait_for 60 "menu show in the terminal" pane_has_blocks play
  tm send-keys -t play Down Down Enter
  wait_for 120 "the football title" pane_has_text play "Press any key to Continue."
  tm send-keys -t play x
  answer "KIND OF GAME?" 2
  answer "NAME OF YOUR TEAM?" Bears
  answer "NAME OF THE COMPUTER'S TEAM?" Lions
  answer "DEFENSE OF Bears?" 2
  answer "DEFENSE OF Lions?" 3
  wait_for 30 "the coin toss" pane_has_text play "PRESS ANY KEY TO START THE GAME"
  tm send-keys -t play x
  # The first play: the kickoff choice, or the play of the receiving team.
  first_play() {
    pane_has_text play "Bears KICKS OFF TO Lions: 1 NORMAL" || tm capture-pane -p -t play | grep -qE "Bears BALL ON .*PLAY\?"
  }
  wait_for 60 "the first play" first_play
  tm send-keys -t play C-c
  wait_for 30 "the football screen to go" pane_lacks_text play "[BALL ON:]"
  wait_for 60 "menu show again" pane_has_blocks play
  tm send-keys -t play Up Enter
  what="football started from row 3 of the terminal's menu, Ctrl+C at its first play brought the menu back"
else
  golf_from_the_terminal_menu play
  what="golf started from the terminal's menu, the menu came back, and row 5 ended play"
fi
wait_for 120 "end of play" test -f "$work/status"
grep -qx "play ended with 0" "$work/status" || fail "$(cat "$work/status")"
echo "$what"
