#!/bin/sh
# The manual pages as built: man renders each with no warning, and every
# option a program lists in its --help is described in its page.
#   manuals.sh BIN_DIR MAN_DIR
bin=$1 man_dir=$2
failed=0
check_page() {  # page programs...
  page=$man_dir/$1
  shift
  [ -f "$page" ] || { echo "FAIL: no $page"; failed=1; return; }
  warnings=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "FAIL: man warns about $page:"; echo "$warnings"; failed=1
  fi
  text=$(MANWIDTH=200 LC_ALL=C.UTF-8 man -E UTF-8 -l "$page" 2>/dev/null | sed 's/.\x08//g')
  for program in "$@"; do
    for option in $("$bin/$program" --help | grep -o -- '^  --[a-z-]*'); do
      printf '%s\n' "$text" | grep -q -- "$option" ||
        { echo "FAIL: $page does not describe $program's $option"; failed=1; }
    done
  done
}
check_page sports-disk.6.gz sports-disk launcher golf instructions football
[ -x "$bin/cprtool" ] && check_page cprtool.1.gz cprtool
[ "$failed" = 0 ] && echo "manual pages render without warnings and describe every option"
exit "$failed"
