#!/usr/bin/env bash
# Runs the README's database recipes exactly as written: each indented block that follows a
# line "<!-- recipe NAME -->" runs in a directory holding the worked example and its converted
# DIRLIST.CSV, and its standard output must equal the block after "<!-- recipe NAME output -->"
# when there is one. `sqlite` runs the recipes whose names start with sqlite against the
# sqlite3 shell; `postgres` starts a PostgreSQL server of its own on a Unix socket in a scratch
# directory and runs those that start with postgres.
# Usage: readme_recipe_test.sh sqlite|postgres <colsift> <source dir>
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/../support/postgres_server.sh"
database=$1
program=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
source_dir=$3
readme=$source_dir/README.md

work=$(mktemp -d)
cleanup() {
  if [[ -n ${stop_server:-} ]]; then $stop_server >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/bin" "$work/run"
ln -s "$program" "$work/bin/colsift"
export PATH=$work/bin:$PATH
cp "$source_dir/examples/DIRLIST.TXT" "$source_dir/examples/DIRLIST.PAR" "$work/run/"
(cd "$work/run" && colsift /P=DIRLIST.PAR)

# The indented block after the marker line $1, its four leading blanks removed.
block() {
  awk -v marker="<!-- recipe $1 -->" '
    $0 == marker {inside = 1; next}
    inside && /^    / {print substr($0, 5); seen = 1; next}
    inside && /^$/ && !seen {next}
    inside {exit}' "$readme"
}

case $database in
  sqlite)
    command -v sqlite3 >/dev/null || { echo "sqlite3 is missing (Debian package: sqlite3)"; exit 1; }
    ;;
  postgres)
    start_postgres_server "$work" "-c fsync=off" --auth=trust || exit 1
    export PGHOST=$server PGUSER=postgres PGDATABASE=postgres
    ;;
  *)
    echo "unknown database $database"
    exit 2
    ;;
esac

names=$(sed -n "s/^<!-- recipe \($database[a-z-]*\) -->$/\1/p" "$readme")
[[ -n $names ]] || { echo "the README has no $database recipe"; exit 1; }
status=0
for name in $names; do
  commands=$(block "$name")
  [[ -n $commands ]] || { echo "recipe $name: no commands"; status=1; continue; }
  if ! output=$(cd "$work/run" && bash -euo pipefail -c "$commands" 2>"$work/stderr"); then
    echo "recipe $name failed:"
    cat "$work/stderr"
    status=1
    continue
  fi
  if grep -qx "<!-- recipe $name output -->" "$readme" && [[ $output != "$(block "$name output")" ]]; then
    echo "recipe $name: the output differs from the README's (< README, > got):"
    diff <(block "$name output") <(echo "$output") || true
    status=1
  fi
done
exit $status
