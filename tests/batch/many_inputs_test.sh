#!/usr/bin/env bash
# Many reports in one run of the real program: output names from a directory and templates,
# two inputs with one output refused before anything runs, an output that is an input failing
# on its own, --jobs 1 and 4 giving the same files, --keep-going past a failure in the middle,
# the exit statuses, standard output in input order, source columns, the check as JSON, a
# signal that stops the run, and the GNU parallel recipe with local jobs.
# Usage: many_inputs_test.sh <path of colsift>
set -uo pipefail
export LC_ALL=C
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/colsift_many_XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $1"; exit 1; }
cd "$work" || exit 1
cp "$here/../../examples/DIRLIST.PAR" "$here/../../examples/DIRLIST.TXT" .
run() { "$program" --params=DIRLIST.PAR "$@"; }

mkdir reports
for i in 1 2 3 4 5 6; do
  # Each report differs, so that a row in the wrong file shows.
  sed "s/LOADFONT/LOADF$i/" DIRLIST.TXT > "reports/day$i.txt"
done

# --output-dir: made when missing, NAME.csv for each input; the same bytes as single runs.
run --output-dir=out/csv reports/day*.txt 2>err || fail "output-dir run: $(cat err)"
for i in 1 2 3 4 5 6; do
  run --input="reports/day$i.txt" --output="single$i.csv" || fail "single run $i"
  cmp -s "out/csv/day$i.csv" "single$i.csv" || fail "day$i.csv differs from its single run"
done

# Templates: {name} {base} {ext} {dir} {n}; an unknown placeholder is a usage error.
run --output='{dir}/{n}-{name}.{ext}.csv' reports/day1.txt reports/day2.txt || fail "template run"
[[ -f reports/1-day1.txt.csv && -f reports/2-day2.txt.csv ]] || fail "template names"
run --output='{stem}.csv' reports/day1.txt 2>err; [[ $? == 2 ]] || fail "unknown placeholder not a usage error"

# Two inputs, one output: refused before anything runs.
rm -rf clash; mkdir clash
run --output=clash/all.csv reports/day1.txt reports/day2.txt 2>err; status=$?
[[ $status == 2 ]] || fail "collision gave $status"
grep -q "would both write" err || fail "collision message: $(cat err)"
[[ -z $(ls clash) ]] || fail "collision wrote something"

# An output that is an input fails on its own (55); the other inputs convert: status 1.
cp reports/day1.txt self.csv
printf 'old\r\n' > keep.csv
cp keep.csv keep.before
run --output-dir=. --keep-going self.csv reports/day2.txt 2>err; status=$?
[[ $status == 1 ]] || fail "output-is-input run gave $status"
cmp -s self.csv reports/day1.txt || fail "the input that was an output was touched"
[[ -f day2.csv ]] || fail "the other input was not converted"

# --jobs 1 and 4 give the same files.
run --output-dir=j1 --jobs=1 reports/day*.txt || fail "jobs 1"
run --output-dir=j4 --jobs=4 reports/day*.txt || fail "jobs 4"
diff -r j1 j4 >/dev/null || fail "jobs 1 and 4 differ"

# A failing file in the middle: without --keep-going no new file starts after it (one job),
# with it the rest convert; an existing output of the failed input is left as it was.
rm -rf kg; mkdir kg; printf 'old\r\n' > kg/missing.csv
run --output-dir=kg --jobs=1 reports/day1.txt missing.txt reports/day3.txt 2>err; status=$?
[[ $status == 1 ]] || fail "stop after failure gave $status"
[[ -f kg/day1.csv && ! -f kg/day3.csv ]] || fail "without --keep-going: $(ls kg)"
[[ $(cat kg/missing.csv) == $'old\r' ]] || fail "failed input's output changed"
run --output-dir=kg --jobs=1 --keep-going reports/day1.txt missing.txt reports/day3.txt 2>err
[[ $? == 1 && -f kg/day3.csv ]] || fail "--keep-going did not convert the rest"
[[ $(grep -c . err) == 1 ]] || fail "one line a failure on standard error: $(cat err)"

# Standard output: rows in input order whatever --jobs, the header once.
run --output=- --jobs=1 --header reports/day*.txt > s1.csv || fail "stdout jobs 1"
run --output=- --jobs=4 --header reports/day*.txt > s4.csv || fail "stdout jobs 4"
cmp -s s1.csv s4.csv || fail "stdout differs between jobs"
[[ $(grep -c '"DIRECTORY OF","DATE"' s1.csv) == 1 ]] || fail "header not once"
cat single1.csv single2.csv single3.csv single4.csv single5.csv single6.csv > ordered.csv
diff <(tail -n +2 s1.csv) ordered.csv >/dev/null || fail "stdout not in input order"

# Source columns: the input as given and the report line number first.
run --output=- --source-columns --header reports/day2.txt reports/day1.txt > src.csv || fail "source columns"
head -1 src.csv | grep -q '^"SOURCE FILE","SOURCE LINE","DIRECTORY OF"' || fail "source header: $(head -1 src.csv)"
line=$(grep -an 'LOADF2' reports/day2.txt | cut -d: -f1)
grep -q "^\"reports/day2.txt\",$line,.*LOADF2" src.csv || fail "source line of LOADF2 is not $line"

# The summary's fields are read back with the JSON library in run_summary_test.cpp; here the
# check's objects come on standard output.
run --check --summary=- reports/day1.txt | head -1 | grep -q '"status":"ok"' || fail "check as JSON"

# A signal stops the run: the outputs converted stay, the summary says which, 128+15.
mkfifo stall.txt
"$program" --params=DIRLIST.PAR --output-dir=sig --jobs=1 --summary=sig.jsonl \
  reports/day1.txt stall.txt reports/day2.txt &
pid=$!
for _ in $(seq 50); do [[ -f sig/day1.csv ]] && break; sleep 0.1; done
sleep 0.3  # into the wait on the FIFO that has no writer
kill -TERM $pid
wait $pid; status=$?
[[ $status == 143 ]] || fail "signal run gave $status"
[[ -f sig/day1.csv && ! -f sig/day2.csv ]] || fail "signal outputs: $(ls sig)"
grep -q '"input":"reports/day1.txt".*"status":"ok"' sig.jsonl || fail "summary after signal"
grep -q '"signal":15' sig.jsonl || fail "totals name the signal"

# GNU parallel: one description, one report a job, each job's summary line collected.
if command -v parallel >/dev/null; then
  ls reports/day*.txt | parallel --will-cite --jobs 3 --joblog jobs.log \
    "$program" --params=DIRLIST.PAR --output-dir=par --summary=- {} > par.jsonl || fail "parallel run"
  [[ $(grep -c '"status":"ok"' par.jsonl) == 6 ]] || fail "parallel summaries: $(cat par.jsonl)"
  [[ $(awk 'NR > 1 && $7 == 0' jobs.log | wc -l) == 6 ]] || fail "joblog exit values"
  diff -r j1 par >/dev/null || fail "parallel outputs differ"
else
  echo "SKIP: GNU parallel is not installed; its recipe was not run"
fi
echo "PASS"
