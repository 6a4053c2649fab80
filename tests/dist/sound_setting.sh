#!/usr/bin/env bash
# The menu's Sound On / Off kept across runs of sports-disk, with stand-ins
# for the programs beside the command: the launcher gives the rows of a
# list, golf writes down whether it was started silent.
#   sound_setting.sh COMMAND SCENARIO
# COMMAND is the sports-disk built to run the programs beside it.
set -u
command=$1 scenario=$2
work=$(mktemp -d) || exit 1
trap 'chmod -R u+rwX "$work" 2>/dev/null; rm -rf "$work"' EXIT

mkdir -p "$work/bin" "$work/home"
cp "$command" "$work/bin/sports-disk"
cat >"$work/bin/launcher" <<STANDIN
#!/bin/sh
# The next row of the list, or 5 (leave) when it is used up.
row=\$(head -n 1 "$work/rows" 2>/dev/null)
sed -i 1d "$work/rows" 2>/dev/null
exit "\${row:-5}"
STANDIN
cat >"$work/bin/golf" <<STANDIN
#!/bin/sh
echo "golf \${SDL_AUDIODRIVER:-sound}" >>"$work/heard"
STANDIN
cp "$work/bin/golf" "$work/bin/instructions"
chmod +x "$work/bin/"*

fail() {
  echo "FAIL ($scenario): $*"
  echo "--- output:"; cat "$work/out" 2>/dev/null
  echo "--- programs heard:"; cat "$work/heard" 2>/dev/null
  exit 1
}

# Runs the disk once with the rows given (one word each) and the
# environment words before them.
disk() {  # rows... -- env words...
  : >"$work/rows" && : >"$work/heard"
  while [ $# -gt 0 ] && [ "$1" != -- ]; do echo "$1" >>"$work/rows"; shift; done
  shift
  env -u XDG_CONFIG_HOME HOME="$work/home" "$@" "$work/bin/sports-disk" </dev/null >"$work/out" 2>&1
  status=$?
  [ "$status" = 0 ] || fail "sports-disk ended with $status"
}

heard() { [ "$(tr '\n' ' ' <"$work/heard")" = "$1" ] || fail "programs heard \"$(tr '\n' ' ' <"$work/heard")\", expected \"$1\""; }
said() { grep -qF -- "$1" "$work/out" || fail "did not say: $1"; }
file_is() { [ "$(cat "$1" 2>/dev/null)" = "$2" ] || fail "$1 holds \"$(cat "$1" 2>/dev/null)\", expected \"$2\""; }

config="$work/config"
settings="$config/sports-disk/settings"
xdg="XDG_CONFIG_HOME=$config"

case "$scenario" in
  remembered)
    # Off in one run is still off in the next, and back on again.
    disk 1 -- "$xdg"; heard "golf sound "
    disk 4 1 -- "$xdg"; heard "golf dummy "; said "Sound is now off for the games."
    file_is "$settings" "sound=off"
    disk 2 1 -- "$xdg"; heard "golf dummy golf dummy "
    disk 4 1 -- "$xdg"; heard "golf sound "; file_is "$settings" "sound=on"
    ;;
  direct_start)
    # A program started by name follows the setting too.
    mkdir -p "$config/sports-disk" && echo "sound=off" >"$settings"
    : >"$work/heard"
    env "$xdg" "$work/bin/sports-disk" golf </dev/null >"$work/out" 2>&1 || fail "golf by name failed"
    heard "golf dummy "
    ;;
  home_config)
    # Without XDG_CONFIG_HOME, or with one that is not an absolute path: ~/.config.
    disk 4 -- ; file_is "$work/home/.config/sports-disk/settings" "sound=off"
    disk 1 -- "XDG_CONFIG_HOME=relative/path"; heard "golf dummy "
    [ -e "$work/relative" ] && fail "a relative XDG_CONFIG_HOME was used"
    ;;
  bad_files)
    # Whatever the file holds that is not a setting leaves the sound on;
    # the last setting in it counts.
    mkdir -p "$config/sports-disk"
    for content in "garbage" "sound=OFF" "sound = off" " sound=off" "" "sound=off
sound=on"; do
      printf '%s\n' "$content" >"$settings"
      disk 1 -- "$xdg"; heard "golf sound "
    done
    head -c 3000 /dev/urandom >"$settings"; printf '\nsound=off\n' >>"$settings"
    disk 1 -- "$xdg"; heard "golf dummy "
    ;;
  not_writable)
    # A folder where the file should be, a file where its folder should be,
    # and no home at all: the choice holds for the run and is said not kept.
    mkdir -p "$settings"
    disk 4 1 -- "$xdg"; heard "golf dummy "; said "(not remembered: cannot write $settings)"
    [ -d "$settings" ] || fail "the folder in the file's place was replaced"
    rm -rf "$config" && mkdir -p "$config" && : >"$config/sports-disk"
    disk 4 1 4 1 -- "$xdg"; heard "golf dummy golf sound "; said "not remembered"
    printf '4\n1\n' >"$work/rows" && : >"$work/heard"
    env -u HOME -u XDG_CONFIG_HOME "$work/bin/sports-disk" </dev/null >"$work/out" 2>&1 || fail "no home: failed"
    heard "golf dummy "; said "not remembered"
    ;;
  *) echo "unknown scenario $scenario"; exit 2 ;;
esac
echo "sound setting: $scenario as expected"
