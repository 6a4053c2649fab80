#!/usr/bin/env bash
# The launcher in a real graphics terminal: xterm as a VT340 with sixel
# graphics on a virtual X server. After the show the screenshot of the text
# area must be the menu picture, pixel by pixel, as large as the cells allow
# at 4:3; Down moves the pointer; a resized terminal gets the picture anew at
# its new size; Enter ends the launcher with row 2.
#   xterm_sixel.sh LAUNCHER PICTURE_SCREEN_CHECK DATA_DIR
set -u
launcher=$1 check=$2 data=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../e2e_lib.sh
. "$here/../e2e_lib.sh"
for tool in xterm Xvfb xdotool xwininfo import; do
  command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 77; }
done
default_lsan_options
need_data "$data"
make_work_dir launcher-xterm
trap 'stop_xvfb; [ -n "${xterm_pid:-}" ] && kill "$xterm_pid" 2>/dev/null; remove_work_dir_unless_kept' EXIT
start_xvfb || exit 1
fail() { echo "FAIL: $*"; keep_work=1; exit 1; }

# The X server's built-in "fixed" font: cells of 6 x 13 pixels, and xterm's
# border of 2 pixels around the text area.
cell_w=6 cell_h=13 border=2
columns=100 rows=40
cat >"$work/run.sh" <<RUN
cd "$data" || exit 1
# No desktop for the launcher itself: it must take the terminal.
env -u DISPLAY "$launcher" 2>"$work/launcher.err"
echo \$? >"$work/status"
RUN
xterm -ti vt340 -xrm 'XTerm*decTerminalID: vt340' -xrm 'XTerm*sixelScrolling: true' \
  -xrm 'XTerm*numColorRegisters: 256' -xrm "XTerm*internalBorder: $border" -xrm 'XTerm*scrollBar: false' \
  -fn fixed -geometry "${columns}x${rows}+0+0" -e sh "$work/run.sh" >"$work/xterm.out" 2>&1 &
xterm_pid=$!

xterm_window() { window=$(xdotool search --onlyvisible --pid "$xterm_pid" 2>/dev/null | head -n 1); [ -n "$window" ]; }
wait_for 30 "xterm window" xterm_window

# The text area's top left pixel on the screen: inside xterm's window, its
# terminal widget (a child window), inside that the border.
text_area_origin() {
  local child
  child=$(xwininfo -tree -id "$window" | awk '/child:/ { getline; print $1; exit }')
  read -r text_x text_y < <(xwininfo -id "${child:-$window}" |
    awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } END { print x, y }')
  text_x=$(( text_x + border )) text_y=$(( text_y + border ))
}

# Polls screenshots until the text area shows the menu with the pointer
# moved over the rows $1, for up to $2 seconds.
expect_picture() {
  local pointer_rows=$1 limit=$2 start=$SECONDS
  text_area_origin
  while (( SECONDS - start < limit )); do
    if import -window root -depth 8 "rgb:$work/shot.rgb" 2>"$work/import.err" &&
       "$check" "$work/shot.rgb" 1280 1024 "$text_x" "$text_y" "$columns" "$rows" "$cell_w" "$cell_h" sixel \
         "$data" "$pointer_rows" "$work/menu" >"$work/check.out" 2>&1; then
      cat "$work/check.out"
      return 0
    fi
    [ -f "$work/status" ] && break
    sleep 0.5
  done
  cat "$work/import.err" "$work/check.out" "$work/launcher.err" 2>/dev/null
  convert -size 1280x1024 -depth 8 "rgb:$work/shot.rgb" "$work/shot.png" 2>/dev/null
  fail "the terminal never showed the menu with the pointer over rows $pointer_rows at $columns x $rows cells"
}

expect_picture 38 180
xdotool windowfocus --sync "$window"
xdotool key Down
expect_picture 38,50 30

# The window made wider and lower: the picture follows the new size.
columns=120 rows=30
xdotool windowsize "$window" $(( columns * cell_w + 2 * border )) $(( rows * cell_h + 2 * border ))
expect_picture 38,50 30

xdotool windowfocus --sync "$window"
xdotool key Return
wait_for 30 "end of the launcher" test -f "$work/status"
status=$(cat "$work/status")
[ "$status" = 2 ] || fail "exit status $status, expected 2; $(cat "$work/launcher.err")"
[ ! -s "$work/launcher.err" ] || fail "the launcher wrote: $(cat "$work/launcher.err")"
echo "menu shown as a sixel picture at 100 x 40 and 120 x 30 cells, pointer on rows 1 and 2; exit status 2"
