#!/usr/bin/env bash
# The disk's web page in headless chromium: its bytes (gzip as served), the
# time to the show's first frame, the show's length against its nominal
# 14.87 s, and the tab's CPU while the menu waits (see web_page.mjs).
#   bench/web_page.sh [PAGE_DIR] [PROGRAM] [IDLE_SECONDS] [LINE]   (LINE: slow, see web_page.mjs)
# PAGE_DIR defaults to build-web/page (./setup.sh web or web/build.sh make
# it); puppeteer-core is installed beside it, in build-web/node.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
page=${1:-$here/../build-web/page}
[ -f "$page/index.html" ] || { echo "no page in $page (run web/build.sh first)" >&2; exit 2; }
modules=$(cd "$page/.." && pwd)/node
"$here/../tests/web/install_node_modules.sh" "$modules"
SPORTS_NODE_MODULES=$modules/node_modules node "$here/web_page.mjs" "$page" "${2:-disk}" "${3:-10}" "${4:-local}"
