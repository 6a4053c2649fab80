#!/usr/bin/env bash
# The windows' committed icon (data/window_icon.rgba) is what the tools make
# of the menu's logo picture, as the installed icons are made: cprtool
# decodes it, make_icon cuts out the emblem at 64 x 64.
set -euo pipefail
cprtool=$1 make_icon=$2 data_dir=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cprtool" decode "$data_dir/emblem.cpr" "$work/logo.png"
"$make_icon" "$work/logo.png" 112 40 96 80 64 "$work/window_icon.rgba"
cmp "$work/window_icon.rgba" "$data_dir/window_icon.rgba" ||
  { echo "data/window_icon.rgba is not what make_icon makes: remake it (data/README.md)"; exit 1; }
