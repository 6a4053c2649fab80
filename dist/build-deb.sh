#!/bin/sh
# Builds the Debian package of the disk with the Debian tools
# (dpkg-buildpackage -b -us -uc, the rules in debian/) in a copy of the
# source tree inside OUT_DIR, so the clone stays as it was; the .deb and
# its .buildinfo and .changes land in OUT_DIR.
#   dist/build-deb.sh OUT_DIR
set -eu
source=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: dist/build-deb.sh OUT_DIR}
mkdir -p "$out"
out=$(cd "$out" && pwd)
tree=$out/sports-disk
rm -rf "$tree"
mkdir "$tree"
# The clone's files, without its build folders and what a build in it left.
tar -C "$source" --exclude=./.git --exclude='./build*' --exclude=./out --exclude='./obj-*' \
  --exclude=./debian/.debhelper --exclude=./debian/sports-disk --exclude=./debian/files \
  --exclude='./debian/*.substvars' --exclude='./debian/*debhelper*' -cf - . | tar -C "$tree" -xf -
cd "$tree"
DEB_BUILD_OPTIONS="parallel=${JOBS:-8} ${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage -b -us -uc
