#!/usr/bin/env bash
# One scenario of the page's browser test (see page_test.mjs): builds the
# page into WEB_BUILD (SDL2 for the web is built there once and reused),
# installs puppeteer-core there, and runs the scenario in headless chromium.
#   page_test.sh SCENARIO WEB_BUILD CANVAS_EXPECTED DATA_DIR
set -u
scenario=$1 web_build=$2 canvas_expected=$3 data_dir=$4
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source-path=SCRIPTDIR source=../e2e_lib.sh
. "$here/../e2e_lib.sh"
make_work_dir web-page
trap 'remove_work_dir_unless_kept' EXIT

for tool in emcc node npm; do
  command -v "$tool" >/dev/null || { echo "SKIP: no $tool (Debian packages emscripten, nodejs, npm)"; exit 77; }
done
[ -x /usr/bin/chromium ] || [ -n "${SPORTS_CHROMIUM:-}" ] || { echo "SKIP: no chromium (Debian package chromium)"; exit 77; }

# A failure names the scenario (e2e_lib.sh's fail).
fail_case=$scenario

"$root/web/build.sh" --one-file "$web_build" > "$work/build.log" 2>&1 || { tail -30 "$work/build.log"; fail "the page did not build"; }
"$here/install_node_modules.sh" "$web_build/node" > "$work/npm.log" 2>&1 ||
  { cat "$work/npm.log"; fail "puppeteer-core did not install"; }

SPORTS_NODE_MODULES=$web_build/node/node_modules SPORTS_PAGE=$web_build/page \
SPORTS_CANVAS_EXPECTED=$canvas_expected SPORTS_DATA=$data_dir SPORTS_WORK=$work/pictures \
  node "$here/page_test.mjs" "$scenario" || fail "see above"
