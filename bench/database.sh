#!/usr/bin/env bash
# Benchmark of conversions straight into a database table against the way without them:
# a generated ledger report (SIZE_MB, 1 GB by default) converted with --signs
#   - into SQLite with --output=sqlite:, against writing the CSV and importing it with the
#     sqlite3 shell's .import into the same typed table (created from --schema=sqlite);
#   - into PostgreSQL with --output=postgresql:, against writing the CSV and loading it with
#     psql's \copy into the same typed table, on a server of its own on a Unix socket;
# each in turns, RUNS times (3 by default), into a fresh database file or an emptied table.
# Prints the median seconds of each and the ratios (the way through a CSV over the direct one).
#
#   bench/database.sh                       # 1 GB, 3 runs
#   SIZE_MB=64 RUNS=1 bench/database.sh     # a quick look
# Environment: SIZE_MB, RUNS, BUILD_DIR, TMPDIR.
set -euo pipefail
export LC_ALL=C
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tests/support/postgres_server.sh"
size_mb=${SIZE_MB:-1024}
runs=${RUNS:-3}
build=${BUILD_DIR:-$root/build-bench}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCOLSIFT_BENCHMARKS=ON >/dev/null
cmake --build "$build" --target colsift generate_report -j4 >/dev/null
colsift=$build/colsift
command -v sqlite3 >/dev/null || { echo "sqlite3 is missing (Debian package: sqlite3)"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/colsift-bench.XXXXXX")
cleanup() {
  if [[ -n ${stop_server:-} ]]; then $stop_server >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
"$build/bench/generate_report" --megabytes="$size_mb" --parameters=LEDGER.PAR ledger.txt
convert=("$colsift" --quiet --params=LEDGER.PAR --input=ledger.txt --signs)
rows=$("${convert[@]}" --output=- | wc -l)
echo "report: $(($(stat -c %s ledger.txt) / 1048576)) MiB, $rows rows"

# The server as a real one is set up: fsync on, so that each way pays for its commit alike.
start_postgres_server "$work" "-c max_wal_size=4GB" --auth=trust || exit 1
export PGHOST=$server PGUSER=postgres PGDATABASE=postgres
schema_sqlite=$("${convert[@]}" --schema=sqlite)
psql -X -q -c "$("${convert[@]}" --schema=postgresql)"

seconds() {  # seconds COMMAND...: the wall time of one run
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }'
}
sqlite_direct() { rm -f direct.db; "${convert[@]}" --output=sqlite:direct.db; }
sqlite_import() {
  rm -f import.db ledger.csv
  "${convert[@]}" --output=ledger.csv
  printf '%s\n.import --csv ledger.csv ledger\n' "$schema_sqlite" | sqlite3 import.db
}
pg_direct() { "${convert[@]}" --replace-table --output=postgresql:; }
pg_copy() {
  rm -f ledger.csv
  "${convert[@]}" --output=ledger.csv
  psql -X -q -v ON_ERROR_STOP=1 -c 'truncate ledger' -c "\\copy ledger from 'ledger.csv' with (format csv)"
}

declare -A times
for ((run = 1; run <= runs; ++run)); do
  for way in sqlite_direct sqlite_import pg_direct pg_copy; do
    sync
    times[$way]+="$(seconds "$way") "
  done
done
[[ $(sqlite3 direct.db 'select count(*) from ledger') == "$rows" ]] || { echo "SQLite: rows lost"; exit 1; }
[[ $(psql -X -At -c 'select count(*) from ledger') == "$rows" ]] || { echo "PostgreSQL: rows lost"; exit 1; }

median() { tr ' ' '\n' <<<"$1" | sed '/^$/d' | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
for way in sqlite_direct sqlite_import pg_direct pg_copy; do
  printf '%-14s %8s s   (%s)\n' "$way" "$(median "${times[$way]}")" "${times[$way]% }"
done
ratio() { awk -v a="$(median "${times[$1]}")" -v b="$(median "${times[$2]}")" 'BEGIN { printf "%.2f", a / b }'; }
echo "SQLite:     CSV and .import / direct = $(ratio sqlite_import sqlite_direct)"
echo "PostgreSQL: CSV and \\copy  / direct = $(ratio pg_copy pg_direct)"
