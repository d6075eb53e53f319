#!/usr/bin/env bash
# SIGTERM ends an unattended run at once wherever it waits, with 143 and the output as it was:
# a write to a pipe whose reader has stalled (on one thread and on eight; the reader then gets
# whole lines only), an open of a FIFO output that has no reader, an open of a FIFO input that
# has no writer, and a read of standard input that never brings anything. Each wait is bounded
# generously (10 s) so that a run that does not stop fails instead of hanging.
# Usage: blocked_waits_test.sh <path of colsift>
set -uo pipefail
set -m  # background jobs of their own
export LC_ALL=C
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/colsift_blocked_XXXXXX")
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $1"; exit 1; }
cd "$work" || exit 1
cp "$here/../../examples/DIRLIST.PAR" "$here/../../examples/DIRLIST.TXT" .

previous=$'the previous output\r'
csv_line='"DIRECTORY OF  D:\FP","2-28-90","FP","EXE",165232'$'\r'
report_line=$(grep -a ' FP  ' DIRLIST.TXT)
{ printf '  Directory of  D:\\FP\r\n'; yes "$report_line" | head -n 200000; } >big.txt

# Waits until `test_command` succeeds, at most `seconds`.
wait_until() {
  local seconds=$1 i
  shift
  for ((i = 0; i < seconds * 20; i++)); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}
# Waits for process `pid` to end, at most 10 s; its status in $status.
wait_for_end() {
  local pid=$1
  wait_until 10 eval "! kill -0 $pid 2>/dev/null" || fail "$2: the program did not stop within 10 s"
  wait "$pid"
  status=$?
}
no_temporary() {
  [[ -z $(compgen -G '.OUT.CSV.*') ]] || fail "$1: a temporary was left behind"
}

# 1. A write to a pipe whose reader read one block and stalled: the run ends while the reader
#    still stalls; once it reads again it gets whole converted lines only.
for threads in 1 8; do
  rm -f program.pid status.txt first.part rest.part go
  { bash -c 'echo $$ >program.pid; exec "$0" "$@"' "$program" --params=DIRLIST.PAR \
      --input=big.txt --output=- --threads=$threads 2>err.txt
    echo $? >status.txt; } |
    { dd bs=64k count=1 of=first.part 2>/dev/null
      while [[ ! -e go ]]; do sleep 0.05; done
      cat >rest.part; } &
  pipeline=$!; pids+=("$pipeline")
  wait_until 10 test -s first.part || fail "pipe, $threads threads: nothing was written"
  sleep 0.5  # the program is now blocked writing
  [[ -e status.txt ]] && fail "pipe, $threads threads: the run ended before the signal"
  kill -TERM "$(cat program.pid)"
  wait_until 10 test -s status.txt ||
    fail "pipe, $threads threads: SIGTERM did not end a write to a stalled reader within 10 s"
  touch go
  wait "$pipeline"
  [[ $(cat status.txt) == 143 ]] || fail "pipe, $threads threads: status $(cat status.txt)"
  [[ ! -s err.txt ]] || fail "pipe, $threads threads: a message: $(cat err.txt)"
  cat first.part rest.part >piped.csv
  [[ $(tail -c 2 piped.csv | od -An -c | tr -d ' ') == '\r\n' ]] ||
    fail "pipe, $threads threads: the last line is cut"
  bad=$(grep -cvxF "$csv_line" piped.csv)
  [[ $bad == 0 ]] || fail "pipe, $threads threads: $bad lines are not whole converted lines"
  echo "ok: SIGTERM ends a write to a stalled pipe on $threads thread(s) ($(wc -l <piped.csv) lines)"
done

# 2. FIFOs with nobody at the other end, and standard input that never brings a byte: each run
#    waits until SIGTERM, which ends it with 143 and leaves the existing output as it was.
rm -f out.fifo in.fifo stdin.fifo
mkfifo out.fifo in.fifo stdin.fifo
while IFS='|' read -r what arguments; do
  printf '%s\n' "$previous" >OUT.CSV
  writer=
  if [[ $arguments == *--input=-* ]]; then
    # A writer that holds the FIFO open and writes nothing.
    sleep 60 >stdin.fifo &
    writer=$!; pids+=("$writer")
    # shellcheck disable=SC2086
    "$program" --params=DIRLIST.PAR $arguments <stdin.fifo 2>err.txt &
  else
    # shellcheck disable=SC2086
    "$program" --params=DIRLIST.PAR $arguments 2>err.txt &
  fi
  run=$!; pids+=("$run")
  sleep 0.5
  kill -0 "$run" 2>/dev/null || fail "$what: the run did not wait"
  kill -TERM "$run"
  wait_for_end "$run" "$what"
  [[ -n $writer ]] && { kill "$writer"; wait "$writer" 2>/dev/null; }
  [[ $status == 143 ]] || fail "$what: status $status, not 143"
  [[ $(cat OUT.CSV) == "$previous" ]] || fail "$what: the output was changed"
  [[ ! -s err.txt ]] || fail "$what: a message: $(cat err.txt)"
  no_temporary "$what"
  echo "ok: SIGTERM ends $what"
done <<'EOF'
an open of a FIFO output without a reader|--input=DIRLIST.TXT --output=out.fifo
an open of a FIFO input without a writer|--input=in.fifo --output=OUT.CSV
a read of standard input that gets nothing|--input=- --output=OUT.CSV
EOF
echo "PASS"
