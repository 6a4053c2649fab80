#!/usr/bin/env bash
# screen_log_texts against a small log: a text screen's characters read as
# the page's live region gets them (a backslash, a code page 437 symbol in
# UTF-8, a frame's shading and a hidden letter as blanks, trailing blanks
# and blank rows left off), a picture as null, a blank screen as "", and a
# log cut off inside a screen refused.
#   screen_log_texts_test.sh SCREEN_LOG_TEXTS
set -u
tool=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/screen-log-texts.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
failed=0

blank_row() { printf '%80s | ' ''; printf '07%.0s' {1..80}; printf '\n'; }
# Row 1: H, i hidden (grey on grey), a backslash, x, a shade (b3) and a
# heart (03); the rest blank.
{
  echo 'text border 0 cursor 1,1 shown'
  printf 'Hi\\\\x\\b3\\03%74s | 0777%s\n' '' "$(printf '07%.0s' {1..78})"
  for _ in {2..25}; do blank_row; done
  echo 'picture palette 1 row 38 memory 0123456789abcdef'
  echo 'text border 1 cursor 25,80 hidden'
  for _ in {1..25}; do blank_row; done
} >"$work/log"
want=$(printf '["H \\\\x \xe2\x99\xa5",\nnull,\n""]')
got=$("$tool" "$work/log")
if [ "$got" != "$want" ]; then
  echo "FAIL: the texts of the log are"; echo "$got"; echo "expected"; echo "$want"; failed=1
fi

head -n 10 "$work/log" >"$work/cut"
if "$tool" "$work/cut" >/dev/null 2>"$work/cut.err" || ! grep -q 'not a row of a text screen' "$work/cut.err"; then
  echo "FAIL: a log cut off inside a screen is not refused: $(cat "$work/cut.err")"; failed=1
fi
exit "$failed"
