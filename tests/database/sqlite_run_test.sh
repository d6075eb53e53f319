#!/usr/bin/env bash
# The program itself writing SQLite tables: one input, many inputs on 1 and 4 jobs giving the
# same rows in input order, a refused row ending the run with 1 and the database as it was.
# Usage: sqlite_run_test.sh <colsift> <source dir>
set -euo pipefail
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source_dir=$2
command -v sqlite3 >/dev/null || { echo "sqlite3 is missing (Debian package: sqlite3)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$source_dir/examples/DIRLIST.PAR" "$source_dir/examples/DIRLIST.TXT" .
for n in 1 2 3 4 5 6 7 8; do
  { printf '  Directory of  D:\\D%s\r\n' "$n"; head -c $((n * 300)) /dev/zero | tr '\0' '\n' |
    awk -v n="$n" '{printf " F%-7d TXT %8d   3-01-90   9:00a \r\n", NR, NR * n}'; } >"day$n.txt"
done
status=0
fail() { echo "$*"; status=1; }

"$program" --quiet --params=DIRLIST.PAR --output=sqlite:one.db || fail "one input failed"
[[ $(sqlite3 one.db 'select name, size, typeof(size) from dirlist order by rowid') == \
   $'FP|165232|integer\nLOADFONT|36233|integer\nFPHRNEW|22925|integer' ]] || fail "one input: rows"

for jobs in 1 4; do
  "$program" --quiet --params=DIRLIST.PAR day*.txt --jobs=$jobs --source-columns \
    --output=sqlite:jobs$jobs.db --table=days || fail "--jobs=$jobs failed"
done
rows=$(sqlite3 jobs1.db 'select * from days order by rowid')
[[ $rows == "$(sqlite3 jobs4.db 'select * from days order by rowid')" ]] || fail "--jobs 1 and 4 differ"
[[ $(sqlite3 jobs4.db 'select count(*) from days') == 10800 ]] ||
  fail "--jobs=4: $(sqlite3 jobs4.db 'select count(*) from days') rows"
[[ $(sqlite3 jobs4.db 'select source_file from days group by source_file order by min(rowid)' |
     tr '\n' ' ') == "day1.txt day2.txt day3.txt day4.txt day5.txt day6.txt day7.txt day8.txt " ]] ||
  fail "rows not in input order"

# A size that is no number, on line 3 of the third input: exit 1, the line named, nothing of
# the run kept when it is one transaction.
cp jobs1.db before.db
printf ' WRONG    EXE    1-2-3   3-03-90   1:00p \r\n' >>day3.txt
rc=0
"$program" --quiet --params=DIRLIST.PAR day1.txt day2.txt day3.txt --single-transaction --source-columns \
  --replace-table --output=sqlite:jobs1.db --table=days 2>err.txt || rc=$?
[[ $rc == 1 ]] || fail "a refused row ended with $rc"
grep -q 'day3.txt line 902: "1-2-3" is not a number (column size)' err.txt || fail "$(cat err.txt)"
[[ $(sqlite3 jobs1.db .dump) == "$(sqlite3 before.db .dump)" ]] || fail "the database changed"

# A signal while the input is still coming (a FIFO that stays open): 128 + 15, the table as
# it was, no transaction left behind.
cp one.db signalled.db
mkfifo feed
{ printf '  Directory of  D:\\SIG\r\n FP       EXE   165232   2-28-90   1:46p \r\n'; exec sleep 20; } >feed 2>/dev/null &
writer=$!
"$program" --quiet --params=DIRLIST.PAR --input=feed --output=sqlite:signalled.db 2>err.txt &
reader=$!
sleep 1
kill -TERM "$reader"
rc=0
timeout 10 tail --pid="$reader" -f /dev/null || fail "the run did not end on SIGTERM"
wait "$reader" || rc=$?
kill "$writer" 2>/dev/null || true
[[ $rc == 143 ]] || fail "a signal ended the run with $rc: $(cat err.txt)"
[[ $(sqlite3 signalled.db .dump) == "$(sqlite3 one.db .dump)" ]] || fail "the signal left rows"
[[ ! -e signalled.db-journal ]] || fail "a journal was left behind"

# A database file that is the input (SQLite would take an empty file for an empty database):
# refused as the input's own failure, the file untouched.
: >empty.txt
rc=0
"$program" --quiet --params=DIRLIST.PAR --input=empty.txt --output=sqlite:empty.txt 2>err.txt || rc=$?
[[ $rc == 1 && ! -s empty.txt ]] || fail "a database over its input: $rc, $(wc -c <empty.txt) bytes"
grep -q 'the database is empty.txt' err.txt || fail "$(cat err.txt)"
rc=0
"$program" --quiet --params=DIRLIST.PAR day1.txt empty.txt --output=sqlite:empty.txt 2>err.txt || rc=$?
[[ $rc == 1 && ! -s empty.txt ]] || fail "a database over one of many inputs: $rc"
exit $status
