#!/bin/sh
# The notices of the console font say which programs carry its glyphs:
# every built program that holds all 256 of them (the 4096 bytes of the
# generated table, in one piece) is named in LICENSE's section on the font
# and in debian/copyright's header comment.
#   font_notice.sh SOURCE_DIR FONT_CPP BIN_DIR PROGRAM...
source=$1 font=$2 bin=$3
shift 3
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
# The table's bytes, as a pattern of \xNN escapes.
glyphs=$(grep -E '^ *\{\{0x' "$font" | sed 's|//.*||' | grep -oE '0x[0-9A-Fa-f]{2}' | sed 's/^0/\\/' | tr -d '\n')
[ "${#glyphs}" = 16384 ] || { echo "FAIL: $font does not hold 256 glyphs of 16 bytes"; exit 1; }
sed -n '/^The PC text font of console-data/,$p' "$source/LICENSE" >"$work/license"
# The header paragraph's comment.
sed -n '1,/^$/p' "$source/debian/copyright" | grep '^ ' >"$work/copyright"
failed=0 holders=""
for program in "$@"; do
  LC_ALL=C grep -qaP -- "$glyphs" "$bin/$program" || continue
  holders="$holders $program"
  for notice in license copyright; do
    grep -qw -- "$program" "$work/$notice" ||
      { echo "FAIL: $program holds the font's glyphs, and the $notice's notice does not name it"; failed=1; }
  done
done
[ -n "$holders" ] || { echo "FAIL: no program holds the font's glyphs"; failed=1; }
[ "$failed" = 0 ] && echo "the font's notices name every program that holds its glyphs:$holders"
exit "$failed"
