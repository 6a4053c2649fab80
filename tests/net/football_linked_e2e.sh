#!/usr/bin/env bash
# The game on two machines end to end: two sports-disk processes in tmux,
# each in a network namespace of its own, joined by a link that delays every
# packet 100 ms each way and loses 5 % of them (tests/net/net_namespaces.sh).
#   play     the host waits showing the address to give; the other joins;
#            each names its team and picks its level; the first plays are
#            called on both sides, the defense's call unseen on the offense's
#            screen until both are in, and both screens show the same
#            scoreboard after each; the link cut while a play is called
#            until both say it is down (the offense's screen before its
#            call is typed), then mended: the play goes on; the
#            joining process killed mid-play and --join typed again: the new
#            one catches up to the same board and the play goes on; Escape
#            there ends the game on both screens, status 0, the token gone;
#            the journal each side kept (the host's, the new joining
#            process's) replayed alone, with no link, shows the same screens
#            from the game's title on and ends with status 0
#   hostile  a join refused, a name not found and a port taken end with one
#            line and status 1; a host waiting is sent bytes of another protocol (refused, it
#            waits on) and then a peer of the link's protocol whose messages
#            are no game's: the game ends with one clear line, status 1 and a
#            sane terminal
# Usage: football_linked_e2e.sh SPORTS_DISK NET_DRIVER SLOW_LINK play|hostile
set -u
disk=$1 driver=$2 slow_link=$3 what=$4
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../e2e_lib.sh
. "$here/../e2e_lib.sh"
export LC_ALL=C.UTF-8
need_superuser "a network namespace"
need_tmux
if ! command -v ip >/dev/null || ! command -v tc >/dev/null; then echo "SKIP: no ip or tc (iproute2)"; exit 77; fi
default_lsan_options
make_work_dir "football-linked-$what"
# shellcheck source-path=SCRIPTDIR source=net_namespaces.sh
. "$here/net_namespaces.sh"
# shellcheck source-path=SCRIPTDIR source=football_panes.sh
. "$here/football_panes.sh"
trap 'remove_panes; remove_namespaces; remove_work_dir_unless_kept' EXIT
delay_ms=100 loss=5
make_slow_link

on_fail() {
  local n
  for n in host guest again lone host-replay again-replay; do
    sock=$(sock_of "$n")
    tm has-session -t "$n" 2>/dev/null && { echo "--- $n:"; pane_text "$n"; cat "$work/$n.err" 2>/dev/null; }
  done
}
other=guest
same_boards() { [ "$(board host)" = "$(board "$other")" ]; }

if [ "$what" = play ]; then
  start_on a host env "SPORTS_SCREEN_LOG=$work/host.round" "$disk" football --terminal --quick --host
  wait_text host "sports-disk football --join 10.77.1.2:47811"
  wait_for 10 "the address on standard error" grep -qF -- "--join 10.77.1.2:47811" "$work/host.err"
  start_on b guest "$disk" football --terminal --join 10.77.1.2
  to_the_first_play host guest
  # A few plays: each play the offense calls a short dive and the defense another defense each time, so that
  # no call of an earlier play is still on a screen.
  defenses=("" "AGAINST THE RUN" "AGAINST THE PASS" "PASS BLITZ")
  # Both boards moved on from the one before the play, and agree.
  played() { [ "$(board host)" != "$before" ] && [ "$(board "$other")" != "$before" ] && same_boards; }
  for play in 1 2 3; do
    wait_for 60 "play $play's defense asked" defending host guest >/dev/null
    d=$(defending host guest)
    o=$([ "$d" = host ] && echo guest || echo host)
    wait_text "$o" "PLAY?"
    before=$(board host)
    # Play 3 is called with the link cut: each side, its call made, waits for
    # the other's, and the game goes on once the link is mended.
    [ "$play" = 3 ] && cut_link down
    keys "$d" "$play"
    called="DEFENSE: ${defenses[$play]}"
    wait_text "$d" "$called"
    # The defense's call stays on its own screen until the play is called.
    lacks "$o" "$called" || fail "play $play: the defense's call shows on the offense's screen before the play"
    # The offense's player, still at his question, is told the link is down.
    [ "$play" = 3 ] && wait_text "$o" "THE LINK IS DOWN: WAITING FOR THE OTHER PLAYER"
    keys "$o" 1 Enter
    if [ "$play" = 3 ]; then
      wait_text host "THE LINK IS DOWN: WAITING FOR THE OTHER PLAYER"
      wait_text guest "THE LINK IS DOWN: WAITING FOR THE OTHER PLAYER"
      cut_link up
    fi
    wait_for 60 "the same screens after play $play" played
  done
  # The joining process ends in the middle of play 4 (the host's call in)
  # and a new one joins again: it catches up and the play goes on.
  wait_for 60 "play 4's defense asked" defending host guest >/dev/null
  if [ "$(defending host guest)" = host ]; then keys host 4; else wait_text host "PLAY?"; keys host 1 Enter; fi
  wait_text host "WAITING FOR THE OTHER PLAYER"
  before=$(board host)
  sock=$sock_b
  guest_pid=$(pane_child guest sports-disk) || fail "no game in the joining pane"
  kill -KILL "$guest_pid"
  wait_text host "THE LINK IS DOWN: WAITING FOR THE OTHER PLAYER"
  [ -s "$work/state_b/sports-disk/football-join" ] || fail "the joining side kept no token to come back with"
  start_on b again env "SPORTS_SCREEN_LOG=$work/again.round" "$disk" football --terminal --join 10.77.1.2
  other=again
  wait_for 60 "the board caught up on the new process" same_boards
  call again
  wait_for 60 "the same screens after play 4" played
  # The new process, its call of play 5 made, ends the game with Escape while
  # it waits: the host is told at once, at its own question; both end with
  # 0, and the token kept for coming back goes.
  call again
  wait_text again "WAITING FOR THE OTHER PLAYER"
  keys again Escape
  wait_text again "YOU ENDED THE GAME"
  keys again x
  sock=$sock_b
  wait_exit again 30
  [ "$status" = 0 ] || fail "the player who ended the game: status $status, not 0"
  [ ! -e "$work/state_b/sports-disk/football-join" ] || fail "the token of a game that ended is kept"
  wait_text host "THE OTHER PLAYER ENDED THE GAME"
  keys host x
  sock=$sock_a
  wait_exit host 30
  [ "$status" = 0 ] || fail "the host of a game the other player ended: status $status, not 0"
  expect_sane_terminal host
  # Each side kept its journal of the game; each replays alone, at once, to
  # the same screens from the game's first on (the wait for the other player
  # before it shows no addresses in a replay).
  from_the_game() {  # a screen log: its screens after the wait for the other player
    awk '/^(text|picture) / { n++ } { s[n] = s[n] $0 "\n" } /GRIDMASH ON TWO SCREENS: / { w[n] = 1 }
         END { for (t = 1; t <= n && w[t]; t++) {} for (i = t; i <= n; i++) printf "%s", s[i] }' "$1"
  }
  for side in host:a again:b; do
    name=${side%:*} which=${side#*:}
    journal=$(ls -t "$work/state_$which"/sports-disk/journals/football-*.journal 2>/dev/null | head -n 1)
    [ -n "$journal" ] || fail "$name kept no journal of the game"
    head -n 12 "$journal" | grep -qx "link $([ "$name" = host ] && echo host || echo join)" ||
      fail "$name's journal does not name its side: $(head -n 12 "$journal")"
    start_on "$which" "$name-replay" env "SPORTS_SCREEN_LOG=$work/$name.replay" "$disk" --replay "$journal" --fast --terminal
    sock=$(sock_of "$name-replay")
    wait_exit "$name-replay" 60
    [ "$status" = 0 ] || fail "$name's replay: status $status, not 0: $(cat "$work/$name-replay.err")"
    from_the_game "$work/$name.round" >"$work/$name.round.game"
    from_the_game "$work/$name.replay" >"$work/$name.replay.game"
    grep -q "FOOTBALL\|DOWN" "$work/$name.round.game" || fail "$name's round logged no screen of the game"
    diff "$work/$name.round.game" "$work/$name.replay.game" >"$work/$name.diff" ||
      fail "$name's replay shows other screens than its round: $(head -c 3000 "$work/$name.diff")"
    echo "$name: $(grep -c '^text ' "$work/$name.round.game") screens of the game the same in its replay"
  done
else
  start_on a lone "$disk" football --terminal --host 4000
  wait_text lone "sports-disk football --join 10.77.1.2:4000"
  # What cannot be begun: one line (beginning so), status 1, the terminal as it was.
  while IFS='|' read -r which name option where said; do
    start_on "$which" "$name" "$disk" football --terminal "$option" "$where"
    sock=$(sock_of "$name")
    wait_exit "$name" 30
    [ "$status" = 1 ] || fail "$name: status $status, not 1"
    got=$(cat "$work/$name.err")
    [[ "$got" == "football: $said"* && "$got" != *$'\n'* ]] || fail "$name said: $got"
    expect_sane_terminal "$name"
  done <<'CASES'
b|refused|--join|10.77.1.2:4001|could not reach 10.77.1.2:4001: Connection refused
b|unknown|--join|no.such.machine.invalid|cannot find the machine "no.such.machine.invalid": 
a|taken|--host|4000|port 4000 is in use by another program
CASES
  # Bytes of another protocol: refused, and said so; the host waits on.
  in_b bash -c 'exec 3<>/dev/tcp/10.77.1.2/4000; head -c 300 /dev/urandom >&3; sleep 3' &
  pids+=($!)
  wait_text lone "refused"
  has lone "WAITING FOR THE OTHER PLAYER" || fail "the host stopped waiting after bytes of another protocol"
  # The link's own protocol, with messages no game sends.
  in_b "$driver" join 10.77.1.2:4000 5 >"$work/driver.out" 2>&1 &
  pids+=($!)
  wait_text lone "Press any key to Continue."
  keys lone x
  # The link has ended by the first question (the team's name): the game
  # ends there, without an answer.
  wait_text lone "PRESS ANY KEY"
  text_of lone | grep -F "THE LINK TO THE OTHER PLAYER ENDED" || fail "the screen does not say the link ended"
  keys lone x
  sock=$sock_a
  wait_exit lone 30
  [ "$status" = 1 ] || fail "the game ended with status $status, not 1"
  # After the address to give, one line saying why.
  last=$(tail -n 1 "$work/lone.err")
  [[ "$last" == "football: the link to the other player ended: "?* ]] || fail "no clear last line on standard error: $(cat "$work/lone.err")"
  echo "the game said: $last"
  expect_sane_terminal lone
fi
