#!/usr/bin/env bash
# Builds Colsift with its tests and runs the whole suite; --sanitize builds and runs it under
# ASan+UBSan, --tsan runs the suites of threaded code under ThreadSanitizer.
# Usage: scripts/test.sh [--sanitize | --tsan]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$root/build
args=()
select=()
run=()
case ${1:-} in
  "") ;;
  --sanitize)
    dir=$root/build-sanitize
    args=(-DCOLSIFT_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    ;;
  --tsan)
    dir=$root/build-tsan
    args=(-DCOLSIFT_TSAN=ON)
    # The suites whose code runs on several threads: the engine with its parallel conversion,
    # the program around it (including the built binary), the preview's whole-file check, the
    # file layer whose injected faults the workers share, the rows' formats they share, the
    # runs of many reports with their table outputs, and the proposal. The terminal scripts carry no label and stay out.
    select=(-L '^(platform|formats|convert|engine|app|preview|batch|database|propose)$')
    export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
    # GCC 12's ThreadSanitizer fails at start, now and then, when the kernel spreads mappings
    # over more address bits than it expects (vm.mmap_rnd_bits 32); without address
    # randomisation its layout always fits. The build runs the test programs too (to list
    # their tests), so both go through it. Where the personality call is refused, run as is.
    if setarch "$(uname -m)" -R true 2>/dev/null; then run=(setarch "$(uname -m)" -R); fi
    ;;
  *)
    echo "usage: scripts/test.sh [--sanitize | --tsan]" >&2
    exit 2
    ;;
esac
# A CI run also fails on compiler warnings.
if [[ ${CI:-} == true ]]; then args+=(-DCOLSIFT_WERROR=ON); fi
"${run[@]}" "$root/scripts/build.sh" "$dir" -DCOLSIFT_TESTS=ON "${args[@]}"
cd "$dir"
"${run[@]}" ctest --output-on-failure -j "$(nproc)" "${select[@]}"
