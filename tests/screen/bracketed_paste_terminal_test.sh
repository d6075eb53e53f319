#!/usr/bin/env bash
# Pastes in a real terminal (tmux at 80x25, which brackets a paste when the program asked for
# it): a paste holding line ends and escape sequences fills a prompt and a table cell as text
# and never presses Enter, Esc or a function key; a paste that fills a cell does not move on; a
# paste at the print prompt prints nothing. Bracketed paste is on again after Ctrl-Z and fg, and
# off once the program has ended, by Esc and by SIGTERM.
# Usage: bracketed_paste_terminal_test.sh <path of colsift>
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/tmux_harness.sh"

th_begin bracketed_paste "${1:-}"
cp "$here/../../examples/DIRLIST.TXT" "$work/"

# The program runs as the job itself, its pid in "pid". After it, the shell prints its status,
# then reads one line from the terminal and shows it quoted: a paste read there shows its
# bracket sequences if the program left bracketed paste on (the shell itself only switches it
# when it reads a command line).
start_line="clear; rm -f pid; sh -c 'echo \$\$ >pid; exec \"\$0\" \"\$@\"' '$program' '\$\$Q'"
after_line='echo "status=$?"; IFS= read -r line; printf '"'"'read=[%q]\n'"'"' "$line"'

# Pastes `text` (bytes as they are; tmux makes each LF a CR) into the pane.
paste_text() {
  th_tmux set-buffer -b colsift-paste -- "$1"
  th_tmux paste-buffer -p -d -b colsift-paste -t e2e
}

# Fails if the pane shows `pattern` within half a second.
never_shows() {
  sleep 0.5
  th_screen | grep -Eq -- "$1" && th_fail "$2"
}

# After the program has ended: a paste reaches the shell without bracket sequences.
check_paste_mode_off() {
  paste_text $'after\n'
  th_wait_for 'read=\[' 5
  th_screen | grep -q '^read=\[after\]$' || th_fail "bracketed paste was left on after $1"
  th_wait_prompt
}

th_start
th_run "cd '$work'"

# 1. Prompts: a CR, an F1 (SS3) and an F5 (CSI) inside the paste are dropped, so the name is
# not accepted until Enter is pressed.
th_run "$start_line; $after_line"
th_wait_for 'Parameter Filename: \{Esc\}=Abort: ► ' 20
paste_text $'NEW\r\eOPX.P\e[15~AR\r'
th_wait_for '► NEWX\.PAR'
never_shows 'Create: \{Y,N\}' "the paste pressed Enter at the prompt"
th_keys Enter
th_wait_for 'Create: \{Y,N\}'
paste_text 'y'  # a paste answers no question
never_shows 'Input file' "a paste answered the question"
th_text 'y'
th_wait_for 'Input file: \{Esc\}=Abort: ► '
th_text 'DIRLIST.TXT'; th_keys Enter
th_wait_for 'Output file: \{Esc\}=Abort: ► '
paste_text $'OUT.CSV\n\e'
th_wait_for '► OUT\.CSV'
never_shows 'Esc\}Abort' "the paste pressed Enter or Esc at the output prompt"
th_keys Enter
th_wait_for '\{Home∙End\}Top∙Bot \{Esc\}Abort'

# 2. The field table: a paste with a line end, F1 and F12 into the text cell leaves it open
# and opens no help; a paste that fills the type cell stays in it until Enter.
th_keys PageDown
th_wait_for 'No\. Group_Id_Sequence'
th_keys PageDown
th_wait_for 'Fld Description'
paste_text $'name\r\e[11~\eOP\e[24~'
never_shows 'You may declare up to 20 fields' "the paste opened the help page"
th_keys Enter
th_text '2'; th_keys Enter
th_text '8'; th_keys Enter
paste_text 'c'
sleep 0.5
th_keys Enter  # accepts the type; had the paste moved on, this Enter would skip row 2's text
th_text 'ext'; th_keys Enter
th_text '11'; th_keys Enter
th_text '3'; th_keys Enter
th_text 'c'
th_wait_for ' 1\. NAME +2 +8 +C'
th_wait_for ' 2\. EXT +11 +3 +C'

# 3. The print prompt: a pasted name with a line end prints nothing until Enter, and after
# Backspace Enter alone skips the listing.
th_keys PageDown
th_wait_for 'Skip Print'
paste_text $'LIST.TXT\r'
th_wait_for '► LIST\.TXT'
never_shows 'status=' "the paste started the run from the print prompt"
th_keys BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace Enter
th_wait_for 'status=0' 30
[[ -e $work/LIST.TXT ]] && th_fail "the paste printed a listing"
grep -q '"FP","EXE"' "$work/OUT.CSV" || th_fail "unexpected output: $(cat "$work/OUT.CSV")"
check_paste_mode_off "a finished run"

# 4. Ctrl-Z and fg: the shell switched bracketed paste off for fg, the program switches it on.
th_run "$start_line"
th_wait_for 'Parameter Filename: \{Esc\}=Abort: ► ' 20
th_keys C-z
th_wait_for 'Stopped'
th_run "fg; $after_line"
th_wait_for 'Parameter Filename: \{Esc\}=Abort: ► '
paste_text $'A\rB'
th_wait_for '► AB'
never_shows 'Cannot find' "after fg the paste pressed Enter"
th_keys BSpace BSpace Escape
th_wait_for 'status=' 10
check_paste_mode_off "Esc"

# 5. SIGTERM at a prompt.
th_run "$start_line; $after_line"
th_wait_for 'Parameter Filename: \{Esc\}=Abort: ► ' 20
kill -TERM "$(cat "$work/pid")"
th_wait_for 'status=143' 10
check_paste_mode_off "SIGTERM"
echo "bracketed paste in a terminal: ok"
