#!/usr/bin/env bash
# Peak memory of whole conversions by the built program, measured with /usr/bin/time -v:
# reports of 20 MB and 2 GB (the peak must not grow with the report), and one line of 1 GB
# with no line end (the peak must stay bounded). The reports are made as they are read, through
# a pipe, so nothing large lands on disk; with COLSIFT_MEMCHECK_ON_DISK=1 the 2 GB report is a
# regular file instead. Exits 1 when a peak is out of bounds.
# Usage: scripts/memory_check.sh [path of colsift]
set -eu  # no pipefail: the generators end on SIGPIPE when the reading stops
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/colsift}
[[ -x $program ]] || { echo "no program at $program (build first)"; exit 2; }
[[ -x /usr/bin/time ]] || { echo "/usr/bin/time is missing (Debian package: time)"; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/examples/DIRLIST.PAR" "$work/"
line=$(LC_ALL=C grep -a ' FP  ' "$root/examples/DIRLIST.TXT" | tr -d '\r')

# Lines of the worked example's shape, `bytes` of them in all.
report() { { printf '  Directory of  D:\\FP\r\n'; yes "$line"$'\r'; } | head -c "$1"; }
# One line of `bytes` bytes with no line end.
one_line() { { printf 'HEAD:'; tr '\0' 'x' </dev/zero; } | head -c "$1"; }

# Peak resident set of one conversion of standard input, in KiB.
peak_kib() {
  if ! /usr/bin/time -v -o "$work/time" "$program" --params="$work/DIRLIST.PAR" --input=- \
    --output=/dev/null --quiet; then
    echo "the conversion failed" >&2
    cat "$work/time" >&2
    exit 1
  fi
  awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time"
}

small=$(report $((20 << 20)) | peak_kib)
if [[ ${COLSIFT_MEMCHECK_ON_DISK:-0} == 1 ]]; then
  report $((2 << 30)) >"$work/big.txt"
  big=$(peak_kib <"$work/big.txt")
  rm -f "$work/big.txt"
else
  big=$(report $((2 << 30)) | peak_kib)
fi
huge_line=$(one_line $((1 << 30)) | peak_kib)

echo "peak RSS, 20 MB report:          ${small} KiB"
echo "peak RSS, 2 GB report:           ${big} KiB"
echo "peak RSS, 1 GB line, no line end: ${huge_line} KiB"
status=0
# Growth with the report: at most 8 MiB more for a hundred times the bytes.
if ((big > small + 8192)); then echo "FAIL: memory grows with the report"; status=1; fi
if ((huge_line > small + 16384)); then echo "FAIL: the long line is held in memory"; status=1; fi
exit $status
