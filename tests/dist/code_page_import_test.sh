#!/usr/bin/env bash
# Reports in CP437, Windows-1252, UTF-8 and UTF-16LE converted with --rfc4180 --header and
# imported into PostgreSQL (a server of its own on a Unix socket in a scratch directory) and
# into SQLite; every value must come back as the text the report was written from. The
# reports are made from that UTF-8 text by iconv, not by the program.
# Usage: code_page_import_test.sh <colsift>
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/../support/postgres_server.sh"
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
export LC_ALL=C.UTF-8

work=$(mktemp -d)
cleanup() {
  if [[ -n ${stop_server:-} ]]; then $stop_server >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

# `text` padded with blanks to `width` columns; `extra` is how many more columns than
# characters it takes (a wide character one more, a combining mark one less).
pad() { printf '%s%*s' "$1" $(($2 - ${#1} - ${3:-0})) ''; }
# A table row: the name in columns 2-21, the city in 23-37, the amount in 39-48.
row() {
  printf '%s%s%s%s%s%s%s\r\n' "$bar" "$(pad " $1" 20 "${4:-0}")" "$bar" "$(pad " $2" 15 "${5:-0}")" \
    "$bar" "$(pad " $3" 10)" "$bar"
}
rule() { printf '%s\r\n' "$1$(printf "%.0s$2" {1..20})$3$(printf "%.0s$2" {1..15})$3$(printf "%.0s$2" {1..10})$4"; }

# Name, city and amount of each row, as the database must give them back.
common_rows=$'Müller, Zoë\tKöln\t1234.50\nJosé "Pepe" Núñez\tMálaga\t99.90\nÆgir Åsen\tÅrhus\t7'
boxed_report() {  # the rows in a box-drawn table, as sqlite3 -box draws one
  bar='│'
  rule '┌' '─' '┬' '┐'
  row Name City Amount
  rule '├' '─' '┼' '┤'
  while IFS=$'\t' read -r name city amount; do row "$name" "$city" "$amount"; done <<<"$common_rows"
  if [[ $1 == unicode ]]; then
    row 'Đorđević' 'Niš' 15
    row '東京商事' '東京' 5000 4 2
    row $'Zoe\u0308' 'Genève' 3 -1
  fi
  rule '└' '─' '┴' '┘'
}
unicode_rows=$common_rows$'\nĐorđević\tNiš\t15\n東京商事\t東京\t5000\n'$'Zoe\u0308\tGenève\t3'

boxed_report cp437 | iconv -f UTF-8 -t CP437 >cp437.txt
boxed_report unicode >utf8.txt
{ printf '\xff\xfe'; boxed_report unicode | iconv -f UTF-8 -t UTF-16LE; } >utf16.txt
bar='|'
{
  row Name City Amount
  while IFS=$'\t' read -r name city amount; do row "$name" "$city" "$amount"; done <<<"$common_rows"
  row 'Café € Bar' 'Paris' 12.00
} | iconv -f UTF-8 -t CP1252 >cp1252.txt
cp1252_rows=$common_rows$'\nCafé € Bar\tParis\t12.00'

# The parameter file: three fields, the table's heading excluded, code page letter $1.
put() { printf "$2" | dd of=REPORT.PAR bs=1 seek="$1" conv=notrunc status=none; }
make_parameters() {
  printf '%1600s' '' >REPORT.PAR
  head -c 240 /dev/zero | dd of=REPORT.PAR bs=1 conv=notrunc status=none
  put 120 '\x02\x00\x14\x00\x01\x00'  # Name: 2, 20, C
  put 126 '\x17\x00\x0f\x00\x01\x00'  # City: 23, 15, C
  put 132 '\x27\x00\x0a\x00\x02\x00'  # Amount: 39, 10, N
  put 240 'Amount'
  put 1064 'Name'
  put 1086 'City'
  put 1108 'Amount'
  put 1504 'REPORT.TXT'
  put 1544 'REPORT.CSV'
  put 1590 "$1"
}

command -v sqlite3 >/dev/null || { echo "sqlite3 is missing (Debian package: sqlite3)"; exit 1; }
start_postgres_server "$work" "-c fsync=off" --auth=trust || exit 1
export PGHOST=$server PGUSER=postgres PGDATABASE=postgres

status=0
check() {  # check NAME REPORT LETTER EXPECTED [OPTION...]
  local name=$1 report=$2 letter=$3 expected=$4
  shift 4
  make_parameters "$letter"
  rm -f out.csv db.sqlite
  if ! "$program" --params=REPORT.PAR --input="$report" --output=out.csv --rfc4180 --header \
       "$@" 2>err.txt; then
    echo "$name: the conversion failed: $(cat err.txt)"
    status=1
    return
  fi
  local got
  got=$(psql -X -q -v ON_ERROR_STOP=1 -At -F $'\t' 2>&1 <<SQL
set client_min_messages = warning;
drop table if exists cust;
create table cust (name text, city text, amount text);
\copy cust from 'out.csv' with (format csv, header true, encoding 'UTF8')
select name, city, amount from cust;
SQL
  ) || true
  if [[ $got != "$expected" ]]; then
    echo "$name: PostgreSQL gives (< expected, > got):"
    diff <(echo "$expected") <(echo "$got") || true
    status=1
  fi
  got=$(sqlite3 db.sqlite ".import --csv out.csv cust" 2>&1 &&
        sqlite3 -separator $'\t' db.sqlite "select Name, City, Amount from cust" 2>&1) || true
  if [[ $got != "$expected" ]]; then
    echo "$name: SQLite gives (< expected, > got):"
    diff <(echo "$expected") <(echo "$got") || true
    status=1
  fi
}

check cp437 cp437.txt ' ' "$common_rows" --encoding=cp437
check cp1252 cp1252.txt ' ' "$cp1252_rows" --encoding=cp1252
check utf-8 utf8.txt ' ' "$unicode_rows" --encoding=utf-8
check utf-16le utf16.txt 'U' "$unicode_rows"
# The letter in the file, and --encoding over it.
check cp437-letter cp437.txt 'D' "$common_rows"
check cp437-over-letter cp437.txt 'W' "$common_rows" --encoding=cp437
exit $status
