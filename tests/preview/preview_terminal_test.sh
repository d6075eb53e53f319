#!/usr/bin/env bash
# The worked directory listing described in a real terminal (tmux at 80x25) without typing a
# single column number: every Start and Length is marked in the preview (F2) with Space, the
# delimited line is read off the preview, F4 shows the check, and the conversion that follows
# gives the expected lines.
# Usage: preview_terminal_test.sh <path of colsift>
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/tmux_harness.sh"

th_begin preview "${1:-}"
cp "$here/../../examples/DIRLIST.TXT" "$work/"
th_start
th_begin_new_description "$program" "$work"

# The exclusion page; the preview marks the lines each phrase drops.
th_text 'Volume'; th_keys Enter
th_text '<DIR>'; th_keys Enter
th_text 'bytes free'; th_keys Enter
th_keys F2
th_wait_for '^X 1│ Volume in drive'
th_wait_for '^X 3│ +56 File'
th_keys Escape  # refused: the preview stays
sleep 0.5  # so that the terminal reads Esc and F2 as two keys
th_keys F2
th_wait_for ' 3\. bytes free'
th_keys PageDown

# mark(line, first column, last column): the keys that mark a value from the preview's top.
mark() {
  local line=$1 first=$2 last=$3 i
  th_keys Home
  for ((i = 1; i < line; i++)); do th_keys Down; done
  for ((i = 1; i < first; i++)); do th_keys Right; done
  th_keys Space
  for ((i = first; i < last; i++)); do th_keys Right; done
  th_keys Space
}

# The group id table: the trigger typed, its columns marked on its trigger line.
th_wait_for 'No\. Group_Id_Sequence'
th_text 'Directory of'; th_keys Enter
th_keys F2
th_wait_for '^G 1│'
mark 2 3 21
th_wait_for 'Group row 1: Start 3 Length 19'
th_keys F2
th_wait_for ' 1\. DIRECTORY OF +3 +19'
th_keys Right Right
th_text 'c'
th_wait_for ' 1\. DIRECTORY OF +3 +19 +C'
th_keys PageDown

# The field table: each description typed, its columns marked on line 8.
th_wait_for 'Fld Description'
for row in 'date 25 32 c' 'name 2 9 c' 'ext 11 13 c' 'size 15 22 n'; do
  read -r text first last type <<<"$row"
  th_text "$text"; th_keys Enter
  th_keys F2
  th_wait_for '^ ► │'
  mark 8 "$first" "$last"
  th_wait_for "Start $first Length $((last - first + 1))"
  th_keys F2
  th_wait_for 'Fld Description'
  th_keys Right Right
  th_text "$type"
done
th_wait_for ' 4\. SIZE +15 +8 +N'

# The preview shows the line the conversion writes, and F4 the check.
th_keys F2
th_keys Home Down Down Down Down Down Down Down
th_wait_for '"DIRECTORY OF  D:\\FP","2-28-90","FP","EXE",165232'
th_keys F4
th_wait_for 'Written +3'
th_keys F2
th_wait_for '^ +\.\.\.\.\+\.\.\.10'
th_keys F2
th_wait_for 'Fld Description'
th_keys PageDown

th_print_and_end

expected=$'"DIRECTORY OF  D:\\FP","2-28-90","FP","EXE",165232\r\n"DIRECTORY OF  D:\\FP","1-19-90","LOADFONT","EXE",36233\r\n"DIRECTORY OF  D:\\FP","4-25-90","FPHRNEW","3",22925\r'
th_expect_output "$expected"
echo "PASS"
