# shellcheck shell=bash disable=SC2034,SC2154
# The football game's panes on the two machines of tests/net/net_namespaces.sh:
# a tmux server started in each namespace, and what a test or a measurement
# does with a game there. Sourced after tests/e2e_lib.sh and
# net_namespaces.sh, with work set; the caller's trap calls remove_panes.
private_tmux "football_linked_a_$$" plain
sock_a=$sock sock_b="football_linked_b_$$"
declare -A side_of=()
remove_panes() {
  sock=$sock_a; tm kill-server 2>/dev/null
  sock=$sock_b; tm kill-server 2>/dev/null
}
# A program in a pane NAME of machine a or b: its standard error, exit status
# and terminal modes land in the work folder as start_in_pane's do; each
# machine's state folder is in the work folder too.
start_on() {  # a|b name command...
  local which=$1 name=$2 command
  shift 2
  side_of[$name]=$which
  command=$(printf '%q ' "$@")
  "in_$which" tmux -L "$(sock_of "$name")" -f "$tmux_conf" new-session -d -s "$name" -x 80 -y 25 \
    "export TERM=tmux-256color XDG_STATE_HOME='$work/state_$which'; $command 2>'$work/$name.err'; echo EXIT=\$? > '$work/$name.exit'; stty -a > '$work/$name.stty' 2>&1; exec sleep 600"
}
sock_of() { if [ "${side_of[$1]:-b}" = a ]; then echo "$sock_a"; else echo "$sock_b"; fi; }
text_of() { sock=$(sock_of "$1"); pane_text "$1"; }
has() { text_of "$1" | grep -qF -- "$2"; }
lacks() { ! has "$1" "$2"; }
wait_text() { wait_for 60 "'$2' on $1's screen" has "$1" "$2"; }
keys() { sock=$(sock_of "$1"); tm send-keys -t "$1" "${@:2}"; }
answer() {  # name question text
  wait_text "$1" "$2"
  keys "$1" -l "$3"
  keys "$1" Enter
}
# The scoreboard and the field's rows: what both screens must agree on.
board() { text_of "$1" | sed -n 1,17p; }
# The side asked a play or a defense calls a short dive or the all-round defense.
asks() { has "$1" "YOUR DEFENSE?" || has "$1" "PLAY?"; }
call() {
  wait_for 60 "a question on $1's screen" asks "$1"
  if has "$1" "YOUR DEFENSE?"; then keys "$1" 5; else keys "$1" 1 Enter; fi
}
defending() {  # of the sessions named: the one asked for a defense
  local n
  for n in "$@"; do has "$n" "YOUR DEFENSE?" && { echo "$n"; return; }; done
  return 1
}
# From the title to the first question of play 1: each side names its team
# and picks its level, the toss, a normal kickoff.
to_the_first_play() {  # host guest
  wait_text "$1" "Press any key to Continue."
  wait_text "$2" "Press any key to Continue."
  keys "$1" x
  keys "$2" x
  answer "$1" "NAME OF YOUR TEAM?" Bears
  answer "$2" "NAME OF YOUR TEAM?" Colts
  answer "$1" "DEFENSE OF Bears?" 1
  answer "$2" "DEFENSE OF Colts?" 2
  wait_text "$1" "PRESS ANY KEY TO START THE GAME"
  wait_text "$2" "PRESS ANY KEY TO START THE GAME"
  [ "$(board "$1")" = "$(board "$2")" ] || fail "the two screens differ after the coin toss"
  keys "$1" x
  keys "$2" x
  kicker() {
    local n
    for n in "$@"; do has "$n" "1 NORMAL KICKOFF" && { echo "$n"; return; }; done
    return 1
  }
  wait_for 60 "a kickoff question" kicker "$1" "$2" >/dev/null
  keys "$(kicker "$1" "$2")" 1
}
