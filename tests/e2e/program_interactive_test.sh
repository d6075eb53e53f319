#!/usr/bin/env bash
# A whole interactive run of the program in a real 80x25 terminal: answer the prompts, pass
# the pages, skip the listing, see the finish box, and find the output written and the
# terminal given back to the shell. Then the same conversion unattended with /P=.
# Usage: program_interactive_test.sh <path of colsift>
here=$(cd "$(dirname "$0")" && pwd)
source "$here/tmux_harness.sh"

th_begin e2e "${1:-}"
cp "$here/../../examples/DIRLIST.PAR" "$here/../../examples/DIRLIST.TXT" "$work/"
expected=$(printf '%s\r\n' \
  '"DIRECTORY OF  D:\FP","2-28-90","FP","EXE",165232' \
  '"DIRECTORY OF  D:\FP","1-19-90","LOADFONT","EXE",36233' \
  '"DIRECTORY OF  D:\FP","4-25-90","FPHRNEW","3",22925' | od -c)

th_start
th_run "cd '$work' && clear && '$program' \$\$Q; echo \"status=\$?\""
th_wait_for 'Parameter Filename: \{Esc\}=Abort: ► ' 20
th_text 'DIRLIST.PAR'; th_keys Enter
th_wait_for 'Input file: \{Esc\}=Abort: ► '
th_text 'DIRLIST.TXT'; th_keys Enter
th_wait_for 'Output file: \{Esc\}=Abort: ► '
th_text 'OUT.CSV'; th_keys Enter
# The exclusion page, then the two table pages.
th_wait_for 'VOLUME|Volume' 10
th_keys PageDown
sleep 0.5
th_keys PageDown
sleep 0.5
th_keys PageDown
th_wait_for 'Where to Print Parameter File: ► '
th_keys Enter
th_wait_for 'F i n i s h e d' 20
th_wait_for 'status=0' 20
th_screen | grep -q 'F i n i s h e d' && th_fail "the program's screen was not left"
th_wait_prompt
[[ $(od -c <"$work/OUT.CSV") == "$expected" ]] || th_fail "OUT.CSV is not the worked example"
[[ $(dd if="$work/DIRLIST.PAR" bs=1 skip=1544 count=7 2>/dev/null) == OUT.CSV ]] ||
  th_fail "the parameter file does not hold the typed output name"

# The same description unattended: status boxes, no key needed, the same bytes.
rm -f "$work/OUT.CSV"
th_run "clear; '$program' /P=DIRLIST.PAR; echo \"status=\$?\""
th_wait_for 'status=0' 30
th_wait_prompt
[[ $(od -c <"$work/OUT.CSV") == "$expected" ]] || th_fail "the unattended run differs"
echo "PASS"
