#!/bin/sh
# The launcher with data files that are missing, not plain files or broken,
# where no display can be opened (DISPLAY is emptied, standard output is a
# file): it must end with status 0, naming the file and the reason on
# stderr, without waiting on a pipe or reading a device without end; a
# broken picture's message comes on stdout before the launcher tries to
# open a display.
#   data_files.sh LAUNCHER DATA_DIR WORK_DIR
launcher=$1
data=$2
work=$3
status=0

# name | how the data folder is changed | how stdout and stderr together begin
while IFS='|' read -r name change expected; do
  rm -rf "$work" && mkdir -p "$work" && cp "$data"/*.cpr "$data"/rnd.dat "$work" || exit 1
  (cd "$work" && eval "$change") || exit 1
  (cd "$work" && DISPLAY='' WAYLAND_DISPLAY='' SDL_VIDEODRIVER=dummy timeout 20 "$launcher" --data . >all.txt 2>&1 </dev/null)
  got=$?
  if [ "$got" -ne 0 ]; then
    echo "$name: exit status $got, expected 0"; cat "$work/all.txt"; status=1; continue
  fi
  printf '%b' "$expected" >"$work/expected.txt"
  # The display's own reason may vary; what comes before it may not.
  bytes=$(wc -c <"$work/expected.txt")
  if ! head -c "$bytes" "$work/all.txt" | cmp -s - "$work/expected.txt"; then
    echo "$name: output differs; expected the lines"; cat "$work/expected.txt"; echo "got"; cat "$work/all.txt"
    status=1
  fi
done <<'CASES'
missing logo|rm emblem.cpr|launcher: cannot read emblem.cpr: No such file or directory\n
menu is a folder|rm sports.cpr; mkdir sports.cpr|launcher: cannot read sports.cpr: Is a directory\n
sheet is a pipe|rm starburs.cpr; mkfifo starburs.cpr|launcher: cannot read starburs.cpr: a pipe, not a plain file\n
logo is endless|rm emblem.cpr; ln -s /dev/zero emblem.cpr|launcher: cannot read emblem.cpr: a device, not a plain file\n
two broken pictures|printf '\301\125\040' >emblem.cpr; printf '\302\1\2\340' >sports.cpr|UNCOMPRESS: Illegal data format count = 1\nUNCOMPRESS: Illegal data format count = 2\nlauncher: 
CASES
rm -rf "$work"
[ $status -eq 0 ] && echo ok
exit $status
