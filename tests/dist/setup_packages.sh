#!/bin/bash
# setup.sh's package lists against debian/control: `./setup.sh play` installs
# what building the disk needs and nothing more (the package's build
# dependencies, with the compiler and make that build-essential gives a
# package build), the tests' own needs are installed by `./setup.sh test`
# only, among them every build dependency the package's tests need.
#   setup_packages.sh SOURCE_DIR
set -euo pipefail
source=${1:?usage: setup_packages.sh SOURCE_DIR}
lists=$(awk '/^(play|web|test)_packages=\(/ { on = 1 } on { print } on && /\)$/ { on = 0 }' "$source/setup.sh")
play_packages=() web_packages=() test_packages=()
eval "$lists"
[ "${#play_packages[@]}" -gt 0 ] && [ "${#test_packages[@]}" -gt 0 ] && [ "${#web_packages[@]}" -gt 0 ] ||
  { echo "FAIL: setup.sh has no play_packages, test_packages and web_packages lists"; exit 1; }

# Build-Depends, one per line: name and whether only the tests need it.
depends=$(awk '/^Build-Depends:/ { on = 1; sub(/^Build-Depends:/, "") } on && /^[A-Z]/ && !/^Build-Depends:/ { on = 0 }
               on { print }' "$source/debian/control" | tr ',' '\n' | sed 's/([^)]*)//; s/^ *//; s/ *$//' | grep -v '^$')
build=$(grep -v '<!nocheck>' <<<"$depends" | sed 's/ .*//')
check=$(grep '<!nocheck>' <<<"$depends" | sed 's/ .*//')
failed=0
has() { local p; for p in "${@:2}"; do [ "$p" = "$1" ] && return 0; done; return 1; }
for p in $build; do
  case "$p" in debhelper-compat) continue ;; pkgconf) p=pkg-config ;; esac
  has "$p" "${play_packages[@]}" || { echo "FAIL: the package builds with $p, which ./setup.sh play does not install"; failed=1; }
done
for p in "${play_packages[@]}"; do
  case "$p" in g++ | make) continue ;; pkg-config) p=pkgconf ;; esac
  grep -qx -- "$p" <<<"$build" ||
    { echo "FAIL: ./setup.sh play installs $p, which building the disk does not need"; failed=1; }
done
for p in $check; do
  has "$p" "${test_packages[@]}" || { echo "FAIL: the package's tests need $p, which ./setup.sh test does not install"; failed=1; }
done
for p in "${test_packages[@]}" "${web_packages[@]}"; do
  has "$p" "${play_packages[@]}" && { echo "FAIL: $p is in the play list and in the test or web list"; failed=1; }
done
[ "$failed" = 0 ] && echo "play installs what the build needs, test and web what they add"
exit "$failed"
