#!/usr/bin/env bash
# The layers of the disk, checked from the includes of its sources: a file
# may include headers of its own layer and of the layers below it, never of
# one above. Usage: layering.sh ROOT (the tree to check). Prints every
# crossing as FILE:LINE: LAYER includes HEADER (LAYER'S) and ends with 1
# when there is one.
set -euo pipefail
# The patterns below are matched, never expanded as file names.
set -f
root=${1:?usage: layering.sh ROOT}
cd "$root"

# The layer of a source file, from its path.
layer_of() {
  case "$1" in
    platform/*) echo platform ;;
    cli/*) echo cli ;;
    console/backend/*) echo console_backend ;;
    console/testing/*) echo console_testing ;;
    console/*) echo console ;;
    launcher/backend/* | launcher/terminal/*) echo launcher_backend ;;
    launcher/testing/*) echo launcher_testing ;;
    golf/program.* | golf/main.cpp | instructions/program.* | instructions/main.cpp | \
      football/program.* | football/main.cpp | launcher/program.* | launcher/main.cpp) echo entry ;;
    launcher/*) echo launcher ;;
    golf/* | instructions/* | football/*) echo program ;;
    disk/*) echo disk ;;
    tools/*) echo tools ;;
    dist/*) echo dist ;;
    *) echo other ;;
  esac
}

# What each layer may include, as path patterns: FOLDER/* is anything
# below the folder; any other pattern stands for one folder's files.
allowed() {
  case "$1" in
    platform) echo 'platform/*' ;;
    cli) echo 'cli/*' ;;
    console) echo 'platform/* console/*.h' ;;
    console_backend) echo 'platform/* cli/* console/*.h console/backend/*' ;;
    console_testing) echo 'platform/* console/*.h console/testing/*' ;;
    launcher) echo 'platform/* launcher/*.h' ;;
    launcher_backend) echo 'platform/* launcher/*.h launcher/backend/* launcher/terminal/*' ;;
    launcher_testing) echo 'platform/* launcher/*.h launcher/testing/*' ;;
    # A program's logic sees its model only (and the football game the
    # instructions' title screen it shares).
    program) echo 'platform/cp437.h platform/pc_keyboard.h console/text_console.h console/poison.h golf/* instructions/* football/*' ;;
    # A program's entry runs it on the machine it is lent.
    entry) echo 'platform/* cli/* console/*.h console/backend/* launcher/* golf/* instructions/* football/*' ;;
    disk) echo 'platform/* cli/* console/*.h console/backend/* disk/* golf/program.h instructions/program.h
                football/program.h launcher/program.h' ;;
    tools) echo 'platform/* cli/* launcher/*.h tools/*' ;;
    dist) echo 'platform/* launcher/*.h tools/*' ;;
    *) echo '*' ;;
  esac
}

# A program's logic may include only its own folder's headers (golf does
# not see the instructions); the football game may see the title screen.
own_folder_ok() {
  local file=$1 header=$2
  local dir=${file%%/*} hdir=${header%%/*}
  case "$(layer_of "$file")" in
    program)
      case "$hdir" in golf | instructions | football)
        [ "$hdir" = "$dir" ] || { [ "$dir" = football ] && [ "$header" = instructions/title_screen.h ]; }
        return ;;
      esac ;;
  esac
  return 0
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

crossings=0
while IFS= read -r file; do
  layer=$(layer_of "$file")
  [ "$layer" = other ] && continue
  patterns=$(allowed "$layer")
  while IFS=: read -r line header; do
    header=${header#*\"}
    header=${header%\"*}
    ok=0
    for p in $patterns; do
      if matches "$header" "$p"; then ok=1; break; fi
    done
    if [ $ok = 1 ] && ! own_folder_ok "$file" "$header"; then ok=0; fi
    if [ $ok = 0 ]; then
      echo "$file:$line: $layer includes $header ($(layer_of "$header")'s)"
      crossings=$((crossings + 1))
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
done < <(find platform cli console launcher golf instructions football disk tools dist \
           -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort)

if [ $crossings -gt 0 ]; then
  echo "layering: $crossings include(s) cross a layer upwards" >&2
  exit 1
fi
echo "layering: every include stays in its layer or below"
