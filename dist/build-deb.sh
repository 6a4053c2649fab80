#!/bin/sh
# Builds the Debian package of the disk as a Debian package build would: no
# tests, Debian's build flags (hardening included), Debian's layout for
# games under /usr, then cpack. The .deb lands in BUILD_DIR.
#   dist/build-deb.sh BUILD_DIR
set -eu
source=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: dist/build-deb.sh BUILD_DIR}
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="$cxxflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DSPORTS_DEBIAN_LAYOUT=ON -DCMAKE_INSTALL_PREFIX=/usr \
  -DBUILD_TESTING=OFF
cmake --build "$build" -j "${JOBS:-8}"
cd "$build" && cpack -G DEB
