#!/usr/bin/env bash
# The scan and the line builder held to each of two vector levels, side by side on the same
# data: the micro-benchmarks BM_ScanLedgerBlockAtLevel and BM_BuildLedgerLines run in turns,
# ROUNDS times each level, each first in every other round, so that the load of a busy
# machine falls on both alike. Prints for each kernel and level the median and the least of
# the rounds' median CPU times, and the median of the rounds' ratios, each of two runs next to
# each other in time (above 1: the second level is faster).
#
#   bench/compare_levels.sh            # AVX2 (2) against AVX-512 (3), 16 rounds
#   LEVELS="1 2" ROUNDS=5 bench/compare_levels.sh
# Environment: LEVELS (two of 0 baseline, 1 SSSE3, 2 AVX2, 3 AVX-512), ROUNDS, CPU (the core
# each run is held to, default 1), BUILD_DIR. A level the processor lacks runs the widest it has.
set -euo pipefail
export LC_ALL=C
root=$(cd "$(dirname "$0")/.." && pwd)
read -r first second <<<"${LEVELS:-2 3}"
rounds=${ROUNDS:-16}
cpu=${CPU:-1}
build=${BUILD_DIR:-$root/build-bench}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCOLSIFT_BENCHMARKS=ON >/dev/null
cmake --build "$build" --target colsift_convert_benchmark colsift_builder_benchmark -j4 >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/colsift-levels.XXXXXX")
trap 'rm -rf "$work"' EXIT

# One round of a kernel at a level: the median CPU time of 5 repetitions, in ms.
run() {
  local binary=$1 filter=$2
  taskset -c "$cpu" "$build/bench/$binary" --benchmark_filter="$filter" \
    --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_format=csv 2>/dev/null |
    awk -F, '$1 ~ /_median"?$/ {print $4}'
}

kernels=(scan build)
declare -A binary=([scan]=colsift_convert_benchmark [build]=colsift_builder_benchmark)
declare -A filter=([scan]='BM_ScanLedgerBlockAtLevel/level:' [build]='BM_BuildLedgerLines/level:')
for ((r = 1; r <= rounds; r++)); do
  # Each level first in every other round, so that neither gains from its place in a round.
  order=("$first" "$second")
  ((r % 2 == 0)) && order=("$second" "$first")
  for kernel in "${kernels[@]}"; do
    for level in "${order[@]}"; do
      run "${binary[$kernel]}" "${filter[$kernel]}$level\$" >>"$work/$kernel.$level"
    done
  done
done

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
least() { sort -n | head -1; }
printf '%-6s %6s %12s %12s\n' kernel level median_ms least_ms
for kernel in "${kernels[@]}"; do
  for level in "$first" "$second"; do
    printf '%-6s %6s %12.3f %12.3f\n' "$kernel" "$level" \
      "$(median <"$work/$kernel.$level")" "$(least <"$work/$kernel.$level")"
  done
  paste "$work/$kernel.$first" "$work/$kernel.$second" | awk '{print $1 / $2}' |
    median | awk -v k="$kernel" -v first="$first" -v second="$second" \
    '{printf "%-6s level %s runs %.2fx as fast as level %s\n", k, second, $1, first}'
done
