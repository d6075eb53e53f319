#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time, starting from the
# seed corpus in fuzz/corpus/<name>. Fails when any fuzzer reports a finding; the input that
# shows it is kept in <build-dir>/findings/<name>/.
# Usage: scripts/fuzz.sh [seconds per fuzzer, default 60] [fuzzer names...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
names=("$@")
if ((${#names[@]} == 0)); then
  names=(record_loader conversion command_line print_marked page)
fi
dir=${COLSIFT_FUZZ_BUILD_DIR:-$root/build-fuzz}

CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCOLSIFT_FUZZ=ON -DCOLSIFT_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=()
for name in "${names[@]}"; do targets+=("${name}_fuzzer"); done
cmake --build "$dir" --target "${targets[@]}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=()
for name in "${names[@]}"; do
  # The fuzzer grows a scratch copy of the seeds; the repository's corpus stays as committed.
  work=$(mktemp -d)
  findings=$dir/findings/$name
  mkdir -p "$findings"
  echo "== ${name}_fuzzer for ${seconds}s"
  if ! (cd "$work" && "$dir/fuzz/${name}_fuzzer" -max_total_time="$seconds" -timeout=10 \
          -rss_limit_mb=2048 -max_len=8192 -print_final_stats=1 \
          -artifact_prefix="$findings/" "$work" "$root/fuzz/corpus/$name" 2>"$work/log"); then
    tail -n 60 "$work/log"
    failed+=("$name")
  else
    grep -E '^(stat::number_of_executed_units|Done )' "$work/log" || true
  fi
  rm -rf "$work"
done
if ((${#failed[@]})); then
  echo "fuzzers with findings: ${failed[*]} (inputs in $dir/findings)"
  exit 1
fi
echo "all fuzzers ran without findings"
