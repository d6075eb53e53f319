#!/usr/bin/env bash
# Conversions straight into PostgreSQL, against a server of its own on a Unix socket in a
# scratch directory that asks for a password: the typed table created, rows and NULLs as the
# report holds them, many inputs with source columns, a refused row named by its file and line
# with nothing committed, a table with other columns refused, and the password never shown.
# Usage: postgresql_output_test.sh <colsift> <source dir>
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/../support/postgres_server.sh"
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source_dir=$2
export LC_ALL=C.UTF-8

work=$(mktemp -d)
cleanup() {
  if [[ -n ${stop_server:-} ]]; then $stop_server >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

password=Sekret-4711
printf '%s\n' "$password" >"$work/pw"
start_postgres_server "$work" "-c fsync=off" --auth=scram-sha-256 --pwfile="$work/pw" || exit 1
rm -f "$work/pw"
conninfo="host=$server user=postgres dbname=postgres password=$password"
sql() { PGPASSWORD=$password psql -X -q -v ON_ERROR_STOP=1 -At -h "$server" -U postgres -d postgres "$@"; }

cp "$source_dir/examples/DIRLIST.PAR" .
# The worked example, and a day whose second file has no size: NULL with --empty-numbers.
cp "$source_dir/examples/DIRLIST.TXT" day1.txt
{
  printf '  Directory of  D:\\DOCS                  \r\n'
  printf ' README   TXT     1200   3-01-90   9:00a \r\n'
  printf ' NOTES    TXT            3-02-90   9:05a \r\n'
} >day2.txt
# Line 3 holds a size the server can't take as a number.
{
  printf '  Directory of  D:\\BAD                   \r\n'
  printf ' GOOD     EXE      100   3-03-90   1:00p \r\n'
  printf ' WRONG    EXE    1-2-3   3-03-90   1:00p \r\n'
} >bad.txt

status=0
fail() { echo "$*"; status=1; }
expect() {  # expect NAME EXPECTED GOT
  if [[ $2 != "$3" ]]; then
    echo "$1 (< expected, > got):"
    diff <(echo "$2") <(echo "$3") || true
    status=1
  fi
}
# Runs colsift, keeping its standard error in err.txt; never shows the password.
run() {
  local rc=0
  "$program" --quiet --params=DIRLIST.PAR "$@" 2>err.txt >out.txt || rc=$?
  if grep -q -- "$password" err.txt out.txt; then fail "the password was printed: $*"; fi
  return $rc
}

# One input: the typed table is created and holds the report's rows.
run --output="postgresql:$conninfo" --input=day1.txt || fail "day1: $(cat err.txt)"
expect "column types" $'directory_of|text\ndate|text\nname|text\nextension|text\nsize|numeric' \
  "$(sql -c "select column_name, data_type from information_schema.columns
             where table_name = 'dirlist' order by ordinal_position")"
expect "rows" $'DIRECTORY OF  D:\\FP|FP|165232\nDIRECTORY OF  D:\\FP|LOADFONT|36233\nDIRECTORY OF  D:\\FP|FPHRNEW|22925' \
  "$(sql -c 'select directory_of, name, size from dirlist order by size desc')"

# Many inputs with source columns into another table, the URI form, an empty size as NULL.
uri="postgresql://postgres:$password@/postgres?host=$server"
run day1.txt day2.txt --source-columns --empty-numbers --table=files --output="$uri" \
  --summary=summary.jsonl || fail "many: $(cat err.txt)"
expect "source columns and NULL" \
  $'day1.txt|8|FP|165232\nday1.txt|9|LOADFONT|36233\nday1.txt|10|FPHRNEW|22925\nday2.txt|2|README|1200\nday2.txt|3|NOTES|NULL' \
  "$(sql -c "select source_file, source_line, name, coalesce(size::text, 'NULL') from files
             order by source_file, source_line")"
expect "source line type" "integer" \
  "$(sql -c "select data_type from information_schema.columns
             where table_name = 'files' and column_name = 'source_line'")"
grep -q -- "$password" summary.jsonl && fail "the summary shows the password"
grep -q '"output":"postgresql:' summary.jsonl || fail "the summary does not name the database: $(cat summary.jsonl)"

# A refused row: the file and line and the server's message, nothing of the run committed.
before=$(sql -c 'select count(*) from dirlist')
if run --output="postgresql:$conninfo" --input=bad.txt; then fail "a refused row gave success"; fi
grep -q 'bad.txt line 3: invalid input syntax for type numeric: "1-2-3"' err.txt ||
  fail "the refused row is not named: $(cat err.txt)"
expect "nothing committed" "$before" "$(sql -c 'select count(*) from dirlist')"
# ... and with many inputs in one transaction the good input before it goes too.
if run day1.txt bad.txt --keep-going --single-transaction --replace-table \
     --output="postgresql:$conninfo"; then fail "a refused row among many gave success"; fi
expect "one transaction: nothing committed" "$before" "$(sql -c 'select count(*) from dirlist')"
# One transaction an input: with --keep-going the good inputs stay.
run day1.txt bad.txt day1.txt --keep-going --output="postgresql:$conninfo" && fail "bad.txt passed"
expect "one an input: the good inputs stay" "$((before + 6))" "$(sql -c 'select count(*) from dirlist')"

# --replace-table empties the table first, in the same transaction.
run --output="postgresql:$conninfo" --input=day1.txt --replace-table || fail "replace: $(cat err.txt)"
expect "replaced" "3" "$(sql -c 'select count(*) from dirlist')"

# A table whose columns differ is refused before anything is written.
sql -c 'create table other (directory_of text, date text, name text, extension text, size text)'
if run --output="postgresql:$conninfo" --input=day1.txt --table=other; then
  fail "a table with other columns was taken"
fi
grep -q 'table other does not take these rows' err.txt || fail "other table: $(cat err.txt)"
expect "other table untouched" "0" "$(sql -c 'select count(*) from other')"

# A wrong password: libpq's message, neither password shown, and the database name without it.
if run --output="postgresql:host=$server user=postgres password=wrong-$password" --input=day1.txt; then
  fail "a wrong password connected"
fi
grep -q 'password authentication failed' err.txt || fail "wrong password: $(cat err.txt)"
grep -q "illegal out designator: postgresql:user=postgres host=$server" err.txt ||
  fail "the database is not named: $(cat err.txt)"
exit $status
