#!/usr/bin/env bash
# The format dialog in a real terminal (tmux at 80x25): F5 on a field row opens it, a decimal
# comma set there shows in its example and as the row's mark, and the saved description
# converts the ledger's amounts as numbers. Then the saved file's format is damaged by hand: the
# next run names the row and setting at the print prompt with nothing saved or written, brings
# back the field table, and F5 on the row mends it.
# Usage: format_dialog_terminal_test.sh <path of colsift>
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/tmux_harness.sh"

th_begin format_dialog "${1:-}"
printf '%s\r\n' 'Ledger balance' 'Account   Amount' 'Rent      1.234,56' 'Food         90,00' \
  >"$work/DIRLIST.TXT"
expected=$'"Rent",1234.56\r\n"Food",90.00\r'
th_start
th_begin_new_description "$program" "$work"

th_text 'Ledger'; th_keys Enter
th_text 'Account'; th_keys Enter
th_to_field_table
th_type_fields 'account 1 8 c' 'amount 11 8 n'
th_wait_for ' 2\. AMOUNT +11 +8 +N  '

# F5 on row 2: its dialog, with the first written line's amount as the example.
th_keys Up F5
th_wait_for 'Format of Field 2'
th_wait_for 'Example: 1\.234,56 → 1\.23456'
th_keys Down Down Down
th_wait_for '► Decimal mark \(N\): +\. point'
th_keys Space
th_wait_for '► Decimal mark \(N\): +, comma'
th_wait_for 'Example: 1\.234,56 → 1234\.56'
th_keys Escape
th_wait_for ' 2\. AMOUNT +11 +8 +N\*'
th_screen | grep -q 'Format of Field' && th_fail "the dialog is still shown"
th_keys PageDown

th_print_and_end

th_expect_output "$expected"
[[ $(stat -c %s "$work/NEW.PAR") -eq 3200 ]] || th_fail "the second record was not saved"
[[ $(dd if="$work/NEW.PAR" bs=1 skip=1600 count=8 2>/dev/null) == COLSIFT2 ]] ||
  th_fail "the second record has no mark"

# The fill of field row 2 (record 2 offset 560 + 52 + 44) damaged, and the output emptied to
# see that nothing is written while the damage stands.
fill=$((1600 + 560 + 52 + 44))
printf 'X' | dd of="$work/NEW.PAR" bs=1 seek=$fill conv=notrunc 2>/dev/null
cp "$work/NEW.PAR" "$work/DAMAGED.PAR"
printf 'old\r\n' >"$work/OUT.CSV"

th_run "clear && '$program' '\$\$Q'; echo \"status=\$?\""
th_wait_for 'Parameter Filename'
th_text 'NEW.PAR'; th_keys Enter
th_wait_for 'Input'
th_text 'DIRLIST.TXT'; th_keys Enter
th_wait_for 'Output'
th_text 'OUT.CSV'; th_keys Enter
th_wait_for '\{Home∙End\}Top∙Bot \{Esc\}Abort'
th_to_field_table
th_keys PageDown
th_wait_for 'Where to Print Parameter File'
th_keys Enter
th_wait_for 'field row 2: the fill "X" in the parameter file is no setting'
cmp -s "$work/NEW.PAR" "$work/DAMAGED.PAR" || th_fail "the damaged parameter file was written"
[[ $(cat "$work/OUT.CSV") == $'old\r' ]] || th_fail "the output was written"
th_keys Enter
th_wait_for 'Fld Description'
th_keys Down F5
th_wait_for 'Format of Field 2'
th_wait_for 'Fill blanks: +as the fill-down option'
th_keys Escape
th_wait_for ' 2\. AMOUNT +11 +8 +N\*'
th_keys PageDown
th_print_and_end

th_expect_output "$expected" "unexpected output once mended"
[[ $(dd if="$work/NEW.PAR" bs=1 skip=$fill count=1 2>/dev/null) == ' ' ]] ||
  th_fail "the damaged fill was saved back"
echo "format dialog in a terminal: ok"
