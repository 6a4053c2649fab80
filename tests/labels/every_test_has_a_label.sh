#!/bin/bash
# Lists the tests of the build folder $1 that carry none of the labels unit,
# e2e, fuzz and build, and fails when there is one: such a test runs in no
# set but the whole suite. Declare tests with the helpers of tests/CMakeLists.txt.
set -euo pipefail
build=${1:?usage: every_test_has_a_label.sh BUILD_FOLDER}
listing=$(cd "$build" && ctest -N -LE '^(unit|e2e|fuzz|build)$')
count=$(sed -n 's/^Total Tests: *\([0-9]*\)$/\1/p' <<<"$listing")
if [ -z "$count" ]; then
  echo "FAIL: ctest -N gave no total:"; echo "$listing"; exit 1
fi
if [ "$count" != 0 ]; then
  echo "FAIL: tests without a label (declare them with sports_unit_tests, sports_unit_check or sports_e2e_test):"
  grep -E '^ *Test +#' <<<"$listing"
  exit 1
fi
echo "every test has a label"
