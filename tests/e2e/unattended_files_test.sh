#!/usr/bin/env bash
# Unattended runs of the real program leave the user's files in order whatever ends them:
# SIGTERM, SIGHUP and SIGINT during a conversion (an existing output stays as it was, a piped
# output holds only whole lines, a read blocked on a pipe ends), a file-size limit (the whole
# lines written, one line naming the cause), standard input and output aimed at the run's own
# files (refused, nothing touched), and files the user may not read or write (the system's
# reason on the message line; run as an unprivileged user when the tests run as root).
# Usage: unattended_files_test.sh <path of colsift>
set -uo pipefail
set -m  # background jobs of their own: SIGINT reaches them instead of being ignored
export LC_ALL=C
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/colsift_unattended_XXXXXX")
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null; done
  chmod -R u+rwx "$work" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $1"; exit 1; }
cd "$work" || exit 1
cp "$here/../../examples/DIRLIST.PAR" "$here/../../examples/DIRLIST.TXT" .

previous=$'the previous output\r'
csv_line='"DIRECTORY OF  D:\FP","2-28-90","FP","EXE",165232'$'\r'
report_line=$(grep -a ' FP  ' DIRLIST.TXT)
# A report of `count` detail lines under one heading.
make_report() {
  { printf '  Directory of  D:\\FP\r\n'; yes "$report_line" | head -n "$1"; } >"$2"
}
make_report 20000 chunk.txt
tail -n +2 chunk.txt >chunk.lines

no_temporary() {
  local left
  left=$(compgen -G '.OUT.CSV.*')
  [[ -z $left ]] || fail "$1: a temporary was left behind: $left"
}
# Every line of `file` is a whole converted line.
whole_lines_only() {
  local bad
  [[ -s $1 ]] || fail "$2: nothing was written"
  [[ $(tail -c 2 "$1" | od -An -c | tr -d ' ') == '\r\n' ]] || fail "$2: the last line is cut"
  bad=$(grep -cvxF "$csv_line" "$1")
  [[ $bad == 0 ]] || fail "$2: $bad lines are not whole converted lines"
}
# Waits for process `pid` to end, at most `seconds`; its status in $status.
wait_for_end() {
  local pid=$1 seconds=$2 i
  for ((i = 0; i < seconds * 20; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$pid" 2>/dev/null && fail "the program did not stop within $seconds s"
  wait "$pid"
  status=$?
}

# 1. A signal during a conversion into an existing file: the file stays as it was.
for signal in TERM HUP INT; do
  printf '%s\n' "$previous" >OUT.CSV
  rm -f report.fifo; mkfifo report.fifo
  ( cat chunk.txt; while :; do cat chunk.lines; sleep 0.02; done ) >report.fifo &
  feeder=$!; pids+=("$feeder")
  "$program" --params=DIRLIST.PAR --input=report.fifo --output=OUT.CSV 2>err.txt &
  run=$!; pids+=("$run")
  for ((i = 0; i < 200; i++)); do
    temporary=$(compgen -G '.OUT.CSV.*')
    [[ -n $temporary && -s $temporary ]] && break
    sleep 0.05
  done
  [[ -n $temporary && -s $temporary ]] || fail "SIG$signal: the conversion wrote nothing"
  kill "-$signal" "$run"
  wait_for_end "$run" 10
  kill "$feeder" 2>/dev/null; wait "$feeder" 2>/dev/null
  expected=$((128 + $(kill -l "$signal")))
  [[ $status == "$expected" ]] || fail "SIG$signal: status $status, not $expected"
  [[ $(cat OUT.CSV) == "$previous" ]] || fail "SIG$signal: the output was changed"
  no_temporary "SIG$signal"
  [[ ! -s err.txt ]] || fail "SIG$signal: a message: $(cat err.txt)"
  echo "ok: SIG$signal during a conversion leaves the output as it was"
done

# 2. A signal while the conversion on 8 threads waits on a reader of standard output that is
#    slow: what reaches the pipe is whole lines only.
make_report 2000000 big.txt
rm -f first.part rest.part
# The reader takes a first block, so the conversion is known to be under way, then stalls.
rm -f program.pid
{ bash -c 'echo $$ >program.pid; exec "$0" "$@"' "$program" --params=DIRLIST.PAR \
    --input=big.txt --output=- --threads=8 2>err.txt;
  echo $? >status.txt; } |
  { dd bs=64k count=1 of=first.part 2>/dev/null; sleep 1; cat >rest.part; } &
pipeline=$!; pids+=("$pipeline")
for ((i = 0; i < 200; i++)); do
  [[ -s first.part ]] && break
  sleep 0.05
done
[[ -s first.part ]] || fail "piped: the conversion wrote nothing"
[[ -s program.pid ]] || fail "no program to signal"
kill -TERM "$(cat program.pid)"
wait "$pipeline"
cat first.part rest.part >piped.csv
[[ $(cat status.txt) == 143 ]] || fail "piped: status $(cat status.txt), not 143"
whole_lines_only piped.csv "piped"
[[ $(wc -l <piped.csv) -lt 2000000 ]] || fail "piped: the conversion was not stopped"
echo "ok: SIGTERM on 8 threads leaves whole lines on standard output ($(wc -l <piped.csv) lines)"

# 3. A read from standard input that waits for a producer ends for a signal.
printf '%s\n' "$previous" >OUT.CSV
rm -f report.fifo; mkfifo report.fifo
( cat chunk.txt; exec sleep 60 ) >report.fifo &
producer=$!; pids+=("$producer")
"$program" --params=DIRLIST.PAR --input=- --output=OUT.CSV <report.fifo &
run=$!; pids+=("$run")
sleep 0.5
kill -TERM "$run"
wait_for_end "$run" 5
kill "$producer" 2>/dev/null; wait "$producer" 2>/dev/null
[[ $status == 143 ]] || fail "blocked read: status $status, not 143"
[[ $(cat OUT.CSV) == "$previous" ]] || fail "blocked read: the output was changed"
no_temporary "blocked read"
echo "ok: SIGTERM ends a read blocked on a pipe"

# 4. A file-size limit: the whole lines that fitted, and the cause on one line.
printf '%s\n' "$previous" >OUT.CSV
make_report 20000 limited.txt
(ulimit -f 64; "$program" --params=DIRLIST.PAR --input=limited.txt --output=OUT.CSV 2>err.txt)
status=$?
[[ $status == 1 ]] || fail "file-size limit: status $status, not 1"
[[ $(cat err.txt) == "colsift: error 61 at step 700 (File too large)" ]] ||
  fail "file-size limit: message $(cat err.txt)"
whole_lines_only OUT.CSV "file-size limit"
(($(stat -c %s OUT.CSV) <= 64 * 1024)) || fail "file-size limit: the output is too long"
no_temporary "file-size limit"
echo "ok: a file-size limit keeps the whole lines and says why"

# 5. Standard input and output aimed at the run's own files are refused; nothing is touched.
report=$(od -c DIRLIST.TXT); parameters=$(od -c DIRLIST.PAR)
refused() {
  local what=$1 expected_message=$2; shift 2
  [[ $status == 1 ]] || fail "$what: status $status, not 1"
  [[ $(cat err.txt) == "$expected_message" ]] || fail "$what: message $(cat err.txt)"
  [[ $(od -c DIRLIST.TXT) == "$report" && $(od -c DIRLIST.PAR) == "$parameters" ]] ||
    fail "$what: a file of the run was changed"
}
in_use="(the file is already open in this run)"
"$program" --params=DIRLIST.PAR --input=- --output=DIRLIST.TXT <DIRLIST.TXT 2>err.txt
status=$?
refused "input - onto the output" "colsift: illegal out designator: DIRLIST.TXT $in_use"
"$program" --params=DIRLIST.PAR --output=- 1<>DIRLIST.TXT 2>err.txt
status=$?
refused "output - onto the input" "colsift: illegal out designator: - $in_use"
"$program" --params=DIRLIST.PAR --input=- --output=- <DIRLIST.TXT 1<>DIRLIST.TXT 2>err.txt
status=$?
refused "both onto one file" "colsift: illegal out designator: - $in_use"
"$program" --params=DIRLIST.PAR --output=- 1<>DIRLIST.PAR 2>err.txt
status=$?
refused "output - onto the parameter file" \
  "colsift: illegal out designator: - (standard output is the parameter file)"
echo "ok: standard streams aimed at the run's own files are refused"

# 6. Files the user may not read or write, and a directory as input, name the cause.
as_user() {
  if [[ $(id -u) == 0 ]]; then
    setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"
  else
    "$@"
  fi
}
mkdir -p files/ro_dir
cp DIRLIST.TXT files/secret.txt
printf '%s\n' "$previous" >files/ro.csv
printf '%s\n' "$previous" >files/ro_dir/OUT.CSV
chmod 777 "$work" files
chmod 644 DIRLIST.PAR DIRLIST.TXT files/ro_dir/OUT.CSV
chmod 000 files/secret.txt
chmod 444 files/ro.csv
chmod 555 files/ro_dir
while IFS='|' read -r arguments expected_message; do
  # shellcheck disable=SC2086
  as_user "$program" --params=DIRLIST.PAR $arguments 2>err.txt
  status=$?
  [[ $status == 1 ]] || fail "$arguments: status $status, not 1"
  [[ $(cat err.txt) == "$expected_message" ]] || fail "$arguments: message $(cat err.txt)"
done <<'EOF'
--input=files/secret.txt --output=-|colsift: cannot find source: files/secret.txt (Permission denied)
--input=files --output=-|colsift: cannot find source: files (Is a directory)
--output=files/ro.csv|colsift: illegal out designator: files/ro.csv (Permission denied)
--output=files/ro_dir/OUT.CSV|colsift: illegal out designator: files/ro_dir/OUT.CSV (Permission denied)
EOF
[[ $(cat files/ro.csv) == "$previous" && $(cat files/ro_dir/OUT.CSV) == "$previous" ]] ||
  fail "a read-only output was changed"
[[ -z $(compgen -G 'files/ro_dir/.*.csv*') && -z $(compgen -G 'files/.ro.csv.*') ]] ||
  fail "a temporary was left beside a read-only output"
echo "ok: unreadable, unwritable and directory names give the system's reason"
echo "PASS"
