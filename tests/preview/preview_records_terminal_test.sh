#!/usr/bin/env bash
# The preview of records over several lines in a real terminal (tmux at 80x25): with a record
# start set (F7) and a field taken from the record's second line (F5), F2 marks each record's
# lines as one, names the cursor line's place in its record, and shows under any of its lines
# the one line the conversion writes for the record; F4 counts the records.
# Usage: preview_records_terminal_test.sh <path of colsift>
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/tmux_harness.sh"

th_begin preview_records "${1:-}"
printf '%s\r\n' 'S: ACME CORP   12.50' 'C: 1 Main St' 'C: Suite 4' 'S: BETA LLC     7.00' \
  'C: 9 Elm Rd' >"$work/DIRLIST.TXT"
expected=$'"ACME CORP",12.50,"1 Main St"\r\n"BETA LLC",7.00,"9 Elm Rd"\r'
th_start
th_begin_new_description "$program" "$work"

th_to_field_table
th_type_fields 'name 4 12 c' 'amount 16 6 n' 'address 4 12 c'
th_wait_for ' 3\. ADDRESS +4 +12 +C  '
th_keys F7
th_wait_for 'Records Over Several Lines'
th_text 'S:'; th_keys Enter
th_wait_for 'A record starts at a line with "S:"'
th_keys Escape
th_wait_for ' 3\. ADDRESS +4 +12 +C  '
th_keys Up F5
th_wait_for 'Format of Field 3'
th_keys Down Down Down Down Down Down Down Down Down Down Space
th_wait_for '► Record line: +line 2'
th_keys Escape
th_wait_for ' 3\. ADDRESS +4 +12 +C\*'

# The preview from field row 3: one mark for each record's lines.
th_keys F2
th_wait_for '^ ► │S: ACME CORP'
th_wait_for '^ │ │C: 1 Main St'
th_wait_for '^ └ │C: Suite 4'
th_wait_for '^ ► │S: BETA LLC'
th_wait_for '^ └ │C: 9 Elm Rd'
th_wait_for 'Line 1 of 5  Col 1  Record start, 3 lines'
th_wait_for '^"ACME CORP",12\.50,"1 Main St"'
# The third line of the first record: the same record's line.
th_keys Down Down
th_wait_for 'Line 3 of 5  Col 1  Line 3 of a record of 3'
th_wait_for '^"ACME CORP",12\.50,"1 Main St"'
th_keys Down
th_wait_for 'Line 4 of 5  Col 1  Record start, 2 lines'
th_wait_for '^"BETA LLC",7\.00,"9 Elm Rd"'
th_keys F4
th_wait_for 'Lines in records +5'
th_keys End
th_wait_for 'Suspect Records: 0'
th_keys F2
th_wait_for 'Record start, 2 lines'
th_keys F2
th_wait_for ' 3\. ADDRESS +4 +12 +C\*'
th_keys PageDown

th_print_and_end
th_expect_output "$expected"
echo "preview of records in a terminal: ok"
