#!/usr/bin/env bash
# The terminal console in a real terminal: glyphs and boxes appear, keys arrive as PC keys,
# signals end the program with the right status, and the terminal is left as it was found.
# Usage: console_demo_test.sh <path of console_demo>
set -uo pipefail
export LC_ALL=C.UTF-8  # the glyph patterns below are UTF-8
demo=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/tmux_harness.sh"

# Terminals it can't drive are refused with a message and status 1 (no tmux needed).
out=$(TERM=dumb "$demo" 2>&1 </dev/null); status=$?
[[ $status -eq 1 && $out == *dumb* ]] || { echo "FAIL: TERM=dumb gave $status: $out"; exit 1; }
out=$(env -u TERM "$demo" 2>&1 </dev/null); status=$?
[[ $status -eq 1 && $out == *TERM* ]] || { echo "FAIL: no TERM gave $status: $out"; exit 1; }

th_require_tmux
th_start

# Runs the demo, waits for its screen, sends keys, and checks the line it prints.
check_key() {
  local expected=$1; shift
  th_run "clear; '$demo'; echo \"status=\$?\""
  th_wait_for 'press \{any key\} to end'
  screen=$(th_screen)
  grep -q '^ \{30\}╔═\{19\}╗$' <<<"$screen" || th_fail "no double box top"
  grep -q '^ \{30\}║  C O L S I F T    ║$' <<<"$screen" || th_fail "no title row"
  grep -q '^ \{30\}╚═\{19\}╝$' <<<"$screen" || th_fail "no double box bottom"
  grep -q '↑↓→← ∙ ►◄ é' <<<"$screen" || th_fail "code page 437 glyphs missing"
  grep -q '^ ┌─\{76\}┐$' <<<"$screen" || th_fail "no 80-column single box"
  [[ $(sed -n 25p <<<"$screen") == "" ]] || th_fail "row 25 should be blank"
  th_keys "$@"
  th_wait_for "status=0"
  screen=$(th_screen)
  grep -q "^demo key: $expected\$" <<<"$screen" || th_fail "expected key '$expected'"
  grep -q 'C O L S I F T' <<<"$screen" && th_fail "the alternate screen was not left"
  th_wait_prompt
}

check_key "88" x  # WaitKey hands back letters upper-cased
check_key "13" Enter
check_key "0 72" Up
check_key "0 59" F1
check_key "0 81" PageDown
check_key "8" BSpace
check_key "27" Escape
# An escape sequence the terminal does not know is one unknown key, not Esc and letters.
th_run "clear; '$demo'; echo \"status=\$?\""
th_wait_for 'press \{any key\} to end'
th_text $'\e[99;99~'
th_wait_for "status=0"
th_screen | grep -q '^demo key: 0 255$' || th_fail "unknown sequence not swallowed"
th_wait_prompt

# Ctrl-C while waiting for a key: restored terminal, status 130; the shell still echoes.
th_run "clear; '$demo'; echo \"status=\$?\""
th_wait_for 'press \{any key\} to end'
th_keys C-c
th_wait_for "status=130"
th_screen | grep -q 'C O L S I F T' && th_fail "not restored after Ctrl-C"
th_run "echo echo-works"
th_wait_for "^echo-works$"

# Ctrl-Z gives the shell a working terminal back; fg repaints the screen.
th_run "clear; '$demo'"
th_wait_for 'press \{any key\} to end'
th_keys C-z
th_wait_for 'Stopped'
th_run "stty -a | grep -q ' icanon' && stty -a | grep -q ' echo ' && echo modes-restored"
th_wait_for '^modes-restored$'
th_run "fg"
th_wait_for 'press \{any key\} to end'
th_screen | grep -q '^ \{30\}╔═\{19\}╗$' || th_fail "not repainted after fg"
th_keys z
th_wait_for '^demo key: 90$'
th_wait_prompt

# SIGTERM and SIGHUP during work that waits for no key. The demo runs in the foreground (a
# background job would be stopped for writing to the terminal) and tells its pid in a file.
th_make_work demo
pidfile=$work/pid
for pair in "TERM 143" "HUP 129"; do
  set -- $pair
  : >"$pidfile"
  th_run "clear; sh -c 'echo \$\$ >$pidfile; exec \"\$0\" work' '$demo'; echo \"status=\$?\""
  th_wait_for 'press \{any key\} to end'
  kill -"$1" "$(cat "$pidfile")"
  th_wait_for "status=$2"
  th_screen | grep -q 'C O L S I F T' && th_fail "not restored after SIG$1"
  th_wait_prompt
done

# Ctrl-Z during such work stops the program at its next look for signals, and twice while it
# looks for nothing (stuck in a read, say) at once; either way the shell gets its modes back
# and fg brings the screen back.
for mode in work stuck; do
  : >"$pidfile"
  th_run "clear; sh -c 'echo \$\$ >$pidfile; exec \"\$0\" $mode' '$demo'"
  th_wait_for 'press \{any key\} to end'
  if [[ $mode == work ]]; then
    th_keys C-z
    th_wait_for 'Stopped'
  else
    th_keys C-z; sleep 0.5; th_keys C-z  # two signals at once would arrive as one
    th_wait_for 'Stopped' 4  # well before the eight seconds are over
  fi
  th_run "stty -a | grep -q ' icanon' && stty -a | grep -q ' echo ' && echo $mode-modes-restored"
  th_wait_for "^$mode-modes-restored$"
  th_run 'fg; echo "status=$?"'
  th_wait_for 'press \{any key\} to end'
  th_screen | grep -q '^ \{30\}╔═\{19\}╗$' || th_fail "$mode: not repainted after fg"
  kill -TERM "$(cat "$pidfile")"
  th_wait_for "status=143"
  th_screen | grep -q 'C O L S I F T' && th_fail "$mode: not restored after SIGTERM"
  th_wait_prompt
done
rm -f "$pidfile"

# A pane smaller than 80x25 shows the notice; enlarged again, the screen comes back.
th_run "clear; '$demo'; echo \"status=\$?\""
th_wait_for 'press \{any key\} to end'
th_tmux resize-window -t e2e -x 60 -y 20
th_wait_for 'needs a terminal of at least 80 x 25'
th_keys x  # dropped: nobody can see the screen it would answer
th_tmux resize-window -t e2e -x 80 -y 25
th_wait_for 'press \{any key\} to end'
th_keys y
th_wait_for "status=0"
th_screen | grep -q '^demo key: 89$' || th_fail "the key typed while too small was not dropped"

echo "PASS"
