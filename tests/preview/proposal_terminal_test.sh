#!/usr/bin/env bash
# A new description proposed in the preview of a real terminal (tmux at 80x25): F6 shows the
# proposal over the report, Enter takes it, the pages show it, and the conversion that follows
# gives the report's rows.
# Usage: proposal_terminal_test.sh <path of colsift>
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/tmux_harness.sh"

th_begin proposal "${1:-}"
# The report under the name the harness types at the input prompt.
printf '%s\r\n' \
  'ACME SUPPLY                 OPEN ITEMS                 PAGE   1' \
  'INVOICE   CUSTOMER          AMOUNT' \
  '--------  ----------------  --------' \
  'A-1001    RIVERSIDE          120.00' \
  'A-1002    HILLTOP             75.50-' \
  'A-1003    LAKESHORE          310.25' \
  '' \
  'ACME SUPPLY                 OPEN ITEMS                 PAGE   2' \
  'INVOICE   CUSTOMER          AMOUNT' \
  '--------  ----------------  --------' \
  'A-1004    PINEWOOD            12.00-' \
  'A-1005    RIVERSIDE           99.99' \
  '          TOTAL              442.24' >"$work/DIRLIST.TXT"
th_start
th_begin_new_description "$program" "$work"

th_keys F2
th_wait_for '\{F6\}Propose'
th_keys F6
th_wait_for 'Proposed: '
th_wait_for 'exclusion 1 "ACME SUPPLY"'
th_wait_for '\{Enter\}Take it \{Esc\}Leave it'
th_keys Enter
th_wait_for '\{F6\}Propose'
th_keys F2
th_wait_for ' 1\. +ACME SUPPLY'
th_keys PageDown
th_wait_for 'No\. Group_Id_Sequence'
th_keys PageDown
th_wait_for ' 3\. AMOUNT +29 +8 +N'
th_keys PageDown
th_print_and_end

expected=$'"A-1001","RIVERSIDE",120.00\r\n"A-1002","HILLTOP",-75.50\r\n"A-1003","LAKESHORE",310.25\r\n"A-1004","PINEWOOD",-12.00\r\n"A-1005","RIVERSIDE",99.99\r'
th_expect_output "$expected"
echo "PASS"
