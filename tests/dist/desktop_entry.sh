#!/bin/sh
# The desktop entry passes desktop-file-validate and starts the command that
# is installed; the icons are PNGs of the sizes their folders name.
#   desktop_entry.sh DESKTOP_FILE ICON_DIR SIZES...
desktop=$1 icons=$2
shift 2
failed=0
out=$(desktop-file-validate "$desktop" 2>&1)
if [ -n "$out" ]; then echo "FAIL: desktop-file-validate:"; echo "$out"; failed=1; fi
grep -qx "Exec=sports-disk" "$desktop" || { echo "FAIL: the entry does not start sports-disk"; failed=1; }
grep -qx "Icon=sports-disk" "$desktop" || { echo "FAIL: the entry does not name the icon"; failed=1; }
for size in "$@"; do
  icon=$icons/${size}x${size}/sports-disk.png
  kind=$(file -b "$icon" 2>&1)
  case "$kind" in
    "PNG image data, $size x $size, 8-bit/color RGBA"*) ;;
    *) echo "FAIL: $icon: $kind"; failed=1; continue ;;
  esac
  # The emblem is there and the black around it is cut away: well under all
  # and well over none of the icon is opaque.
  cover=$(convert "$icon" -alpha extract -format '%[fx:round(mean*100)]' info: 2>&1)
  if [ "$cover" -lt 30 ] 2>/dev/null || [ "$cover" -gt 90 ] 2>/dev/null || ! [ "$cover" -ge 0 ] 2>/dev/null; then
    echo "FAIL: $icon is $cover% opaque"; failed=1
  fi
done
[ "$failed" = 0 ] && echo "desktop entry valid, icons at $*"
exit "$failed"
