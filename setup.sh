#!/usr/bin/env bash
# Set-up for a fresh Debian machine: installs what is missing, builds, and
#   ./setup.sh play   runs the disk
#   ./setup.sh test   builds with the sanitizers and runs every test
#   ./setup.sh web    builds the disk's web page and serves it on 127.0.0.1
#   ./setup.sh web --one-file   builds it as one file that plays from a file
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
what=${1:-play}
jobs=$(nproc 2>/dev/null || echo 2)

# What building and playing the disk need; what the tests add (the
# sanitizers' and fuzzers' clang, GoogleTest and Google Benchmark, tmux, a
# virtual X server and its tools, the terminals, the package tools, the
# browser); what the web page adds (emscripten, apt-get source's tools, node
# to run the build, python3 to serve it).
play_packages=(cmake g++ make pkg-config
               libncurses-dev libsdl2-dev libpng-dev libsixel-dev zlib1g-dev
               libx11-dev console-data)
web_packages=(emscripten zopfli dpkg-dev nodejs python3)
test_packages=(clang libclang-rt-14-dev libgtest-dev libgmock-dev googletest libbenchmark-dev
               tmux xvfb xdotool x11-apps x11-utils jwm imagemagick procps xterm kitty iproute2
               debhelper appstream file lintian man-db groff-base desktop-file-utils ninja-build
               chromium "${web_packages[@]}")

install_missing() {  # packages...
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "setup: installing ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null; then sudo=(sudo); else
      echo "setup: these packages are missing and there is no sudo: ${missing[*]}" >&2; exit 1
    fi
  fi
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

case "$what" in
  play) install_missing "${play_packages[@]}" ;;
  web) install_missing "${play_packages[@]}" "${web_packages[@]}" ;;
  test)
    install_missing "${play_packages[@]}" "${test_packages[@]}"
    # npm comes with some builds of nodejs; Debian's own is a package of its own.
    if ! command -v npm >/dev/null; then install_missing npm; fi
    ;;
esac

case "$what" in
  play)
    cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$root/build" -j "$jobs"
    exec "$root/play"
    ;;
  test)
    # The fuzz targets want clang's libFuzzer: a configuration of their own.
    fuzz_targets=$(cd "$root/tests/fuzz" && ls *_fuzz.cpp 2>/dev/null | sed 's/\.cpp$//' || true)
    fuzz_dir=""
    if [ -n "$fuzz_targets" ]; then
      CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DSPORTS_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
      # shellcheck disable=SC2086
      cmake --build "$root/build-fuzz" -j "$jobs" --target $fuzz_targets
      fuzz_dir="$root/build-fuzz/bin"
    fi
    # One link-time-optimised build of the programs, no tests: the linker then
    # sees every type of every layer at once, and two different types of one
    # name (a breach of the one-definition rule) fail the run here.
    odr_flags="-flto=auto -Werror=odr -Werror=lto-type-mismatch"
    # Its warnings are errors (SPORTS_WERROR: the programs' own code only).
    programs=(sports-disk launcher golf instructions football cprtool make_data)
    cmake -S "$root" -B "$root/build-lto" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DSPORTS_WERROR=ON \
      -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON -DCMAKE_CXX_FLAGS="$odr_flags" \
      -DCMAKE_EXE_LINKER_FLAGS="$odr_flags" >/dev/null
    cmake --build "$root/build-lto" -j "$jobs" --target "${programs[@]}"
    # Everything of the disk by clang++ (no tests), warnings as errors too:
    # unoptimised, since clang's warnings do not need the optimiser, so it
    # costs least.
    CXX=clang++ cmake -S "$root" -B "$root/build-clang" -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=OFF \
      -DSPORTS_WERROR=ON >/dev/null
    cmake --build "$root/build-clang" -j "$jobs"
    # Every benchmark is built with the tests (and run by hand, see bench/), so
    # one that stops building fails here.
    cmake -S "$root" -B "$root/build-test" -DCMAKE_BUILD_TYPE=Debug -DSPORTS_SANITIZE=ON -DSPORTS_BENCH=ON \
      -DSPORTS_FUZZ_BIN_DIR="$fuzz_dir" >/dev/null
    cmake --build "$root/build-test" -j "$jobs"
    export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    cd "$root/build-test"
    ctest --output-on-failure -j "$jobs" --timeout 900
    ;;
  web)
    if [ "${2:-}" = --one-file ]; then
      "$root/web/build.sh" --one-file "$root/build-web"
      echo "setup: open $root/build-web/one-file/index.html in a browser to play (it needs nothing beside it)"
      exit 0
    fi
    "$root/web/build.sh" "$root/build-web"
    port=${SPORTS_WEB_PORT:-8000}
    echo "setup: the disk is at http://127.0.0.1:$port/ (Ctrl+C stops the server)"
    # gzip and the caching a page host should have (python's own server has neither).
    exec python3 "$root/web/serve.py" "$root/build-web/page" "$port"
    ;;
  *)
    echo "usage: ./setup.sh [play|test|web]" >&2
    exit 2
    ;;
esac
