#!/usr/bin/env bash
# Whole-program benchmark: builds in release mode, generates a ledger report in a temporary
# directory, and times colsift on one thread, on all cores and on two cores (taskset), each both
# into a file and to /dev/null (the conversion without the cost of writing a file), the awk
# script convert.awk (mawk) and `wc -l` over the same file, in turns, with dd writing as many
# zero bytes as the output holds into a new file: the floor the kernel sets for writing the
# output at all. Prints the median of RUNS runs as MB/s, the ratios, and the peak RSS of each
# from /usr/bin/time -v; then the memory checks on a larger file and on one line without a line
# end. Before each run the dirty pages of the last one are written back (sync), so that no run
# is throttled by the one before. One thread is also timed replacing an existing output of the
# same size, which flushes the new file to the disk before the rename. A small report
# (SMALL_MB, 20 by default) is timed on one thread and on the parallel count as well, for the
# fixed cost of starting the workers; the speed targets are checked at the end, each a ratio
# within this one run, and so is the speed of the conversion with patterns against plain
# phrases, and of a description with row formats against the same without (micro-benchmarks,
# RUNS times).
#
#   bench/run.sh                      # 1 GB report, 5 runs, memory checks on 2 GB and 1 GB
#   SIZE_MB=64 RUNS=3 MEMORY=0 bench/run.sh   # a quick look
# Environment: SIZE_MB, SMALL_MB, RUNS, THREADS (parallel count, default: 8, or all cores when
# fewer), MEMORY (0 skips the memory checks), BIG_MB, LINE_MB, BUILD_DIR, TMPDIR.
set -euo pipefail
export LC_ALL=C  # a decimal point in the shell's clock and awk's numbers
root=$(cd "$(dirname "$0")/.." && pwd)
size_mb=${SIZE_MB:-1024}
small_mb=${SMALL_MB:-20}
runs=${RUNS:-5}
cores=$(nproc)
threads=${THREADS:-$((cores < 8 ? cores : 8))}
memory=${MEMORY:-1}
big_mb=${BIG_MB:-2048}
line_mb=${LINE_MB:-1024}
build=${BUILD_DIR:-$root/build-bench}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCOLSIFT_BENCHMARKS=ON >/dev/null
cmake --build "$build" --target colsift generate_report colsift_convert_benchmark -j4 >/dev/null
colsift=$build/colsift
generate=$build/bench/generate_report

work=$(mktemp -d "${TMPDIR:-/tmp}/colsift-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
report=$work/report.txt
small=$work/small.txt
"$generate" --megabytes="$size_mb" --parameters="$work/ledger.par" "$report"
"$generate" --megabytes="$small_mb" "$small"
bytes=$(stat -c %s "$report")
small_bytes=$(stat -c %s "$small")
cat "$report" "$small" >/dev/null  # into the page cache
# The output's size, for the write floor.
"$colsift" --threads=1 --quiet --params="$work/ledger.par" --input="$report" --output="$work/size.csv"
output_mib=$(( ($(stat -c %s "$work/size.csv") + (1 << 20) - 1) >> 20 ))
mv "$work/size.csv" "$work/single_existing.csv"  # the file each existing-output run replaces

# Runs a command once under /usr/bin/time; prints "seconds rss_kib". The wall time is taken
# by the shell to the microsecond (time's own reading has 10 ms steps, coarse for runs of a
# tenth of a second); time gives the peak RSS.
measure() {
  local log=$work/time.log
  local start=$EPOCHREALTIME
  /usr/bin/time -v -o "$log" "$@" >/dev/null
  local end=$EPOCHREALTIME
  local rss
  rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$log")
  awk -v a="$start" -v b="$end" -v rss="$rss" 'BEGIN {printf "%.4f %d\n", b - a, rss}'
}

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }


names=(single single_existing single_null parallel parallel_null two_cores two_cores_null
       small_single_null small_parallel_null write_floor awk wc cat)
declare -A times rss
for name in "${names[@]}"; do times[$name]=""; rss[$name]=0; done
for ((r = 1; r <= runs; r++)); do
  for name in "${names[@]}"; do
    # Each run writes a new file: emptying the last run's output (freeing its pages, and the
    # file system's flush at close of a file cut to zero) is no part of a conversion. Only the
    # existing-output run replaces the file its last run left.
    [[ $name == single_existing ]] || rm -f "$work/$name.csv"
    sync
    case $name in
      single) read -r t m < <(measure "$colsift" --threads=1 --quiet --params="$work/ledger.par" --input="$report" --output="$work/single.csv") ;;
      single_existing) read -r t m < <(measure "$colsift" --threads=1 --quiet --params="$work/ledger.par" --input="$report" --output="$work/single_existing.csv") ;;
      single_null) read -r t m < <(measure "$colsift" --threads=1 --quiet --params="$work/ledger.par" --input="$report" --output=/dev/null) ;;
      parallel) read -r t m < <(measure "$colsift" --threads="$threads" --quiet --params="$work/ledger.par" --input="$report" --output="$work/parallel.csv") ;;
      parallel_null) read -r t m < <(measure "$colsift" --threads="$threads" --quiet --params="$work/ledger.par" --input="$report" --output=/dev/null) ;;
      # The thread count the program picks itself, on a machine of two cores.
      two_cores) read -r t m < <(measure taskset -c 0,1 "$colsift" --quiet --params="$work/ledger.par" --input="$report" --output="$work/two_cores.csv") ;;
      two_cores_null) read -r t m < <(measure taskset -c 0,1 "$colsift" --quiet --params="$work/ledger.par" --input="$report" --output=/dev/null) ;;
      small_single_null) read -r t m < <(measure "$colsift" --threads=1 --quiet --params="$work/ledger.par" --input="$small" --output=/dev/null) ;;
      small_parallel_null) read -r t m < <(measure "$colsift" --threads="$threads" --quiet --params="$work/ledger.par" --input="$small" --output=/dev/null) ;;
      write_floor) read -r t m < <(measure dd if=/dev/zero of="$work/write_floor.csv" bs=1M count="$output_mib" status=none) ;;
      awk) read -r t m < <(measure sh -c 'mawk -f "$1" "$2" > "$3"' sh "$root/bench/convert.awk" "$report" "$work/awk.csv") ;;
      wc) read -r t m < <(measure wc -l "$report") ;;
      cat) read -r t m < <(measure sh -c 'cat "$1" >/dev/null' sh "$report") ;;
    esac
    times[$name]+="$t"$'\n'
    (( m > rss[$name] )) && rss[$name]=$m
  done
done
cmp -s "$work/single.csv" "$work/single_existing.csv" || { echo "replacing output differs" >&2; exit 1; }
cmp -s "$work/single.csv" "$work/parallel.csv" || { echo "parallel output differs" >&2; exit 1; }
cmp -s "$work/single.csv" "$work/two_cores.csv" || { echo "two-core output differs" >&2; exit 1; }
rm -f "$work"/*.csv

declare -A med
for name in "${names[@]}"; do med[$name]=$(printf '%s' "${times[$name]}" | median); done
mbps() { awk -v b="${2:-$bytes}" -v s="$1" 'BEGIN {printf "%.0f", b / 1e6 / s}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", b / a}'; }

echo
echo "Report: $((bytes / 1000000)) MB, output $output_mib MiB, $cores cores, median of $runs runs, parallel with $threads threads"
printf '| %-28s | %8s | %8s | %12s |\n' "Run" "seconds" "MB/s" "peak RSS MiB"
printf '|%s|%s|%s|%s|\n' "------------------------------" "----------" "----------" "--------------"
for name in "${names[@]}"; do
  case $name in
    single) label="colsift, 1 thread" ;;
    single_existing) label="1 thread, over a file" ;;
    single_null) label="1 thread, /dev/null" ;;
    parallel) label="colsift, $threads threads" ;;
    parallel_null) label="$threads threads, /dev/null" ;;
    two_cores) label="colsift, 2 cores" ;;
    two_cores_null) label="2 cores, /dev/null" ;;
    small_single_null) label="${small_mb} MB, 1 thread, /dev/null" ;;
    small_parallel_null) label="${small_mb} MB, $threads threads, /dev/null" ;;
    write_floor) label="dd, output's size" ;;
    awk) label="mawk convert.awk" ;;
    wc) label="wc -l" ;;
    cat) label="cat > /dev/null" ;;
  esac
  size=$bytes
  [[ $name == small_* ]] && size=$small_bytes
  printf '| %-28s | %8.4f | %8s | %12.1f |\n' "$label" "${med[$name]}" "$(mbps "${med[$name]}" "$size")" \
    "$(awk -v k="${rss[$name]}" 'BEGIN {print k / 1024}')"
done
echo
echo "single / wc -l:       $(ratio "${med[single]}" "${med[wc]}")"
echo "over a file / new:    $(ratio "${med[single]}" "${med[single_existing]}")"
echo "single / awk:         $(ratio "${med[single]}" "${med[awk]}")"
echo "parallel / single:    $(ratio "${med[parallel]}" "${med[single]}")"
echo "parallel / wc -l:     $(ratio "${med[parallel]}" "${med[wc]}")"
echo "2 cores / single:     $(ratio "${med[two_cores]}" "${med[single]}")"
echo "parallel / dd floor:  $(ratio "${med[parallel]}" "${med[write_floor]}")"
echo "To /dev/null:"
echo "  single / wc -l:     $(ratio "${med[single_null]}" "${med[wc]}")"
echo "  parallel / single:  $(ratio "${med[parallel_null]}" "${med[single_null]}")"
echo "  parallel / wc -l:   $(ratio "${med[parallel_null]}" "${med[wc]}")"
echo "  2 cores / single:   $(ratio "${med[two_cores_null]}" "${med[single_null]}")"

# The whole process on the shipped example against cat of it: the fixed cost of a run (loading
# libraries, tables, set-up), as the median of RUNS rounds of 200 runs each, in turns. It runs a
# copy of the program, written from start to end as an installation writes it: the linker's
# own output sits in the page cache in small pieces from its scattered writes, and mapping
# those at each start cost about 0.3 ms a run here, more than the program's own start-up.
installed=$work/colsift
cp "$colsift" "$installed"
loop_ms() {
  local start=$EPOCHREALTIME
  for ((i = 0; i < 200; i++)); do "$@" >/dev/null; done
  awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN {printf "%.4f\n", (b - a) * 5}'
}
tiny_colsift="" tiny_cat=""
for ((r = 1; r <= runs; r++)); do
  tiny_cat+="$(loop_ms cat "$root/examples/DIRLIST.TXT")"$'\n'
  tiny_colsift+="$(loop_ms "$installed" --quiet --params="$root/examples/DIRLIST.PAR" \
    --input="$root/examples/DIRLIST.TXT" --output=/dev/null)"$'\n'
done
tiny_cat=$(printf '%s' "$tiny_cat" | median)
tiny_colsift=$(printf '%s' "$tiny_colsift" | median)
echo "Shipped example, whole process: colsift $tiny_colsift ms, cat $tiny_cat ms"

# The speed targets, each a ratio of two runs above: "met" or "NOT met".
target() {  # label, value, comparison (>= or <=), bound
  awk -v l="$1" -v v="$2" -v op="$3" -v b="$4" 'BEGIN {
    ok = (op == ">=") ? (v >= b) : (v <= b)
    printf "  %-44s %7.2f (%s %s) %s\n", l, v, op, b, ok ? "met" : "NOT met" }'
}
mib() { awk -v k="$1" 'BEGIN {printf "%.1f", k / 1024}'; }
echo "Targets:"
target "1 thread to /dev/null, times wc -l" "$(ratio "${med[single_null]}" "${med[wc]}")" ">=" 0.33
target "$threads threads to /dev/null, times wc -l" "$(ratio "${med[parallel_null]}" "${med[wc]}")" ">=" 1.8
target "${small_mb} MB: $threads threads, times 1 thread" \
  "$(ratio "${med[small_parallel_null]}" "${med[small_single_null]}")" ">=" 2.5
target "1 thread: into a file, times its /dev/null" "$(ratio "${med[single_null]}" "${med[single]}")" "<=" 1.1
target "$threads threads to /dev/null, times cat's time" "$(ratio "${med[cat]}" "${med[parallel_null]}")" "<=" 0.9
target "shipped example, times cat's time" "$(ratio "$tiny_cat" "$tiny_colsift")" "<=" 1.5
target "peak MiB, 1 thread" "$(mib "${rss[single]}")" "<=" 16
target "peak MiB, $threads threads" "$(mib "${rss[parallel]}")" "<=" $((16 + 8 * threads))

if [[ $memory != 0 ]]; then
  rm -f "$report"
  echo
  echo "Memory (peak RSS):"
  "$generate" --megabytes="$big_mb" "$report"
  read -r t m < <(measure "$colsift" --threads=1 --quiet --params="$work/ledger.par" --input="$report" --output=/dev/null)
  echo "  ${big_mb} MB report, 1 thread:        $(awk -v k="$m" 'BEGIN {printf "%.1f", k / 1024}') MiB ($t s)"
  read -r t m < <(measure "$colsift" --threads="$threads" --quiet --params="$work/ledger.par" --input="$report" --output=/dev/null)
  echo "  ${big_mb} MB report, $threads threads:      $(awk -v k="$m" 'BEGIN {printf "%.1f", k / 1024}') MiB ($t s)"
  rm -f "$report"
  "$generate" --megabytes="$line_mb" --one-line "$report"
  read -r t m < <(measure "$colsift" --threads=1 --quiet --params="$work/ledger.par" --input="$report" --output=/dev/null)
  echo "  ${line_mb} MB single line, 1 thread:   $(awk -v k="$m" 'BEGIN {printf "%.1f", k / 1024}') MiB ($t s)"
  read -r t m < <(measure "$colsift" --threads="$threads" --quiet --params="$work/ledger.par" --input="$report" --output=/dev/null)
  echo "  ${line_mb} MB single line, $threads threads: $(awk -v k="$m" 'BEGIN {printf "%.1f", k / 1024}') MiB ($t s)"
fi

# Patterns: the whole conversion of the ledger in memory with ten exclusion phrases, as plain
# texts, with the patterns option on, and with four of the texts written as real patterns.
phrases_csv=$("$build/bench/colsift_convert_benchmark" --benchmark_filter='^BM_ConvertLedgerPhrases/' \
  --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null)
phrases_ms() {
  printf '%s\n' "$phrases_csv" | awk -F, -v n="\"BM_ConvertLedgerPhrases/$1_median\"" '$1 == n {print $3}'
}
echo
echo "Patterns, ten phrases (median ms: plain $(phrases_ms plain), patterns on $(phrases_ms patterns_on), real patterns $(phrases_ms real_patterns)):"
target "patterns on, plain texts, times plain" "$(ratio "$(phrases_ms patterns_on)" "$(phrases_ms plain)")" ">=" 0.5
printf '  %-44s %7.2f\n' "real patterns, times plain" "$(ratio "$(phrases_ms real_patterns)" "$(phrases_ms plain)")"

# Row formats: the ledger in memory with a date, a decimal-comma amount and a delimited cut,
# against the same description without formats.
formats_csv=$("$build/bench/colsift_convert_benchmark" --benchmark_filter='^BM_ConvertLedgerFormats/(none|dates_comma_delimited)$' \
  --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null)
formats_ms() {
  printf '%s\n' "$formats_csv" | awk -F, -v n="\"BM_ConvertLedgerFormats/$1_median\"" '$1 == n {print $3}'
}
echo
echo "Row formats: a date, a decimal comma and a delimited cut (median ms: none $(formats_ms none), formats $(formats_ms dates_comma_delimited)):"
printf '  %-44s %7.2f\n' "with formats, times without" "$(ratio "$(formats_ms none)" "$(formats_ms dates_comma_delimited)")"

echo
echo "Micro-benchmarks:"
"$build/bench/colsift_convert_benchmark" --benchmark_min_time=0.2 2>/dev/null | grep -E "^BM_" || true
