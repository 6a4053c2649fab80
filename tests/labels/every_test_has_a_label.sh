#!/bin/bash
# Lists the tests of the build folder $1 that carry none of the labels unit,
# e2e, fuzz and build, and fails when there is one: such a test runs in no
# set but the whole suite. Declare tests with the helpers of tests/CMakeLists.txt.
set -euo pipefail
build=${1:?usage: every_test_has_a_label.sh BUILD_FOLDER}
listing=$(cd "$build" && ctest -N -LE '^(unit|e2e|fuzz|build)$')
grep -q '^Total Tests:' <<<"$listing" || { echo "FAIL: ctest -N gave no list:"; echo "$listing"; exit 1; }
# A GoogleTest program not built yet stands in as NAME_NOT_BUILT, which has
# no label; it is not a test that was declared.
unlabelled=$(grep -E '^ *Test +#[0-9]+: ' <<<"$listing" | grep -v '_NOT_BUILT$' || true)
if [ -n "$unlabelled" ]; then
  echo "FAIL: tests without a label (declare them with sports_unit_tests, sports_unit_check or sports_e2e_test):"
  echo "$unlabelled"
  exit 1
fi
echo "every test has a label"
