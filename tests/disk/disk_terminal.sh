#!/usr/bin/env bash
# The whole disk in one terminal session (tmux, no desktop), every byte the
# terminal is sent recorded.
#   disk_terminal.sh SPORTS_DISK DATA_DIR SCENARIO
# Scenarios:
#   one_session   the show and the menu; row 1, golf, F10 and Y; the menu at
#                 once, the very screen the show ended on; row 4 says "Sound is
#                 now off for the games." on the text screen; Leave ends with 0,
#                 and the terminal's own screen came back once, at the end
#   show_always   show=always in the settings file: the whole show again after
#                 row 4 (the disk cannot end sooner than the show lasts)
#   links_of_another_user  run by the superuser with another user's HOME, the
#                 settings file that user's link to a file of the superuser's:
#                 row 4 says the choice is not remembered and why, the file is
#                 as it was; the superuser's own link there is written through
set -u
disk=$1 data=$2 scenario=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../e2e_lib.sh
. "$here/../e2e_lib.sh"
need_tmux
[ "$scenario" = links_of_another_user ] && need_superuser "a link of another user"
default_lsan_options
need_data "$data"
make_work_dir disk-terminal
private_tmux "disk_e2e_$$"
trap 'tm kill-server 2>/dev/null; remove_work_dir_unless_kept' EXIT

fail_case=$scenario fail_pane=disk

# The pane once it holds blocks and stays the same between two looks.
settled_pane() {
  tm capture-pane -p -t "$1" >"$work/look.1"
  pane_has_blocks "$1" || return 1
  sleep 0.3
  tm capture-pane -p -t "$1" >"$work/look.2"
  cmp -s "$work/look.1" "$work/look.2"
}
pane_is() { tm capture-pane -p -t disk | cmp -s - "$1"; }

# The menu as it stands at the end of the show, from the launcher started at
# the menu (a pane of its own, the same size).
tm new-session -d -s ref -x 160 -y 100 \
  "env -u DISPLAY -u WAYLAND_DISPLAY SPORTS_DISK_DATA='$data' '$disk' launcher --menu; sleep 600"
wait_for 60 "the menu of launcher --menu" settled_pane ref
cp "$work/look.2" "$work/menu"
tm kill-session -t ref

mkdir -p "$work/config/sports-disk"
[ "$scenario" = show_always ] && echo "show=always" >"$work/config/sports-disk/settings"
config="XDG_CONFIG_HOME=$work/config"
if [ "$scenario" = links_of_another_user ]; then
  # The home and its folders another user's, and at the settings file that
  # user's link to a file of the superuser's (as /etc/passwd would be).
  home=$work/home settings=$work/home/.config/sports-disk/settings victim=$work/root/passwd
  mkdir -p "$work/home/.config/sports-disk" "$work/root"
  echo "root:x:0:0:root:/root:/bin/sh" >"$victim"
  chmod 640 "$victim"
  ln -s "$victim" "$settings"
  owned_by_other_user "$settings" "$home/.config/sports-disk" "$home/.config" "$home"
  config="-u XDG_CONFIG_HOME HOME=$home"
fi
cat >"$work/run.sh" <<RUN
#!/bin/sh
env -u DISPLAY -u WAYLAND_DISPLAY $config SDL_AUDIODRIVER=dummy SPORTS_DISK_DATA="$data" "$disk"
echo "disk ended with \$?" >"$work/status"
exec sleep 600
RUN
disk_start=$SECONDS
tm new-session -d -s disk -x 160 -y 100 "sh $work/run.sh"
tm pipe-pane -o -t disk "cat >>'$work/bytes'"
ended_with() {
  wait_for "${2:-60}" "end of the disk" test -f "$work/status"
  [ "$(cat "$work/status")" = "disk ended with $1" ] || fail "$(cat "$work/status"), expected $1"
}

case "$scenario" in
  one_session)
    wait_for 120 "the menu after the show" pane_is "$work/menu"
    show_took=$(( SECONDS - disk_start ))
    tm send-keys -t disk Enter
    wait_for 60 "golf's first question" pane_has_text disk "Would You Like Instructions? <Y/N>"
    tm send-keys -t disk n
    wait_for 30 "golf's profile" pane_has_text disk "What Is Your Name?"
    tm send-keys -t disk F10
    wait_for 30 "golf's leave dialog" pane_has_text disk "Do You Wish To Leave This Game?"
    tm send-keys -t disk y
    start=$SECONDS
    wait_for 60 "the menu after golf" pane_is "$work/menu"
    expect_menu_without_show $(( SECONDS - start )) "$show_took" "after golf the menu as the show left it"
    tm send-keys -t disk Up Up Enter
    wait_for 30 "row 4's message" pane_has_text disk "Sound is now off for the games."
    [ "$(cat "$work/config/sports-disk/settings")" = "sound=off" ] || fail "the setting was not kept"
    # Gone by itself after a moment.
    wait_for 30 "the menu after the message" pane_is "$work/menu"
    tm send-keys -t disk Up Enter
    ended_with 0
    # One terminal session: the shell's screen (the alternate screen left)
    # came back once, at the end, never between the programs.
    leaves=$(grep -c $'\e\\[?1049l' "$work/bytes")
    [ "$leaves" = 1 ] || fail "the terminal's own screen came back $leaves times"
    echo "one terminal session from the show to Leave"
    ;;
  show_always)
    wait_for 120 "the menu after the show" pane_is "$work/menu"
    tm send-keys -t disk Up Up Enter
    wait_for 30 "row 4's message" pane_has_text disk "Sound is now off for the games."
    tm send-keys -t disk Enter
    start=$SECONDS
    # Typed ahead: taken once the menu is there, after the whole show.
    tm send-keys -t disk Up Enter
    ended_with 0 120
    took=$(( SECONDS - start ))
    (( took >= 14 )) || fail "the disk ended $took s after the message: no whole show"
    grep -qx "show=always" "$work/config/sports-disk/settings" || fail "show=always was not kept"
    echo "show=always: the whole show again ($took s)"
    ;;
  links_of_another_user)
    # Row 4's message says why: all of it where the screen breaks it over
    # lines (its spaces dropped, however it is broken), or its start up to
    # "cannot write" where the screen holds one line of it.
    message_says() {  # message
      local expected shown rows
      tm capture-pane -p -t disk >"$work/message"
      expected=$(printf '%s' "$1" | tr -d ' ')
      shown=$(tr -d ' \n' <"$work/message" | sed -n 's/.*\(Soundisnow\)/\1/p')
      rows=$(grep -c '[^ ]' "$work/message")
      if [ "$rows" -gt 1 ]; then
        [ "$shown" = "$expected" ]
      else
        [ "${expected#"$shown"}" != "$expected" ] && [[ "$shown" == *notremembered:cannotwrite* ]]
      fi
    }
    wait_for 120 "the menu after the show" pane_is "$work/menu"
    tm send-keys -t disk Up Up Enter
    wait_for 30 "row 4's message" pane_has_text disk "Sound is now off for the games"
    [ "$(cat "$victim")" = "root:x:0:0:root:/root:/bin/sh" ] || fail "the superuser's file was written: $(cat "$victim")"
    message="Sound is now off for the games (not remembered: cannot write $settings: a link of another user)."
    wait_for 10 "row 4 saying \"$message\"" message_says "$message"
    echo "row 4 says (over $(grep -c '[^ ]' "$work/message") lines): $(grep '[^ ]' "$work/message" | sed 's/^ *//')"
    [ "$(stat -c %a:%u "$victim")" = 640:0 ] || fail "the superuser's file changed: $(stat -c %a:%u "$victim")"
    [ -L "$settings" ] || fail "the link went"
    echo "another user's link to the superuser's file: not written, and row 4 says why"
    # The superuser's own link there: written through, the link kept.
    wait_for 30 "the menu after the message" pane_is "$work/menu"
    chown -h 0:0 "$settings"
    tm send-keys -t disk Up Up Enter
    wait_for 30 "row 4's message" pane_has_text disk "Sound is now on for the games."
    pane_has_text disk "not remembered" && fail "the choice was not kept through the superuser's own link"
    [ "$(cat "$victim")" = "sound=on" ] || fail "not written through the superuser's own link: $(cat "$victim")"
    [ -L "$settings" ] || fail "the link went"
    echo "the superuser's own link: written through"
    wait_for 30 "the menu after the message" pane_is "$work/menu"
    tm send-keys -t disk Up Enter
    ended_with 0
    ;;
  *) echo "unknown scenario $scenario"; exit 2 ;;
esac
echo "disk in a terminal: $scenario as expected"
