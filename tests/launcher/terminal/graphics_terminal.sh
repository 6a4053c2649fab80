#!/usr/bin/env bash
# The launcher in a real graphics terminal on a virtual X server: xterm as a
# VT340 with sixel graphics, or kitty with its graphics protocol (on Mesa's
# software GL). After the show the screenshot of the text area must be the
# menu picture, pixel by pixel, as large as the cells allow at 4:3 (in
# xterm, within the 1000 x 1000 pixels of its largest sixel image, which
# its window outgrows); Down moves the pointer; a resized terminal gets the
# picture anew at its new size; Enter ends the launcher with row 2.
#   graphics_terminal.sh xterm|kitty LAUNCHER PICTURE_SCREEN_CHECK TERMINAL_WINSIZE DATA_DIR
set -u
terminal=$1 launcher=$2 check=$3 winsize=$4 data=$5
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../../e2e_lib.sh
. "$here/../../e2e_lib.sh"
for tool in "$terminal" Xvfb xdotool xwininfo import; do
  command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 77; }
done
default_lsan_options
need_data "$data"
make_work_dir "launcher-$terminal"
trap 'stop_xvfb; [ -n "${terminal_pid:-}" ] && kill "$terminal_pid" 2>/dev/null; remove_work_dir_unless_kept' EXIT
# Room for xterm at 160 x 60 cells of a TrueType font, and grown beyond.
screen_w=1600 screen_h=1200
[ "$terminal" = kitty ] && screen_w=1280 screen_h=1024
xvfb_screen=${screen_w}x${screen_h} start_xvfb || exit 1

cat >"$work/run.sh" <<RUN
"$winsize" >"$work/winsize"
cd "$data" || exit 1
# No desktop for the launcher itself: it must take the terminal.
env -u DISPLAY "$launcher" 2>"$work/launcher.err"
echo \$? >"$work/status"
RUN
case $terminal in
  xterm)
    # A TrueType font at 160 x 60 cells: a text area larger than xterm's
    # largest sixel image (1000 x 1000 by default, as it answers when asked),
    # and xterm's border of 2 pixels around the text area, which its
    # terminal widget (a child window) holds.
    border=2 protocol=sixel sixel_limit=1000x1000
    xterm -ti vt340 -xrm 'XTerm*decTerminalID: vt340' -xrm 'XTerm*sixelScrolling: true' \
      -xrm 'XTerm*numColorRegisters: 256' -xrm "XTerm*internalBorder: $border" -xrm 'XTerm*scrollBar: false' \
      -fa Monospace -fs 10 -geometry 160x60+0+0 -e sh "$work/run.sh" >"$work/terminal.out" 2>&1 &
    ;;
  kitty)
    # No padding: the cells start at the window's corner. Its settings and
    # caches stay in the work folder.
    border=0 protocol=kitty sixel_limit=""
    XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data LIBGL_ALWAYS_SOFTWARE=1 \
      kitty --config NONE -o window_padding_width=0 -o remember_window_size=no -o initial_window_width=800 \
      -o initial_window_height=600 -o font_size=10 sh "$work/run.sh" >"$work/terminal.out" 2>&1 &
    ;;
  *) echo "unknown terminal $terminal"; exit 2 ;;
esac
terminal_pid=$!

terminal_window() { window=$(xdotool search --onlyvisible --pid "$terminal_pid" 2>/dev/null | head -n 1); [ -n "$window" ]; }
wait_for 60 "$terminal window" terminal_window
wait_for 60 "size report from inside $terminal" test -s "$work/winsize"
read -r columns rows width_px height_px <"$work/winsize"
cell_w=$(( width_px / columns )) cell_h=$(( height_px / rows ))
(( cell_w > 0 && cell_h > 0 )) || fail "$terminal tells no pixel size: $(cat "$work/winsize")"

# The text area's top left pixel on the screen: xterm's is inside its
# border, kitty centres its cells in the window.
text_area_origin() {
  local inner=$window x y w h
  if [ "$terminal" = xterm ]; then
    inner=$(xwininfo -tree -id "$window" | awk '/child:/ { getline; print $1; exit }')
  fi
  read -r x y w h < <(xwininfo -id "${inner:-$window}" | awk '/Absolute upper-left X/ { x = $4 }
    /Absolute upper-left Y/ { y = $4 } /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }')
  if [ "$terminal" = xterm ]; then
    text_x=$(( x + border )) text_y=$(( y + border ))
  else
    text_x=$(( x + (w - columns * cell_w) / 2 )) text_y=$(( y + (h - rows * cell_h) / 2 ))
  fi
}

# Polls screenshots until the text area shows the menu with the pointer
# moved over the rows $1, for up to $2 seconds.
expect_picture() {
  local pointer_rows=$1 limit=$2 start=$SECONDS
  text_area_origin
  while within "$start" "$limit"; do
    if import -window root -depth 8 "rgb:$work/shot.rgb" 2>"$work/import.err" &&
       "$check" "$work/shot.rgb" "$screen_w" "$screen_h" "$text_x" "$text_y" "$columns" "$rows" "$cell_w" "$cell_h" \
         "$protocol" "$data" "$pointer_rows" "$work/menu" $sixel_limit >"$work/check.out" 2>&1; then
      cat "$work/check.out"
      return 0
    fi
    [ -f "$work/status" ] && break
    sleep 0.5
  done
  cat "$work/import.err" "$work/check.out" "$work/launcher.err" 2>/dev/null
  convert -size "${screen_w}x${screen_h}" -depth 8 "rgb:$work/shot.rgb" "$work/shot.png" 2>/dev/null
  fail "$terminal never showed the menu with the pointer over rows $pointer_rows at $columns x $rows cells"
}

expect_picture 38 180
xdotool windowfocus --sync "$window"
xdotool key Down
expect_picture 38,50 30

# The window made wider and lower (xterm's grown both ways): the picture
# follows the new size.
if [ "$terminal" = xterm ]; then
  columns=$(( columns * 6 / 5 )) rows=$(( rows * 7 / 6 ))
  (( columns * cell_w + 2 * border <= screen_w )) || columns=$(( (screen_w - 2 * border) / cell_w ))
  (( rows * cell_h + 2 * border <= screen_h )) || rows=$(( (screen_h - 2 * border) / cell_h ))
else
  columns=$(( columns * 6 / 5 )) rows=$(( rows * 3 / 4 ))
fi
xdotool windowsize "$window" $(( columns * cell_w + 2 * border )) $(( rows * cell_h + 2 * border ))
expect_picture 38,50 30

xdotool windowfocus --sync "$window"
xdotool key Return
wait_for 30 "end of the launcher" test -f "$work/status"
status=$(cat "$work/status")
[ "$status" = 2 ] || fail "exit status $status, expected 2; $(cat "$work/launcher.err")"
[ ! -s "$work/launcher.err" ] || fail "the launcher wrote: $(cat "$work/launcher.err")"
echo "menu shown in $terminal ($protocol) at two sizes, pointer on rows 1 and 2; exit status 2"
