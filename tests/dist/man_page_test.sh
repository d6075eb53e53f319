#!/usr/bin/env bash
# The manual page: clean under groff's warnings, a NAME line that lexgrog (and so apropos and
# whatis) can read, and the same long options and classic switches as `colsift --help`.
# Usage: man_page_test.sh <manual page> <colsift>
set -euo pipefail
page=$1
program=$2

warnings=$(groff -man -ww -z "$page" 2>&1)
if [[ -n $warnings ]]; then
  echo "groff warns about the page:"
  echo "$warnings"
  exit 1
fi

whatis=$(lexgrog "$page") || { echo "lexgrog finds no NAME line: $whatis"; exit 1; }
[[ $whatis == *'"colsift - '* ]] || { echo "unexpected whatis line: $whatis"; exit 1; }

# Rendered on one very long line a paragraph, so that no option is split by a line break.
text=$(groff -man -Tascii -P-cbou -rLL=1000n -rHY=0 "$page")
# The options the page documents: its OPTIONS and CONVERSION OPTIONS sections (the examples
# quote other programs' options).
sections=$(awk '/^[A-Z]/ {on = ($0 == "OPTIONS" || $0 == "CONVERSION OPTIONS")} on' <<<"$text")
[[ -n $sections ]] || { echo "the page has no OPTIONS section"; exit 1; }

options_in() { { grep -oE -- '--[a-z0-9][a-z0-9-]*|/P=|/M|\$\$Q' || true; } | sort -u; }
from_help=$("$program" --help | options_in)
from_page=$(options_in <<<"$sections")
if [[ $from_help != "$from_page" ]]; then
  echo "--help and the manual page's option sections differ (< --help, > page):"
  diff <(echo "$from_help") <(echo "$from_page") || true
  exit 1
fi
# Every section a manual page of a command is expected to have.
for heading in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT FILES EXAMPLES; do
  grep -qx "$heading" <<<"$text" || { echo "the page has no $heading section"; exit 1; }
done
echo "manual page: clean, $(wc -l <<<"$from_help") options as in --help"
