#!/usr/bin/env bash
# Builds the disk's web page into one folder of static files:
#   web/build.sh [--one-file] [BUILD_DIR]      (default: build-web/ in the clone)
# The page lands in BUILD_DIR/page: index.html, the program's two files
# named by their content, the service worker, and a .gz beside each for a
# server that sends gzip. --one-file also writes BUILD_DIR/one-file/index.html,
# the whole page in one file that plays from a file. Needs Debian's
# emscripten; SDL2 for the web is built once from Debian's own source
# package of libsdl2 into BUILD_DIR/sdl2 and reused.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
one_file=0
if [ "${1:-}" = --one-file ]; then one_file=1; shift; fi
build=${1:-$root/build-web}
mkdir -p "$build"
build=$(cd "$build" && pwd)
jobs=${SPORTS_WEB_JOBS:-4}
# Debian's emscripten runs its tools on node with Debian's node modules.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

for tool in emcmake emcc apt-get dpkg-source; do
  command -v "$tool" >/dev/null || { echo "web/build.sh: $tool is missing (apt-get install emscripten dpkg-dev)" >&2; exit 1; }
done

sdl=$build/sdl2
sdl_prefix=$sdl/install
# Static, one thread, size-optimised; its emscripten video, events, timers
# and joysticks (the gamepad), without the parts the disk never calls (the
# renderers and GL, haptics, sensors, power, locale, the dummy and offscreen
# video drivers, and its audio: the page plays the speaker through an audio
# worklet of its own): they would only add to what a player downloads.
sdl_options=(-DCMAKE_BUILD_TYPE=MinSizeRel -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_THREADS=OFF -DSDL_TEST=OFF
             -DSDL_RENDER=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF
             -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_FILESYSTEM=OFF -DSDL_HIDAPI=OFF
             -DSDL_AUDIO=OFF -DSDL_DUMMYVIDEO=OFF -DSDL_OFFSCREEN=OFF)
if [ ! -f "$sdl_prefix/lib/cmake/SDL2/SDL2Config.cmake" ] ||
   [ "$(cat "$sdl_prefix/options" 2>/dev/null)" != "${sdl_options[*]}" ]; then
  started=$(date +%s)
  # The source of the libsdl2 this machine has (else the suite's own),
  # through an apt configuration of the build folder's own: the machine's
  # apt sources stay as they are.
  apt_dir=$sdl/apt
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$sdl/source"
  if [ -f "$sdl/source/tree/CMakeLists.txt" ]; then
    echo "web/build.sh: building SDL2 for the web anew (its options changed)"
  else
    . /etc/os-release
    keyring=/usr/share/keyrings/debian-archive-keyring.gpg
    echo "deb-src [signed-by=$keyring] http://deb.debian.org/debian ${VERSION_CODENAME:-bookworm} main" \
      > "$apt_dir/sources.list"
    apt_options=(-o "Dir::Etc::sourcelist=$apt_dir/sources.list" -o "Dir::Etc::sourceparts=-"
                 -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
                 -o "APT::Sandbox::User=root")
    echo "web/build.sh: fetching Debian's source of libsdl2"
    apt-get "${apt_options[@]}" -qq update
    version=$(dpkg-query -W -f='${Version}' libsdl2-dev 2>/dev/null || true)
    (cd "$sdl/source" && rm -rf ./* &&
      apt-get "${apt_options[@]}" -qq source --download-only "libsdl2${version:+=$version}" >/dev/null &&
      dpkg-source -x --no-check ./*.dsc tree >/dev/null)
  fi
  echo "web/build.sh: building SDL2 for the web (its configure takes a few minutes)"
  rm -rf "$sdl/build" "$sdl_prefix"
  emcmake cmake -S "$sdl/source/tree" -B "$sdl/build" "${sdl_options[@]}" \
    -DCMAKE_INSTALL_PREFIX="$sdl_prefix" > "$sdl/configure.log" 2>&1 ||
    { tail -20 "$sdl/configure.log" >&2; exit 1; }
  cmake --build "$sdl/build" -j "$jobs" > "$sdl/build.log" 2>&1 || { tail -20 "$sdl/build.log" >&2; exit 1; }
  cmake --install "$sdl/build" > /dev/null
  echo "${sdl_options[*]}" > "$sdl_prefix/options"
  echo "web/build.sh: SDL2 for the web built in $(( $(date +%s) - started )) s"
fi

# emscripten's own toolchain file, with plain node running the build's own
# tools (the font maker).
toolchain=$(em-config EMSCRIPTEN_ROOT)/cmake/Modules/Platform/Emscripten.cmake
# Optimised for size: a player downloads every byte of it.
cmake -S "$root" -B "$build/disk" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DCMAKE_CXX_FLAGS_MINSIZEREL="-Oz -DNDEBUG" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" \
  -DSDL2_DIR="$sdl_prefix/lib/cmake/SDL2" > "$build/configure.log" 2>&1 ||
  { tail -30 "$build/configure.log" >&2; exit 1; }
cmake --build "$build/disk" -j "$jobs"

page=$build/page
rm -rf "$page.part" && mkdir -p "$page.part"
# The link to the source: SPORTS_SOURCE_URL where the project is published,
# else the source itself beside the page, as the clone's HEAD.
if [ -n "${SPORTS_SOURCE_URL:-}" ]; then
  sed "s|href=\"source.tar.gz\"|href=\"$SPORTS_SOURCE_URL\"|" "$root/web/index.html" > "$page.part/index.html"
else
  cp "$root/web/index.html" "$page.part/"
  git -C "$root" archive --format=tar.gz --prefix=sports-disk/ -o "$page.part/source.tar.gz" HEAD 2>/dev/null ||
    tar -C "$root/.." -czf "$page.part/source.tar.gz" --exclude='build*' --exclude=.git "$(basename "$root")"
fi
# The program's files named by their content, and the page and its service
# worker naming them.
bin=$build/disk/bin
content_name() { echo "sports-disk.$(sha256sum "$1" | cut -c1-16).${1##*.}"; }
js=$(content_name "$bin/sports-disk.js")
wasm=$(content_name "$bin/sports-disk.wasm")
cp "$bin/sports-disk.js" "$page.part/$js"
cp "$bin/sports-disk.wasm" "$page.part/$wasm"
sed -i "s|^  const kProgram = .*|  const kProgram = { js: '$js', wasm: '$wasm', wasm_bytes: $(stat -c %s "$bin/sports-disk.wasm") };|" \
  "$page.part/index.html"
version=$(cat "$page.part/index.html" "$page.part/$js" "$page.part/$wasm" | sha256sum | cut -c1-16)
sed -e "s|^const kFiles = .*|const kFiles = ['./', '$js', '$wasm'];|" \
    -e "s|^const kCache = .*|const kCache = 'sports-disk-$version';|" \
  "$root/web/service_worker.js" > "$page.part/service-worker.js"
# zopfli's gzip is a twentieth smaller than gzip -9's, and any browser reads it.
for f in index.html service-worker.js "$js" "$wasm"; do
  if command -v zopfli >/dev/null; then zopfli -c "$page.part/$f" > "$page.part/$f.gz"; else gzip -9 -n -k "$page.part/$f"; fi
done
rm -rf "$page" && mv "$page.part" "$page"
echo "web/build.sh: the page is in $page"

if [ "$one_file" = 1 ]; then
  mkdir -p "$build/one-file"
  python3 "$root/web/one_file.py" "$page/index.html" "$page/$js" "$page/$wasm" "$build/one-file/index.html"
  echo "web/build.sh: the page in one file is $build/one-file/index.html"
fi
