#!/usr/bin/env bash
# Benchmark of many small reports converted in one run against a shell loop of one run each:
# COUNT generated ledgers (1,000 by default) of about KB kilobytes (20 by default), converted
#   - by one run: colsift --params=LEDGER.PAR --output-dir=out FILE...
#   - by a loop:  for f in *.txt; do colsift --params=LEDGER.PAR --input=$f --output=...; done
# each in turns, RUNS times (3 by default), into an emptied output directory. Both must write
# the same files. Prints the median seconds of each and the ratio (the loop over the one run).
#
#   bench/many_inputs.sh                    # 1,000 reports of 20 KB, 3 runs
#   COUNT=200 RUNS=1 bench/many_inputs.sh   # a quick look
# Environment: COUNT, KB, RUNS, BUILD_DIR, TMPDIR.
set -euo pipefail
export LC_ALL=C
root=$(cd "$(dirname "$0")/.." && pwd)
count=${COUNT:-1000}
kb=${KB:-20}
runs=${RUNS:-3}
build=${BUILD_DIR:-$root/build-bench}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCOLSIFT_BENCHMARKS=ON >/dev/null
cmake --build "$build" --target colsift generate_report -j4 >/dev/null
colsift=$build/colsift

work=$(mktemp -d "${TMPDIR:-/tmp}/colsift-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir reports
"$build/bench/generate_report" --bytes=$((kb * 1024)) --parameters=LEDGER.PAR reports/r0.txt
for ((i = 1; i < count; i++)); do
  "$build/bench/generate_report" --seed="$i" --bytes=$((kb * 1024)) "reports/r$i.txt"
done
echo "reports: $count of $(($(du -sk reports | cut -f1) / count)) KiB"

seconds() {  # seconds of the command given, to the millisecond
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  echo $(((end - start) / 1000000)) | awk '{ printf "%.3f\n", $1 / 1000 }'
}
one_run() {
  rm -rf one && "$colsift" --quiet --params=LEDGER.PAR --output-dir=one reports/*.txt
}
shell_loop() {
  rm -rf loop && mkdir loop
  for f in reports/*.txt; do
    name=${f##*/}
    "$colsift" --quiet --params=LEDGER.PAR --input="$f" --output="loop/${name%.txt}.csv"
  done
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

one_times=()
loop_times=()
for ((r = 0; r < runs; r++)); do
  one_times+=("$(seconds one_run)")
  loop_times+=("$(seconds shell_loop)")
done
diff -r one loop >/dev/null || { echo "the one run and the loop wrote different files"; exit 1; }
one=$(printf '%s\n' "${one_times[@]}" | median)
loop=$(printf '%s\n' "${loop_times[@]}" | median)
echo "one run:    $one s"
echo "shell loop: $loop s"
awk -v a="$loop" -v b="$one" 'BEGIN { printf "the loop takes %.1fx the one run\n", a / b }'
