#!/usr/bin/env bash
# The real golf program in tmux: from the instructions offer through the
# profile and course 1 to the first hole, whose screen is checked cell by
# cell (characters and colours); the first drive and its result; then F10
# twice (No, then Yes with Shift), which must end the program with status 0
# and the terminal given back sane. In a terminal of 24 rows the pane holds
# rows 1 to 24 of the hole with the mark pointing below at the end of row
# 24, and the leave dialog on row 25 brings the view a row down.
# usage: e2e_first_hole.sh path/to/golf [ROWS: 25 (default) or 24]
set -u
golf=$1 rows=${2:-25}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../e2e_lib.sh
. "$here/../e2e_lib.sh"
need_tmux
default_lsan_options
make_work_dir golf-e2e
private_tmux "golf_e2e_$$"
trap 'tm kill-server 2>/dev/null; remove_work_dir_unless_kept' EXIT

# Generous limits, since a loaded machine may be slow.
shows() { wait_for 30 "\"$1\" on the screen" pane_has_text e2e "$1"; }
gone() { wait_for 30 "\"$1\" gone from the screen" pane_lacks_text e2e "$1"; }
# Keys one at a time, each waited for in its echo: the game shows a screen only
# when it waits for a key, so a question on the screen is already being read.
type_echoed() {  # text to type, as echoed
  local i
  for ((i = 0; i < ${#1}; i++)); do tm send-keys -t e2e -l "${1:i:1}"; done
  shows "$2"
}

start_in_pane e2e 80 "$rows" env TERM=xterm-256color "$golf"

shows "Would You Like Instructions? <Y/N>"
tm send-keys -t e2e n
shows "What Is Your Name?"
type_echoed ann "What Is Your Name? ANN"
tm send-keys -t e2e Enter
shows "What Is Your Handicap  ANN    ?"
type_echoed 10 "What Is Your Handicap  ANN    ? 10"
tm send-keys -t e2e Enter
shows "Pick One:"
tm send-keys -t e2e 3
shows "Please Pick A Course To Play"
tm send-keys -t e2e 1
if ((rows == 25)); then
  shows "Strike <F10> To Leave This Game"
fi
shows "Or PW For Pitching Wedge."

# Characters: every cell of the 25 rows (the capture drops trailing blanks);
# of 24, rows 1 to 24 and the mark in the last column of row 24 (a blank).
pane_text e2e | sed 's/ *$//' > "$work/chars"
if ((rows == 25)); then
  sed 's/ *$//' "$here/e2e_first_hole.chars" > "$work/chars.expected"
else
  { head -23 "$here/e2e_first_hole.chars"; line=$(sed -n 24p "$here/e2e_first_hole.chars"); printf '%s▼\n' "${line:0:79}"; } |
    sed 's/ *$//' > "$work/chars.expected"
  pane_lacks_text e2e "Strike <F10> To Leave This Game" || fail "row 25 shown in a terminal of 24 rows"
fi
diff "$work/chars.expected" "$work/chars" > "$work/chars.diff" || {
  cat "$work/chars.diff"
  fail "first hole characters differ"
}

# Colours: each PC colour must show as one terminal colour, and different PC
# colours as different ones (foregrounds of the drawn cells, backgrounds of all).
if command -v python3 > /dev/null; then
  tm capture-pane -p -e -t e2e > "$work/sgr"
  python3 - "$work/sgr" "$here/e2e_first_hole.colours" "$here/e2e_first_hole.chars" "$rows" <<'PY' || fail "first hole colours differ"
import re, sys
sgr_lines = open(sys.argv[1], encoding="utf-8").read().split("\n")
expected = open(sys.argv[2]).read().split("\n")
chars = open(sys.argv[3], encoding="utf-8").read().split("\n")
rows = int(sys.argv[4])  # the mark is drawn on a blank, whose foreground is not compared
fg, bg = "default", "default"
seen_fg, seen_bg = {}, {}
errors = []
def note(table, pc, shown, where):
    if pc in table and table[pc] != shown:
        errors.append(f"{where}: PC colour {pc} shown as {shown}, elsewhere as {table[pc]}")
    table.setdefault(pc, shown)
for r in range(rows):
    line = sgr_lines[r] if r < len(sgr_lines) else ""
    col = 0
    for piece in re.split(r"(\x1b\[[0-9;]*m)", line):
        if piece.startswith("\x1b["):
            params = [int(p) if p else 0 for p in piece[2:-1].split(";")]
            i = 0
            while i < len(params):
                p = params[i]
                if p == 0: fg, bg = "default", "default"
                elif p == 39: fg = "default"
                elif p == 49: bg = "default"
                elif p in (38, 48) and i + 2 < len(params) and params[i + 1] == 5:
                    if p == 38: fg = f"256:{params[i + 2]}"
                    else: bg = f"256:{params[i + 2]}"
                    i += 2
                elif p in (38, 48) and i + 4 < len(params) and params[i + 1] == 2:
                    v = "rgb:" + ",".join(map(str, params[i + 2:i + 5]))
                    if p == 38: fg = v
                    else: bg = v
                    i += 4
                elif 30 <= p <= 37 or 90 <= p <= 97: fg = f"ansi:{p}"
                elif 40 <= p <= 47 or 100 <= p <= 107: bg = f"ansi:{p}"
                i += 1
            continue
        for ch in piece:
            if col < 80:
                pc_fg, pc_bg = expected[r][2 * col], expected[r][2 * col + 1]
                where = f"row {r + 1} col {col + 1}"
                if chars[r][col] != " ":
                    note(seen_fg, pc_fg, fg, where)
                note(seen_bg, pc_bg, bg, where)
            col += 1
    # The capture leaves off the blanks at the end of a row, whatever their colour.
for name, table in (("foreground", seen_fg), ("background", seen_bg)):
    shown = list(table.values())
    if len(set(shown)) != len(shown):
        errors.append(f"two PC {name} colours look the same: {table}")
if errors:
    print("\n".join(errors[:20]))
    sys.exit(1)
print("colours:", seen_fg, seen_bg)
PY
else
  echo "python3 not found: colour check skipped"
fi

# The driver, a full swing: its result above the club prompt, which comes back.
tm send-keys -t e2e 1
shows "Choose \`I' For Iron Or \`W' For Wood"
tm send-keys -t e2e w
shows "Shot Went"
shows "Or PW For Pitching Wedge."

# F10 and No: the dialog goes, row 25 is put back, the club prompt still waits.
tm send-keys -t e2e F10
shows "Do You Wish To Leave This Game? <Y/N>"
if ((rows == 24)); then
  # The view a row down: row 2 at the top with the mark pointing up, the
  # dialog at the bottom.
  top=$(pane_text e2e | sed -n 1p)
  [ "${top:79:1}" = "▲" ] || fail "no mark at the end of the top row with the dialog shown: \"$top\""
  [[ "$(pane_text e2e | sed -n 24p)" == *"Do You Wish To Leave This Game? <Y/N>"* ]] || fail "the dialog is not on the last row"
fi
tm send-keys -t e2e n
gone "Do You Wish To Leave This Game?"
row25=$(pane_text e2e | sed -n "${rows}p")
[ "$row25" = "                     Strike <F10> To Leave This Game" ] || fail "row 25 after No: \"$row25\""

# Shift+F10 and Yes: goodbye, status 0.
tm send-keys -t e2e S-F10
shows "Do You Wish To Leave This Game? <Y/N>"
tm send-keys -t e2e y
wait_exit e2e 30
[ "$status" = 0 ] || fail "exit status $status"
expect_sane_terminal e2e
echo "PASS: first hole shown, F10 No and Shift+F10 Yes, status 0, terminal sane"
