#!/usr/bin/env bash
# The terminal always comes back: SIGINT, SIGTERM and SIGHUP at a prompt, on a page and during
# a conversion end the program with 130, 143 or 129 and leave the terminal in the modes it had
# (stty -a before and after), unsaved edits lost as Esc loses them, an existing output as it was
# and no temporary beside it. A resize below 80x25 shows the notice and a resize back redraws the same screen.
# A name holding escape sequences shows as glyphs and never reaches the terminal raw.
# Usage: signals_test.sh <path of colsift>
here=$(cd "$(dirname "$0")" && pwd)
source "$here/tmux_harness.sh"

th_begin signals "${1:-}"
feeder_pid=
cleanup() {
  [[ -n $feeder_pid ]] && kill "$feeder_pid" 2>/dev/null
  th_cleanup
}
trap cleanup EXIT
cp "$here/../../examples/DIRLIST.PAR" "$here/../../examples/DIRLIST.TXT" "$work/"

# Runs the program in the pane with the terminal's modes noted before and after; the
# program's own pid goes to "pid", its exit status to the pane as status=N.
cat >"$work/run.sh" <<EOF
#!/usr/bin/env bash
rm -f pid stty.before stty.after
stty -a >stty.before
bash -c 'echo \$\$ >pid; exec "\$0" "\$@"' '$program' "\$@"
status=\$?
stty -a >stty.after
echo "status=\$status"
EOF
chmod +x "$work/run.sh"

th_start
th_run "cd '$work'"

# Sends `signal` to the running program and checks its status and the terminal's modes.
signal_and_check() {
  local signal=$1 status=$2 i
  for ((i = 0; i < 50; i++)); do [[ -s $work/pid ]] && break; sleep 0.1; done
  kill "-$signal" "$(cat "$work/pid")" || th_fail "no program to signal"
  th_wait_for "status=$status" 10
  th_wait_prompt
  cmp -s "$work/stty.before" "$work/stty.after" ||
    th_fail "SIG$signal left other terminal modes: $(diff "$work/stty.before" "$work/stty.after")"
}

# 1. At the parameter-file prompt.
th_run "clear; ./run.sh '\$\$Q'"
th_wait_for 'Parameter Filename: \{Esc\}=Abort: ► ' 20
th_text 'DIRL'
signal_and_check INT 130
echo "ok: SIGINT at a prompt"

# No temporary of the output may be left beside it.
check_no_temporary() {
  local left
  left=$(compgen -G "$work/.OUT.CSV.*")
  [[ -z $left ]] || th_fail "a temporary was left behind: $left"
}
previous_output=$'the previous output\r'
printf '%s\n' "$previous_output" >"$work/OUT.CSV"

# 2. On the exclusion page with an edit that was never saved.
parameters_before=$(od -c <"$work/DIRLIST.PAR")
th_run "clear; ./run.sh '\$\$Q'"
th_wait_for 'Parameter Filename: \{Esc\}=Abort: ► ' 20
th_text 'DIRLIST.PAR'; th_keys Enter
th_wait_for 'Input file: \{Esc\}=Abort: ► '
th_text 'DIRLIST.TXT'; th_keys Enter
th_wait_for 'Output file: \{Esc\}=Abort: ► '
th_text 'OUT.CSV'; th_keys Enter
th_wait_for 'VOLUME|Volume' 10
th_keys Down Down Down Down
th_text 'UNSAVED PHRASE'
th_wait_for 'UNSAVED PHRASE'
signal_and_check TERM 143
[[ $(od -c <"$work/DIRLIST.PAR") == "$parameters_before" ]] ||
  th_fail "the parameter file changed after SIGTERM on a page"
[[ $(cat "$work/OUT.CSV") == "$previous_output" ]] || th_fail "the output changed"
check_no_temporary
echo "ok: SIGTERM on a page"

# 3. During a conversion of a report that keeps coming through a pipe.
line=$(LC_ALL=C grep -a ' FP  ' "$work/DIRLIST.TXT" | tr -d '\r')
mkfifo "$work/report.fifo"
for ((i = 0; i < 2000; i++)); do printf '%s\r\n' "$line"; done >"$work/chunk"
( printf '  Directory of  D:\\FP\r\n'; while :; do cat "$work/chunk"; sleep 0.05; done ) \
  >"$work/report.fifo" &
feeder_pid=$!
th_run "clear; ./run.sh --params=DIRLIST.PAR --input=report.fifo --output=OUT.CSV"
temporary=
for ((i = 0; i < 200; i++)); do
  temporary=$(compgen -G "$work/.OUT.CSV.*")
  [[ -n $temporary && -s $temporary ]] && break
  sleep 0.1
done
[[ -n $temporary && -s $temporary ]] || th_fail "the conversion wrote nothing"
th_screen | grep -q 'Processing Input File' || th_fail "no status box during the conversion"
signal_and_check HUP 129
kill "$feeder_pid" 2>/dev/null; wait "$feeder_pid" 2>/dev/null; feeder_pid=
[[ $(cat "$work/OUT.CSV") == "$previous_output" ]] ||
  th_fail "the output was not left as it was before the run"
check_no_temporary
echo "ok: SIGHUP during a conversion (the output as it was)"

# 4. A resize below 80x25 shows the notice; a resize back redraws the same screen.
th_run "clear; ./run.sh '\$\$Q'"
th_wait_for 'Parameter Filename: \{Esc\}=Abort: ► ' 20
th_text 'ABC'
sleep 0.3
before=$(th_screen)
th_tmux resize-window -t e2e -x 60 -y 20
th_wait_for 'Colsift needs a terminal' 10
th_tmux resize-window -t e2e -x 80 -y 25
th_wait_for 'Parameter Filename: \{Esc\}=Abort: ► ABC' 10
sleep 0.3
[[ $(th_screen) == "$before" ]] || th_fail "the screen after the resize back differs"
th_keys BSpace BSpace BSpace Escape
th_wait_for 'status=0' 10
th_wait_prompt
cmp -s "$work/stty.before" "$work/stty.after" || th_fail "the resize run left other modes"
echo "ok: resize below 80x25 and back"

# 5. A parameter file name full of escape sequences and control bytes: glyphs only.
title_before=$(th_tmux display-message -p -t e2e '#{pane_title}')
cat >"$work/hostile.sh" <<'EOF'
#!/usr/bin/env bash
exec ./run.sh "/P=$(printf '\e]2;PWNED\a\e[2J\e[?1049l\x01')"
EOF
chmod +x "$work/hostile.sh"
th_run "clear; ./hostile.sh"
th_wait_for 'Cannot find parameter file' 20
th_screen | grep -qF '←]2;PWNED•←[2J←[?1049L☺' ||
  th_fail "the name is not shown as its glyphs"
th_keys Enter
th_wait_for 'Rerun in Manual Mode' 10
th_keys Enter
th_wait_for 'status=1' 10
th_wait_prompt
[[ $(th_tmux display-message -p -t e2e '#{pane_title}') == "$title_before" ]] ||
  th_fail "the pane title was changed by the name"
cmp -s "$work/stty.before" "$work/stty.after" || th_fail "the hostile name left other modes"
echo "ok: escape sequences in a name shown as glyphs"
echo "PASS"
