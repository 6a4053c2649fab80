#!/usr/bin/env bash
# Rounds recorded with --record in tmux and played back with --replay --fast
# in tmux and in a window under Xvfb: every distinct screen each run showed
# (SPORTS_SCREEN_LOG) the same, line for line.
#   journal_e2e.sh SPORTS_DISK DATA_DIR SCENARIO
# Scenarios:
#   golf          golf to the first hole and its first drive, leaving with
#                 F10 and Y; replayed in tmux and in a window
#   instructions  the instructions paged through to their end
#   football      a whole quick game against the computer, every question
#                 answered as it comes; replayed in tmux
#   disk          the whole disk: the menu, golf, the menu, football (Ctrl+C
#                 mid-game), Leave; replayed in tmux and in a window
#   typeahead     keys typed during the menu's show, more than its 15-key
#                 store holds, taken once the menu is there; then Leave
#   killed        golf killed by SIGKILL mid-round: its journal replays to its
#                 last key, the replay's last screen the one after that key
#   store         a round without --record is kept in the store of last
#                 rounds, and not with journals=off in the settings
#   record_link   --record at another user's link (run by the superuser):
#                 refused with one line, status 1, the file it names as it was
#   refused       a truncated, a later-version and another program's journal:
#                 one line on standard error each, status 2
#   record_full   --record to a full file system (a tmpfs of the round's own,
#                 in a mount namespace; run by the superuser): the round goes
#                 on to its end and its status, and then one line on the
#                 terminal, once it is the shell's again, says the journal
#                 stopped and why
#   paced         a golf round replayed in tmux at --replay-speed 4: the
#                 round's screens and its status
#   steered       a golf round whose every step is made an hour long, replayed
#                 in tmux at its speed: Right takes it to each next prompt,
#                 Space and Right go on from a pause, Escape ends it there
set -u
disk=$1 data=$2 scenario=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../e2e_lib.sh
. "$here/../e2e_lib.sh"
export LC_ALL=C.UTF-8
need_tmux
[ "$scenario" = record_link ] && need_superuser "a link of another user"
if [ "$scenario" = record_full ]; then
  need_superuser "a file system of its own"
  unshare -m true 2>/dev/null || { echo "SKIP: no mount namespace (unshare -m): $(unshare -m true 2>&1)"; exit 77; }
fi
default_lsan_options
need_data "$data"
make_work_dir journal-e2e
private_tmux "journal_e2e_$$"
trap 'stop_xvfb; [ -n "${program_pid:-}" ] && kill "$program_pid" 2>/dev/null; tm kill-server 2>/dev/null; remove_work_dir_unless_kept' EXIT
fail_case=$scenario

# The player's own folders, in the work folder: nothing of the machine's.
mkdir -p "$work/config/sports-disk" "$work/state"
export XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state SPORTS_DISK_DATA=$data
unset SPORTS_SCREEN_LOG

shows() { wait_for_text "$1" "$2" 60; }  # session text
answer() {  # session question text
  shows "$1" "$2"
  tm send-keys -t "$1" -l "$3"
  tm send-keys -t "$1" Enter
}
# A round in tmux, recorded to $work/NAME.journal, its screens in
# $work/NAME.round.
record() {  # name command...
  local name=$1
  shift
  start_in_pane "$name" 80 25 env -u DISPLAY -u WAYLAND_DISPLAY "SPORTS_SCREEN_LOG=$work/$name.round" \
    "$@" --record "$work/$name.journal"
}
# The journal of NAME replayed at once in tmux; its screens in $work/NAME.tmux.
replay_in_tmux() {  # name
  start_in_pane "$1-replay" 80 25 env -u DISPLAY -u WAYLAND_DISPLAY "SPORTS_SCREEN_LOG=$work/$1.tmux" \
    "$disk" --replay "$work/$1.journal" --fast
  wait_exit "$1-replay" 120
  [ "$status" = "${2:-0}" ] || fail "the replay of $1 in tmux ended with $status"
  same_screens "$1" tmux
}
# The same in a window on a virtual X server.
replay_in_window() {  # name [status]
  [ -n "${xvfb_pid:-}" ] || start_xvfb || fail "no virtual X server"
  SPORTS_SCREEN_LOG=$work/$1.window "$disk" --replay "$work/$1.journal" --fast --window \
    </dev/null >"$work/$1.window.out" 2>&1 &
  program_pid=$!
  expect_exit_status "$program_pid" "${2:-0}" 120 "the replay of $1 in a window" "$work/$1.window.out" ||
    fail "the replay of $1 in a window"
  program_pid=""
  same_screens "$1" window
}
same_screens() {  # name run
  [ -s "$work/$1.round" ] || fail "$1: the round logged no screen"
  diff "$work/$1.round" "$work/$1.$2" >"$work/$1.$2.diff" ||
    fail "$1: the replay's screens ($2) differ from the round's: $(head -c 3000 "$work/$1.$2.diff")"
  echo "$1: $(grep -c '^text \|^picture ' "$work/$1.round") screens the same in the replay ($2)"
}

# How many screens the round NAME has logged, and whether more than N.
screens_logged() {
  local n
  n=$(grep -c '^text \|^picture ' "$work/$1.round" 2>/dev/null)
  echo "${n:-0}"
}
more_screens_logged() { (($(screens_logged "$1") > $2)); }
# The menu's picture, its pointer on a row, logged.
menu_line='^picture palette [01] row [1-5] '
menu_logged() { grep -q "$menu_line" "$work/$1.round" 2>/dev/null; }

golf_to_the_first_drive() {  # session
  shows "$1" "Would You Like Instructions? <Y/N>"
  tm send-keys -t "$1" n
  answer "$1" "What Is Your Name?" ann
  answer "$1" "What Is Your Handicap" 10
  shows "$1" "Pick One:"
  tm send-keys -t "$1" 3
  shows "$1" "Please Pick A Course To Play"
  tm send-keys -t "$1" 1
  shows "$1" "Or PW For Pitching Wedge."
  tm send-keys -t "$1" 1
  shows "$1" "Choose \`I' For Iron Or \`W' For Wood"
  tm send-keys -t "$1" w
  shows "$1" "Shot Went"
  shows "$1" "Or PW For Pitching Wedge."
}
golf_leave() {  # session
  tm send-keys -t "$1" F10
  shows "$1" "Do You Wish To Leave This Game? <Y/N>"
  tm send-keys -t "$1" y
}
# Rows of the last text screen the round NAME logged (their characters).
last_rows() {  # name row...
  local name=$1
  shift
  awk -v rows="$*" '/^text /{n=NR; delete r; next} n{r[NR-n]=$0} END{split(rows, want, " "); for (i in want) print r[want[i]]}' \
    "$work/$name.round" | sed 's/ | [0-9a-f]*$//'
}
# The round NAME waits for a key: its journal and its screens the same
# across a moment (with --quick the game has no pause but its questions).
journal_lines() {  # name: its keys
  local n
  n=$(grep -c ' k ' "$work/$1.journal" 2>/dev/null)
  echo "${n:-0}"
}
settled() {  # name
  local screens lines
  screens=$(screens_logged "$1") lines=$(journal_lines "$1")
  sleep 0.3
  [[ $(screens_logged "$1") == "$screens" && $(journal_lines "$1") == "$lines" ]]
}
taken() { (($(journal_lines "$1") >= $2)); }  # name keys
# Every question of a football game answered as it comes, to its final
# score: each answered once the game waits for it, and the next looked at
# once the game has taken the keys.
football_to_the_end() {  # session
  local line start=$SECONDS lines keys answered=$SECONDS
  while :; do
    within "$start" 900 || fail "football: no final score after 15 minutes"
    wait_for 60 "football waiting for a key" settled "$1"
    line=$(last_rows "$1" 18 23 | tr '\n' '|')
    lines=$(journal_lines "$1")
    case "$line" in
      *"FINAL SCORE:"*) break ;;
      *"PLAY?"*) tm send-keys -t "$1" 1 Enter; keys=2 ;;
      *"YOUR DEFENSE?"*) tm send-keys -t "$1" 1; keys=1 ;;
      *"KICKOFF  2 ON-SIDE KICK ?"*) tm send-keys -t "$1" 1; keys=1 ;;
      *"PRESS ANY KEY"*) tm send-keys -t "$1" x; keys=1 ;;
      *)
        # A moment of the game's own (a score): it goes on by itself.
        within "$answered" 60 || fail "football: waiting, and not at a question the test knows: $line"
        continue ;;
    esac
    answered=$SECONDS
    wait_for 60 "football: the keys for \"$line\" taken" taken "$1" $((lines + keys))
  done
}
football_start() {  # session kind
  shows "$1" "Press any key to Continue."
  tm send-keys -t "$1" x
  answer "$1" "KIND OF GAME?" 2
  answer "$1" "NAME OF YOUR TEAM?" Bears
  answer "$1" "NAME OF THE COMPUTER'S TEAM?" Lions
  answer "$1" "DEFENSE OF Bears?" 4
  answer "$1" "DEFENSE OF Lions?" 1
  shows "$1" "PRESS ANY KEY TO START THE GAME"
  tm send-keys -t "$1" x
}

case "$scenario" in
  golf)
    record golf "$disk" golf
    golf_to_the_first_drive golf
    golf_leave golf
    wait_exit golf 60
    [ "$status" = 0 ] || fail "golf ended with $status"
    replay_in_tmux golf
    replay_in_window golf
    ;;
  instructions)
    record instructions "$disk" instructions
    shows instructions "Press any key to Continue."
    # Fourteen keys end it, each sent once the one before has been shown.
    for key in $(seq 1 14); do
      shown=$(screens_logged instructions)
      tm send-keys -t instructions x
      ((key == 14)) || wait_for 60 "the page after key $key" more_screens_logged instructions "$shown"
    done
    wait_exit instructions 60
    [ "$status" = 0 ] || fail "the instructions ended with $status"
    replay_in_tmux instructions
    replay_in_window instructions
    ;;
  football)
    record football "$disk" football --quick
    football_start football
    football_to_the_end football
    tm send-keys -t football x
    wait_exit football 60
    [ "$status" = 0 ] || fail "football ended with $status"
    replay_in_tmux football
    replay_in_window football
    ;;
  disk)
    record disk "$disk"
    # The menu after the show, then golf, the menu, football (Ctrl+C in
    # the middle of its game), the menu and Leave.
    wait_for 120 "the menu after the show" menu_logged disk
    tm send-keys -t disk Enter
    shows disk "Would You Like Instructions? <Y/N>"
    tm send-keys -t disk n
    shows disk "What Is Your Name?"
    menus=$(grep -c "$menu_line" "$work/disk.round")
    golf_leave disk
    wait_for 60 "the menu after golf" sh -c "[ \$(grep -c '$menu_line' '$work/disk.round') -gt $menus ]"
    tm send-keys -t disk Down Down Enter
    football_start disk
    shows disk "[DWN:]"
    menus=$(grep -c "$menu_line" "$work/disk.round")
    tm send-keys -t disk C-c
    wait_for 60 "the menu after football" sh -c "[ \$(grep -c '$menu_line' '$work/disk.round') -gt $menus ]"
    tm send-keys -t disk Up Enter
    wait_exit disk 60
    [ "$status" = 0 ] || fail "the disk ended with $status"
    replay_in_tmux disk
    replay_in_window disk
    ;;
  typeahead)
    record typeahead "$disk"
    wait_for 60 "the show's first picture" grep -q '^picture ' "$work/typeahead.round"
    # Seventeen keys while the show runs: fifteen go into the store (the
    # pointer goes round three times, back to row 1), the rest are refused.
    # shellcheck disable=SC2046
    tm send-keys -t typeahead $(printf 'Down %.0s' {1..16}) Enter
    menu_logged typeahead && fail "the menu came before the keys were typed: no type-ahead"
    wait_for 120 "the menu after the show" menu_logged typeahead
    wait_for 60 "the keys typed ahead taken" taken typeahead 17
    tm send-keys -t typeahead Up Enter
    wait_exit typeahead 60
    [ "$status" = 0 ] || fail "the disk ended with $status"
    replay_in_tmux typeahead
    ;;
  killed)
    record killed "$disk" golf
    golf_to_the_first_drive killed
    # Killed once the drive's result is logged.
    wait_for 60 "the drive's result logged" grep -q "^Shot Went" "$work/killed.round"
    pid=$(pane_child killed "sports-disk")
    [ -n "$pid" ] || fail "no golf process in the pane"
    kill -KILL "$pid"
    wait_exit killed 60
    [ "$status" = 137 ] || fail "the killed golf ended with $status"
    # The journal's last line whole: the drive's key; the replay ends 10 s
    # of its own clock after it (at once with --fast), on the drive's result.
    [ "$(tail -c 1 "$work/killed.journal" | od -An -c | tr -d ' ')" = '\n' ] || fail "the journal's last line is cut off"
    # The replay (which runs out 10 s of its clock after the last key, and
    # ends) shows every screen the round showed, and then no other but the
    # program's last as it ends.
    start_in_pane killed-replay 80 25 env -u DISPLAY -u WAYLAND_DISPLAY "SPORTS_SCREEN_LOG=$work/killed.tmux" \
      "$disk" --replay "$work/killed.journal" --fast
    wait_exit killed-replay 120
    [ "$status" = 0 ] || fail "the replay of the killed round ended with $status"
    lines=$(wc -l <"$work/killed.round")
    head -n "$lines" "$work/killed.tmux" | diff "$work/killed.round" - >"$work/killed.diff" ||
      fail "the replay's screens differ from the killed round's: $(head -c 3000 "$work/killed.diff")"
    grep -q "Or PW For Pitching Wedge." <(tail -n 26 "$work/killed.round") ||
      fail "the round's last screen is not the club prompt after the drive"
    extra=$(tail -n +"$((lines + 1))" "$work/killed.tmux" | grep -c '^text \|^picture ')
    ((extra <= 1)) || fail "the replay showed $extra screens after the round's last"
    echo "killed: the replay showed the round's $(grep -c '^text ' "$work/killed.round") screens, then $extra as it ended"
    ;;
  store)
    start_in_pane kept 80 25 env -u DISPLAY -u WAYLAND_DISPLAY "SPORTS_SCREEN_LOG=$work/kept.round" "$disk" golf
    golf_to_the_first_drive kept
    golf_leave kept
    wait_exit kept 60
    kept=("$work"/state/sports-disk/journals/golf-*.journal)
    if [ ${#kept[@]} != 1 ] || [ ! -f "${kept[0]}" ]; then
      fail "no golf round in the store: $(ls -la "$work/state/sports-disk/journals" 2>&1)"
    fi
    head -n 2 "${kept[0]}" | grep -qx "program golf" || fail "the kept round: $(head -n 5 "${kept[0]}")"
    # It replays as any journal does.
    cp "${kept[0]}" "$work/kept.journal"
    replay_in_tmux kept
    kept=("$work"/state/sports-disk/journals/golf-*.journal)
    [ ${#kept[@]} = 1 ] || fail "the replay was kept as a round of its own: ${kept[*]}"
    echo "journals=off" >"$work/config/sports-disk/settings"
    start_in_pane off 80 25 env -u DISPLAY -u WAYLAND_DISPLAY "$disk" golf
    golf_to_the_first_drive off
    golf_leave off
    wait_exit off 60
    kept=("$work"/state/sports-disk/journals/golf-*.journal)
    [ ${#kept[@]} = 1 ] || fail "a round was kept with journals=off: ${kept[*]}"
    ;;
  record_link)
    victim=$work/victim
    echo "the superuser's" >"$victim"
    ln -s "$victim" "$work/round.journal"
    owned_by_other_user "$work/round.journal"
    start_in_pane link 80 25 sh -c "exec '$disk' golf --record '$work/round.journal' 2>'$work/link.err'"
    wait_exit link 60
    [ "$status" = 1 ] || fail "status $status, not 1: $(cat "$work/link.err")"
    [ "$(wc -l <"$work/link.err")" = 1 ] || fail "not one line: $(cat "$work/link.err")"
    grep -qF "$work/round.journal" "$work/link.err" || fail "the line does not name the file: $(cat "$work/link.err")"
    [ "$(cat "$victim")" = "the superuser's" ] || fail "the file the link names was written"
    echo "refused: $(cat "$work/link.err")"
    ;;
  refused)
    printf 'sports-disk journal 1\nprogram golf\nclock 10:00' >"$work/truncated.journal"
    printf 'sports-disk journal 3\nprogram golf\nclock 10:00:48.00\nevents\n' >"$work/later.journal"
    printf 'sports-disk journal 1\nprogram football\nclock 10:00:48.00\nevents\n' >"$work/football.journal"
    while IFS='|' read -r name command expected; do
      # shellcheck disable=SC2086
      "$disk" $command </dev/null >"$work/$name.out" 2>"$work/$name.err"
      got=$?
      [ "$got" = 2 ] || fail "$name: status $got, not 2: $(cat "$work/$name.err")"
      [ "$(wc -l <"$work/$name.err")" = 1 ] || fail "$name: not one line: $(cat "$work/$name.err")"
      grep -qF -- "$expected" "$work/$name.err" || fail "$name: \"$(cat "$work/$name.err")\" does not say \"$expected\""
      echo "$name: $(cat "$work/$name.err")"
    done <<LINES
truncated|--replay $work/truncated.journal|truncated header
later|--replay $work/later.journal --fast|written by a later disk: version 3
another_program|golf --replay $work/football.journal|a journal of football, not of golf
not_on_the_disk|--replay $work/none.journal|$work/none.journal
LINES
    ;;
  record_full)
    # A file system of one page, filled before the round starts: the
    # journal's first line cannot be written. The mount lives in the
    # round's namespace and goes with it, pass or fail.
    mkdir "$work/full"
    # shellcheck disable=SC2016 # expanded by the namespace's shell
    start_in_pane full 80 25 env -u DISPLAY -u WAYLAND_DISPLAY unshare -m sh -c \
      'mount -t tmpfs -o size=4k tmpfs "$1" && { head -c 8192 /dev/zero >"$1/filler" 2>/dev/null; exec "$2" golf --record "$1/round.journal"; }' \
      sh "$work/full" "$disk"
    golf_to_the_first_drive full
    golf_leave full
    wait_exit full 60
    [ "$status" = 0 ] || fail "golf recorded to a full disk ended with $status"
    said=$(tm capture-pane -p -J -t full | grep -F -- "--record $work/full/round.journal")
    [ "$said" = "sports-disk golf: --record $work/full/round.journal: the journal stopped at line 1: No space left on device" ] ||
      fail "not one line saying why the journal stopped: $(tm capture-pane -p -J -t full)"
    mountpoint -q "$work/full" && fail "the round's file system is mounted outside its namespace"
    echo "record_full: $said"
    ;;
  paced)
    record paced "$disk" golf
    golf_to_the_first_drive paced
    golf_leave paced
    wait_exit paced 60
    [ "$status" = 0 ] || fail "golf ended with $status"
    start_in_pane paced-replay 80 25 env -u DISPLAY -u WAYLAND_DISPLAY "SPORTS_SCREEN_LOG=$work/paced.tmux" \
      "$disk" --replay "$work/paced.journal" --replay-speed 4
    wait_exit paced-replay 300
    [ "$status" = 0 ] || fail "the replay at --replay-speed 4 ended with $status"
    same_screens paced tmux
    ;;
  steered)
    record steered "$disk" golf
    golf_to_the_first_drive steered
    golf_leave steered
    wait_exit steered 60
    [ "$status" = 0 ] || fail "golf ended with $status"
    # Every event an hour after the one before: only the viewer's keys move
    # the replay on in the time of a test.
    sed -E 's/^[0-9]+(\.[0-9]+)? (k|p|end)/3600000 \2/' "$work/steered.journal" >"$work/steered-hours.journal"
    grep -qv '^3600000 ' <(sed -n '/^events$/,$p' "$work/steered-hours.journal" | tail -n +2) &&
      fail "a step not made an hour: $(cat "$work/steered-hours.journal")"
    start_in_pane steered-replay 80 25 env -u DISPLAY -u WAYLAND_DISPLAY "SPORTS_SCREEN_LOG=$work/steered.tmux" \
      "$disk" --replay "$work/steered-hours.journal"
    shows steered-replay "Would You Like Instructions? <Y/N>"
    tm send-keys -t steered-replay Right
    shows steered-replay "What Is Your Name?"
    # Paused, and on again with Right: to the next event (the name's first
    # letter, which golf shows in capitals); the Space is the replay's, not
    # the round's.
    tm send-keys -t steered-replay Space
    tm send-keys -t steered-replay Right
    wait_for 60 "the name's first letter" pane_has_text steered-replay "What Is Your Name? A"
    # Paused and on again with Space: the hour's wait goes on, and Right
    # ends it.
    tm send-keys -t steered-replay Space Space Right
    wait_for 60 "the name's second letter" pane_has_text steered-replay "What Is Your Name? AN"
    tm send-keys -t steered-replay Escape
    wait_exit steered-replay 60
    [ "$status" = 0 ] || fail "the replay ended by Escape ended with $status"
    # Ended there: the name as far as it was given, the round's later
    # screens not shown. (Its keys came one an hour, not in the round's
    # burst, so the replay shows a screen for each letter the round did
    # not: the screens are compared in the other scenarios.)
    grep -q "What Is Your Name? AN " "$work/steered.tmux" || fail "the replay did not show the name's two letters"
    ! grep -q "What Is Your Name? ANN\|What Is Your Handicap" "$work/steered.tmux" ||
      fail "the replay ended by Escape went on after it"
    echo "steered: $(grep -c '^text ' "$work/steered.tmux") screens, moved on by Right, paused by Space, ended by Escape"
    ;;
  *) echo "unknown scenario $scenario"; exit 2 ;;
esac
echo "PASS: $scenario"
