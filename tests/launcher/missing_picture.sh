#!/bin/sh
# Runs the launcher on an empty folder: it must name emblem.cpr on stderr,
# end with status 0 and open no display (DISPLAY is emptied to make sure).
launcher=$1
work=$2
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
DISPLAY= WAYLAND_DISPLAY= SDL_VIDEODRIVER=dummy "$launcher" --data . >stdout.txt 2>stderr.txt
status=$?
if [ "$status" -ne 0 ]; then echo "exit status $status, expected 0"; exit 1; fi
if ! grep -q "^launcher: cannot read emblem.cpr: " stderr.txt; then
  echo "stderr does not name emblem.cpr:"; cat stderr.txt; exit 1
fi
if [ "$(wc -l <stderr.txt)" -ne 1 ]; then echo "more than one line on stderr:"; cat stderr.txt; exit 1; fi
echo ok
