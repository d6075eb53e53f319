#!/usr/bin/env bash
# The pages in a real terminal (tmux at 80x25) with the Unicode code page: characters that the
# PC's code page lacks are typed and shown as themselves (a phrase of Croatian letters, a
# description of wide CJK characters in two cells each), stored as UTF-8, and the conversion
# that follows excludes and cuts by them.
# Usage: code_page_terminal_test.sh <path of colsift>
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/tmux_harness.sh"

th_begin code_page_pages "${1:-}"
printf '%s\r\n' 'Name        City' 'Müller      東京' 'Đorđević    Zagreb' 'Zoë         Paris' \
  >"$work/DIRLIST.TXT"
th_start
th_begin_new_description "$program" "$work"

# The code page is the options dialog's last line; five steps from bytes to Unicode.
th_keys F3
th_wait_for 'Code page: '
th_keys End Space Space Space Space Space
th_wait_for '\[U\] Code page: Unicode'
th_keys Escape
th_wait_for '\{Home∙End\}Top∙Bot \{Esc\}Abort'

th_text 'name'; th_keys Enter
th_text 'Đorđević'; th_keys Enter
th_wait_for ' 2\. Đorđević'
th_to_field_table
th_text '名前'; th_keys Enter
th_text '1'; th_keys Enter
th_text '12'; th_keys Enter
th_text 'c'
th_text 'city'; th_keys Enter
th_text '13'; th_keys Enter
th_text '10'; th_keys Enter
th_text 'c'
# The wide characters take two cells each: the start still stands in its column.
th_wait_for ' 1\. 名前 {12}1 +12 +C'
th_wait_for ' 2\. CITY +13 +10 +C'
th_keys PageDown

th_print_and_end

expected=$'"Müller","東京"\r\n"Zoë","Paris"\r'
th_expect_output "$expected"
record=$(od -An -c -j 1590 -N 1 "$work/NEW.PAR" | tr -d ' ')
[[ $record == U ]] || th_fail "the code page was not saved: byte 1590 is '$record'"
grep -q 'Đorđević' "$work/NEW.PAR" || th_fail "the phrase is not stored as UTF-8"
echo "code page pages in a terminal: ok"
