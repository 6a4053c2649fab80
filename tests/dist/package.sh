#!/usr/bin/env bash
# The Debian package end to end: built by dpkg-buildpackage (through
# dist/build-deb.sh, its unit tests run in the build), checked by lintian
# --pedantic, installed with dpkg, its debian/tests run against it, the disk run from / in tmux without a
# desktop (the menu in the terminal, golf from it, F10 to leave, the menu
# left), and removed again, pass or fail, leaving nothing of it behind.
#   package.sh SOURCE_DIR VERSION
set -u
source=$1 version=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../e2e_lib.sh
. "$here/../e2e_lib.sh"

[ "$(id -u)" = 0 ] || { echo "SKIP: installing a package needs root"; exit 77; }
for tool in dpkg dpkg-buildpackage dh lintian appstreamcli; do
  command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 77; }
done
if dpkg-query -W -f='${Status}' sports-disk 2>/dev/null | grep -q "installed"; then
  echo "SKIP: a sports-disk package is installed on this machine already; it is left alone"
  exit 77
fi
need_tmux
make_work_dir package
private_tmux "package_$$"
installed=""
# dpkg with its output in the file $1; other programs on this machine may
# hold dpkg's lock for a while: tried again while the lock is all that stops
# it, for up to five minutes.
dpkg_when_free() {  # log args...
  local log=$1 start=$SECONDS
  shift
  until dpkg "$@" >"$log" 2>&1; do
    grep -q "lock" "$log" && (( SECONDS - start < 300 )) || return 1
    sleep 2
  done
}
cleanup() {
  tm kill-server 2>/dev/null
  if [ -n "$installed" ]; then dpkg_when_free "$work/purge.log" --purge sports-disk || cat "$work/purge.log"; fi
  remove_work_dir_unless_kept
}
trap cleanup EXIT

fail_pane=disk

build=$work/build
"$source/dist/build-deb.sh" "$build" >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log"; fail "build-deb.sh"; }
deb=$(find "$build" -maxdepth 1 -name "sports-disk_${version}_*.deb" | head -n 1)
changes=$(find "$build" -maxdepth 1 -name "sports-disk_${version}_*.changes" | head -n 1)
[ -n "$deb" ] && [ -n "$changes" ] || { tail -n 20 "$work/build.log"; fail "no sports-disk_${version}_*.deb made"; }
dpkg-deb -f "$deb" Built-Using | grep -q '^console-data (= ' || fail "no Built-Using for the font: $(dpkg-deb -f "$deb" Built-Using)"
# The unit tests ran inside the package's build, and all passed.
grep -E '^[0-9]+% tests passed, 0 tests failed out of [0-9]+' "$work/build.log" ||
  { grep -E 'tests passed|Failed|FAILED' "$work/build.log" | tail -n 20; fail "the unit tests did not all run and pass in the package's build"; }

# lintian, pedantic: no errors and no warnings; what it still says is
# overridden in debian/, each override with its reason.
lintian --pedantic --tag-display-limit 0 "$changes" >"$work/lintian.txt" 2>&1
cat "$work/lintian.txt"
grep -q "^[EW]: " "$work/lintian.txt" && fail "lintian reports errors or warnings"
for overrides in "$source"/debian/*lintian-overrides; do
  [ -e "$overrides" ] || continue
  awk -v file="$overrides" '/^[^#]/ && prev !~ /^#/ { print file ": an override without a comment: " $0; bad = 1 }
                            { prev = $0 } END { exit bad }' "$overrides" || fail "an override is not explained"
done
appstreamcli validate --no-net "$source"/dist/*.metainfo.xml || fail "the AppStream metadata does not validate"

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents.txt"
installed=yes
dpkg_when_free "$work/install.log" -i "$deb" || { cat "$work/install.log"; fail "dpkg -i"; }

[ "$(PATH=/usr/games:$PATH sports-disk --version)" = "sports-disk (Sports Disk) $version" ] ||
  fail "sports-disk --version says: $(PATH=/usr/games:$PATH sports-disk --version 2>&1)"
[ "$(man -w sports-disk)" = /usr/share/man/man6/sports-disk.6.gz ] || fail "man -w sports-disk: $(man -w sports-disk 2>&1)"
for f in /usr/games/sports-disk /usr/lib/games/sports-disk/launcher /usr/lib/games/sports-disk/golf \
         /usr/share/games/sports-disk/sports.cpr /usr/share/doc/sports-disk/copyright \
         /usr/share/applications/sports-disk.desktop /usr/share/icons/hicolor/48x48/apps/sports-disk.png \
         /usr/share/metainfo/org.example.sports_disk.metainfo.xml; do
  [ -e "$f" ] || fail "not installed: $f"
done

# The package's own tests of the installed programs (debian/tests, as
# autopkgtest runs them: from the source tree, with a temporary folder).
for t in $(sed -n 's/^Tests: *//p' "$source/debian/tests/control"); do
  mkdir -p "$work/autopkgtest/$t"
  (cd "$source" && AUTOPKGTEST_TMP=$work/autopkgtest/$t "debian/tests/$t") >"$work/autopkgtest/$t.log" 2>&1 ||
    { cat "$work/autopkgtest/$t.log"; fail "debian/tests/$t"; }
  echo "debian/tests/$t passed"
done

cat >"$work/run.sh" <<RUN
#!/bin/sh
cd /
PATH=/usr/games:\$PATH sports-disk
echo "sports-disk ended with \$?" >"$work/status"
exec sleep 600
RUN
tm new-session -d -s disk -x 160 -y 100 \
  "env -u DISPLAY -u WAYLAND_DISPLAY -u SPORTS_DISK_DATA LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=tmux-256color SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=$work/config sh $work/run.sh"
golf_from_the_terminal_menu disk
wait_for 120 "end of sports-disk" test -f "$work/status"
grep -qx "sports-disk ended with 0" "$work/status" || fail "$(cat "$work/status")"
tm kill-server 2>/dev/null

dpkg_when_free "$work/purge.log" --purge sports-disk || { cat "$work/purge.log"; fail "dpkg --purge"; }
installed=""
left=""
while read -r path; do
  case "$path" in
    "" | */) ;;
    *) if [ -e "$path" ] || [ -L "$path" ]; then left="$left $path"; fi ;;
  esac
done <"$work/contents.txt"
for dir in /usr/lib/games/sports-disk /usr/share/games/sports-disk /usr/share/doc/sports-disk; do
  [ -e "$dir" ] && left="$left $dir"
done
[ -z "$left" ] || fail "left after dpkg --purge:$left"
dpkg-query -W sports-disk >/dev/null 2>&1 && fail "dpkg still knows sports-disk"
echo "package built, lintian clean of errors, installed, played from /, and removed without a trace"
