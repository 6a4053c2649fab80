#!/usr/bin/env bash
# play where nothing is built beside it (no build/bin, no installed
# programs): one line saying what to do, status 1, no loop.
#   play_not_built.sh PLAY
set -u
play=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$play" "$work/play"
out=$(cd / && "$work/play" </dev/null 2>&1)
status=$?
if [ "$status" != 1 ] || [ "$(printf '%s\n' "$out" | wc -l)" != 1 ] ||
   ! printf '%s' "$out" | grep -q "not built"; then
  echo "status $status (expected 1), said:"
  printf '%s\n' "$out"
  exit 1
fi
echo "said: $out"
