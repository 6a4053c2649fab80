#!/usr/bin/env bash
# The build follows the layers as the includes do: each library of the
# platform is built from the platform's own sources and the committed data
# alone, never from the code of a layer above it (the launcher's codec, the
# picture tools). Read from the build graph of a fresh configuration of the
# tree (ninja's list of everything each library needs).
# Usage: build_graph.sh ROOT. Ends with 77 (skipped) without ninja.
set -euo pipefail
root=$(cd "${1:?usage: build_graph.sh ROOT}" && pwd)
command -v ninja >/dev/null || { echo "build_graph: no ninja (Debian package ninja-build)"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! cmake -G Ninja -S "$root" -B "$work" -DBUILD_TESTING=OFF >"$work/configure.log" 2>&1; then
  cat "$work/configure.log"
  echo "build_graph: the tree does not configure"
  exit 1
fi
cd "$work"
libraries=$(ninja -t targets all | sed -n 's|^\(platform/[^:]*\.a\): .*|\1|p' | sort -u)
[ -n "$libraries" ] || { echo "build_graph: no library of the platform in the build"; exit 1; }
status=0
for library in $libraries; do
  while IFS= read -r input; do
    case "$input" in
      "$root"/platform/* | "$root"/data/*) ;;
      "$root"/*) echo "$library needs ${input#"$root"/}"; status=1 ;;
    esac
  done < <(ninja -t inputs "$library")
done
[ $status = 0 ] && echo "build_graph: the platform's libraries need only the platform and the data:" "${libraries//$'\n'/ }"
exit $status
