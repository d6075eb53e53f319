#!/usr/bin/env bash
# Builds Colsift with its tests and runs the whole suite.
# Usage: scripts/test.sh [--sanitize]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$root/build
args=()
if [[ ${1:-} == --sanitize ]]; then
  dir=$root/build-sanitize
  args=(-DCOLSIFT_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
# A CI run also fails on compiler warnings.
if [[ ${CI:-} == true ]]; then args+=(-DCOLSIFT_WERROR=ON); fi
"$root/scripts/build.sh" "$dir" -DCOLSIFT_TESTS=ON "${args[@]}"
cd "$dir"
ctest --output-on-failure -j "$(nproc)"
