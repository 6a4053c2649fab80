#!/usr/bin/env bash
# The layers of the disk, checked from the includes of its sources: a file
# may include headers of its own layer and of the layers below it, never of
# one above, and the libraries of the machine (SDL, curses, libsixel) only
# in the parts of the platform that talk to them.
#
# Usage: layering.sh ROOT PROGRAMS
#   ROOT      the tree to check
#   PROGRAMS  the disk's programs, a line each "NAME text|graphics" (what
#             it shows first): a file, or a program that prints them when
#             given --programs (the disk's print_keys, reading its table).
#             Each NAME is a folder of the tree.
# Prints every crossing as FILE:LINE: LAYER includes HEADER (LAYER'S) and
# ends with 1 when there is one.
set -euo pipefail
# The patterns below are matched, never expanded as file names.
set -f
root=${1:?usage: layering.sh ROOT PROGRAMS}
list=${2:?usage: layering.sh ROOT PROGRAMS}
if [ -f "$list" ] && [ -x "$list" ]; then
  programs=$("$list" --programs)
else
  programs=$(cat "$list")
fi
cd "$root"

# The programs' folders by what they show first.
text_programs=() graphics_programs=()
while read -r name first; do
  [ -n "$name" ] || continue
  [[ $name =~ ^[a-z0-9_]+$ ]] || { echo "layering: \"$name\" is no folder name" >&2; exit 2; }
  case "$first" in
    text) text_programs+=("$name") ;;
    graphics) graphics_programs+=("$name") ;;
    *) echo "layering: $name shows \"$first\" first, neither text nor graphics" >&2; exit 2 ;;
  esac
done <<<"$programs"
all_programs=("${text_programs[@]}" "${graphics_programs[@]}")
for name in "${all_programs[@]}"; do
  [ -d "$name" ] || { echo "layering: the program $name has no folder $name/" >&2; exit 2; }
done
[ ${#all_programs[@]} -gt 0 ] || { echo "layering: no programs listed" >&2; exit 2; }

is_in() {
  local word=$1 w
  shift
  for w in "$@"; do [ "$w" = "$word" ] && return 0; done
  return 1
}

# The layer of a source file, from its path. A program's layers carry its
# name: entry:golf, logic:golf, core:launcher, backend:launcher ...
layer_of() {
  local file=$1 dir=${1%%/*} rest=${1#*/}
  case "$file" in
    platform/host/*) echo platform_host; return ;;
    platform/terminal/*) echo platform_terminal; return ;;
    platform/window/*) echo platform_window; return ;;
    platform/web/*) echo platform_web; return ;;
    platform/journal/*) echo platform_journal; return ;;
    platform/net/*) echo platform_net; return ;;
    # The files, the keyboard's codes, the code page, the clock...
    platform/*/*) echo platform_other; return ;;
    platform/*) echo platform_base; return ;;
    cli/*) echo cli; return ;;
    console/backend/*) echo console_backend; return ;;
    console/testing/*) echo console_testing; return ;;
    console/*) echo console; return ;;
    disk/*) echo disk; return ;;
    tools/*) echo tools; return ;;
    dist/*) echo dist; return ;;
    web/*) echo web; return ;;
    bench/*) echo bench; return ;;
    tests/*) echo tests; return ;;
  esac
  if is_in "$dir" "${all_programs[@]}"; then
    case "$rest" in
      # A program's entry, and football's Peers on the platform's connection and journal beside it.
      program.* | net_peer.* | journal_peer.* | main.cpp) echo "entry:$dir"; return ;;
    esac
    if is_in "$dir" "${graphics_programs[@]}"; then
      case "$rest" in
        backend/* | terminal/*) echo "backend:$dir" ;;
        testing/*) echo "testing:$dir" ;;
        *) echo "core:$dir" ;;
      esac
    else
      echo "logic:$dir"
    fi
    return
  fi
  echo other
}

# What each layer may include, as path patterns: FOLDER/* is anything
# below the folder; any other pattern stands for one folder's files.
base='platform/*.h'
allowed() {
  local layer=$1 name=${1#*:} p
  case "$layer" in
    platform_base) echo "$base" ;;
    platform_terminal) echo "$base platform/terminal/*" ;;
    platform_window) echo "$base platform/window/*" ;;
    # The window on the page's canvas.
    platform_web) echo "$base platform/window/*.h platform/web/*" ;;
    # The chooser puts the session's journal in front of the host it opens.
    platform_host) echo "$base platform/terminal/*.h platform/window/*.h platform/web/*.h platform/journal/*.h
                        platform/host/*" ;;
    platform_other) echo "$base" ;;
    platform_journal) echo "$base platform/journal/*" ;;
    # The link to the other player's machine: sockets and its own thread.
    platform_net) echo "$base platform/net/*" ;;
    cli) echo 'platform/key_help.h cli/*' ;;
    console) echo "$base console/*.h" ;;
    # The console's and the launcher's adapters see the host as platform's
    # Host, and the chooser; never a host's own part.
    # And the session's line is read with its journal for every program.
    console_backend) echo "$base platform/host/* platform/journal/*.h cli/* console/*.h console/backend/*" ;;
    console_testing) echo "$base console/*.h console/testing/*" ;;
    # A text program's logic sees its model only, and its own folder (and
    # the football game the instructions' title screen, which it shares,
    # and for the other player's side of a game on two screens the keys as
    # they cross the link and the printable form of the names that come).
    logic:*)
      echo "platform/cp437.h platform/pc_keyboard.h console/text_console.h console/poison.h $name/*"
      [ "$name" = football ] && echo 'instructions/title_screen.h platform/pc_key.h platform/printable.h' ;;
    # A picture program's logic sees its screen memory, keys and waits;
    # its displays borrow the host's.
    core:*) echo "$base $name/*.h" ;;
    backend:*) echo "$base platform/host/* $name/*.h $name/backend/* $name/terminal/*" ;;
    testing:*) echo "$base $name/*.h $name/testing/*" ;;
    # A program's entry runs it on the machine it is lent.
    entry:*) echo "platform/* cli/* console/*.h console/backend/* $name/*" ;;
    # The disk's command and the web page on the programs' entries.
    disk | web)
      echo "platform/* cli/* console/*.h console/backend/* disk/*"
      for p in "${all_programs[@]}"; do echo "$p/program.h"; done ;;
    # The picture tools make the launcher's files with its codec.
    tools) echo "$base cli/* launcher/*.h tools/*" ;;
    dist) echo "$base launcher/*.h tools/*" ;;
    *) echo '*' ;;
  esac
}

matches() {
  local header=$1 p=$2
  if [[ $p == */\* ]]; then
    [[ $header == "${p%\*}"* ]]
  else
    local hs=${header//[^\/]/} ps=${p//[^\/]/}
    # shellcheck disable=SC2053
    [[ ${#hs} == "${#ps}" && $header == $p ]]
  fi
}

# The folder of the tree a test or a benchmark stands for: tests/golf/play/x.cpp
# tests golf/, tests/launcher/backend/y.cpp the launcher's backend.
tested_file() {
  local file=$1
  file=${file#tests/}
  file=${file#bench/}
  echo "$file"
}

# Where a test reaches beyond the code it tests, as TEST_PATH_START|LAYER
# (of the header), with the reason.
test_reaches=(
  # The text window and the terminal checked with the programs' own screens.
  "tests/console/backend/|logic:*"
  # The window's F1 drawing compared with a program's section of the keys.
  "tests/platform/window/help_check.cpp|cli"
  # The window's and the terminal's keys agree.
  "tests/platform/window/same_keys_test.cpp|platform_terminal"
  # The console's screens and tones as the terminal and the window show and
  # play them.
  "tests/console/backend/|platform_terminal"
  "tests/console/backend/|platform_window"
  # The terminal's pictures checked with the launcher's screens.
  "tests/launcher/terminal/|platform_terminal"
)

# A quoted include: within the layer or below. A test (tests/, bench/) may
# include what the code it tests may, that code itself, any test double
# (*/testing/) and the tests' own helpers; nothing of the product includes
# tests/.
quoted_ok() {
  local file=$1 layer=$2 header=$3 p
  case "$layer" in
    tests | bench)
      local tested
      tested=$(tested_file "$file")
      case "$tested" in */*) ;; *) tested=other/x ;; esac
      local tested_layer
      tested_layer=$(layer_of "$tested")
      local header_layer r
      header_layer=$(layer_of "$header")
      # The layer tested and what it may include.
      [ "$header_layer" = "$tested_layer" ] && return 0
      case "$header" in tests/* | */testing/*) return 0 ;; esac
      # Tests of the whole disk or the page (tests/web, tests/*.cpp).
      case "$tested_layer" in other | disk | web) [ "$header_layer" != other ] && return 0 ;; esac
      for p in $(allowed "$tested_layer"); do matches "$header" "$p" && return 0; done
      for r in "${test_reaches[@]}"; do
        # shellcheck disable=SC2053
        [[ $file == "${r%%|*}"* && $header_layer == ${r#*|} ]] && return 0
      done
      return 1 ;;
  esac
  # The terminal session's own inside, for its parts only.
  [ "$header" = platform/terminal/session_impl.h ] && [ "$layer" != platform_terminal ] && return 1
  for p in $(allowed "$layer"); do matches "$header" "$p" && return 0; done
  return 1
}

# An angle-bracket include of the machine's libraries: only in the part
# that talks to each. Tests and benchmarks are free to use them.
library_ok() {
  local file=$1 layer=$2 header=$3
  case "$layer" in tests | bench) return 0 ;; esac
  case "$header" in
    SDL.h | SDL_* | SDL2/*)
      case "$layer" in
        platform_window | platform_web) return 0 ;;
      esac
      return 1 ;;
    curses.h | ncurses.h | ncursesw/* | ncurses/* | term.h | termcap.h)
      [ "$layer" = platform_terminal ] ;;
    sixel.h)
      # The terminal's pictures are made by the terminal's host.
      [ "$layer" = platform_terminal ] ;;
    *) return 0 ;;
  esac
}

crossings=0
while IFS= read -r file; do
  layer=$(layer_of "$file")
  [ "$layer" = other ] && continue
  while IFS=: read -r line text; do
    if [[ $text =~ \#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      header=${BASH_REMATCH[1]}
      # A name without a folder is beside the file.
      [[ $header == */* ]] || header=$(dirname "$file")/$header
      quoted_ok "$file" "$layer" "$header" && continue
      echo "$file:$line: $layer includes $header ($(layer_of "$header")'s)"
    elif [[ $text =~ \#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
      header=${BASH_REMATCH[1]}
      library_ok "$file" "$layer" "$header" && continue
      echo "$file:$line: $layer includes <$header> (a library of another part)"
    else
      continue
    fi
    crossings=$((crossings + 1))
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(find platform cli console disk tools dist web bench tests "${all_programs[@]}" \
           -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) 2>/dev/null | sort -u)

if [ $crossings -gt 0 ]; then
  echo "layering: $crossings include(s) cross a layer" >&2
  exit 1
fi
echo "layering: every include stays in its layer or below"
