#!/usr/bin/env bash
# The committed data files are exactly what make_data makes (run twice, so
# the maker is also seen to give the same bytes every time).
set -euo pipefail
make_data=$1
data_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/a" "$work/b"
"$make_data" "$work/a"
"$make_data" "$work/b"
status=0
for f in emblem.cpr starburs.cpr sports.cpr rnd.dat; do
  cmp "$work/a/$f" "$work/b/$f" || { echo "make_data gave two different $f"; status=1; }
  cmp "$work/a/$f" "$data_dir/$f" || { echo "data/$f is not what make_data makes: remake it with make_data data"; status=1; }
done
exit $status
