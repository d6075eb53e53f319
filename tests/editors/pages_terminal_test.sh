#!/usr/bin/env bash
# The pages in a real terminal (tmux at 80x25), with real key sequences: the worked
# directory-listing description is built on the pages from nothing, using F1, F3, arrows, Tab,
# PgUp, PgDn, Ins and Del on the way, and the conversion that follows gives the expected lines.
# Usage: pages_terminal_test.sh <path of colsift>
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/tmux_harness.sh"

th_begin pages "${1:-}"
cp "$here/../../examples/DIRLIST.TXT" "$work/"
th_start
th_begin_new_description "$program" "$work"

# The exclusion page, and its help page there and back.
th_keys F1
th_wait_for 'Enter up to 12 words or phrases'
th_keys Enter
th_wait_for '► +1\.'
th_text 'Volume'; th_keys Enter
th_text '<DIR>'; th_keys Enter
th_text 'bytes free'; th_keys Enter
th_wait_for ' 3\. bytes free'

# The options dialog over the page: nothing of the page's legend beside it, and Esc with no
# option switched puts back every cell and colour, row 25 under its shadow too.
th_wait_for '► +4\.'
sleep 0.3
page=$(th_tmux capture-pane -p -e -t e2e)
th_keys F3
th_wait_for 'Conversion Options'
th_screen | sed -n '22,24p' | grep -q -e '┌' -e '└' -e '│' -e '─' &&
  th_fail "the legend's frame shows beside the options dialog"
th_keys Escape
for ((i = 0; i < 50; i++)); do
  [[ $(th_tmux capture-pane -p -e -t e2e) == "$page" ]] && break
  sleep 0.1
done
[[ $(th_tmux capture-pane -p -e -t e2e) == "$page" ]] ||
  th_fail "Esc did not leave the page as it was before the options dialog"
th_keys PageDown

# The group id table.
th_wait_for 'No\. Group_Id_Sequence'
th_text 'Directory of'; th_keys Enter
th_text '3'; th_keys Enter
th_text '19'; th_keys Enter
th_text 'c'
th_wait_for ' 1\. DIRECTORY OF +3 +19 +C'
th_keys PageDown

# The field table: three rows, then a row opened above the last one with Ins, a stray row in
# the right window reached with Tab and taken out again with Del.
th_wait_for 'Fld Description'
th_keys F1
th_wait_for 'You may declare up to 20 fields'
th_keys Escape
th_wait_for '\{Tab\}=Lft-Rte∙Window'
th_type_fields 'date 25 8 c' 'name 2 8 c' 'size 15 8 n'
th_wait_for ' 3\. SIZE +15 +8 +N'
th_keys Up Insert
th_wait_for ' 4\. SIZE +15 +8 +N'
th_keys Right
th_text '11'; th_keys Enter
th_text '3'; th_keys Enter
th_text 'c'
th_wait_for ' 3\. +11 +3 +C'
th_keys Tab
th_text 'stray'; th_keys Enter
th_wait_for '14\. STRAY'
th_keys Left Left Delete
th_wait_for '14\. +0 +0'
th_screen | grep -q 'STRAY' && th_fail "the deleted row is still shown"
th_keys PageUp
th_wait_for 'No\. Group_Id_Sequence'
th_keys PageDown
th_wait_for 'Fld Description'
th_keys PageDown

th_print_and_end

expected=$'"DIRECTORY OF  D:\\FP","2-28-90","FP","EXE",165232\r\n"DIRECTORY OF  D:\\FP","1-19-90","LOADFONT","EXE",36233\r\n"DIRECTORY OF  D:\\FP","4-25-90","FPHRNEW","3",22925\r'
th_expect_output "$expected"
[[ $(stat -c %s "$work/NEW.PAR") -eq 1600 ]] || th_fail "parameter file not saved"
echo "PASS"
