#!/usr/bin/env bash
# The record dialog in a real terminal (tmux at 80x25): F7 on the field table opens it, a record
# start typed there shows in what it says a record is, F5 on a field row takes the record's
# second line, and the saved description converts a listing that prints each customer over two
# lines into one written line a customer.
# Usage: record_dialog_terminal_test.sh <path of colsift>
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/tmux_harness.sh"

th_begin record_dialog "${1:-}"
printf '%s\r\n' 'S: ACME CORP   12.50' 'C: 1 Main St' 'S: BETA LLC     7.00' 'C: 9 Elm Rd' \
  >"$work/DIRLIST.TXT"
expected=$'"ACME CORP",12.50,"1 Main St"\r\n"BETA LLC",7.00,"9 Elm Rd"\r'
th_start
th_begin_new_description "$program" "$work"

th_to_field_table
th_type_fields 'name 4 12 c' 'amount 16 6 n' 'address 4 12 c'
th_wait_for ' 3\. ADDRESS +4 +12 +C  '

# F7: the record dialog, one line a record until a start is typed.
th_keys F7
th_wait_for 'Records Over Several Lines'
th_wait_for 'Each data line is a record of its own\.'
th_text 'S:'; th_keys Enter
th_wait_for 'A record starts at a line with "S:"'
th_wait_for 'and goes on with every data line that is no start'
th_keys Escape
th_wait_for ' 3\. ADDRESS +4 +12 +C  '
th_screen | grep -q 'Records Over Several Lines' && th_fail "the dialog is still shown"

# F5 on row 3: with records on its dialog shows the record line; the second line is taken.
th_keys Up F5
th_wait_for 'Format of Field 3'
th_wait_for 'Record line: +line 1, the record.s start'
th_keys Down Down Down Down Down Down Down Down Down Down Space
th_wait_for '► Record line: +line 2'
th_keys Escape
th_wait_for ' 3\. ADDRESS +4 +12 +C\*'
th_keys PageDown

th_print_and_end

th_expect_output "$expected"
[[ $(dd if="$work/NEW.PAR" bs=1 skip=1600 count=10 2>/dev/null) == 'COLSIFT2S:' ]] ||
  th_fail "the record start was not saved"
line_choice=$((1600 + 560 + 2 * 52 + 46))
[[ $(dd if="$work/NEW.PAR" bs=1 skip=$line_choice count=1 2>/dev/null) == '2' ]] ||
  th_fail "field row 3's record line was not saved"
echo "record dialog in a terminal: ok"
