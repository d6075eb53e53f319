# A tmux harness for end-to-end checks in a real 80x25 terminal. Source it from a test script:
#   source tmux_harness.sh
#   th_start                      private tmux server, one 80x25 pane with a plain bash
#   th_run 'command args'         type a command line and Enter
#   th_keys Up                    send tmux key names (Up, F1, Escape, C-c, ...)
#   th_text 'abc'                 send literal text
#   th_wait_for 'regex' [secs]    wait until the pane shows a match (fails after secs, default 10)
#   th_screen                     the pane as text
#   th_wait_prompt                wait until the last line is the shell prompt again
#   th_fail 'why'                 print the pane and fail
#   th_make_work NAME             a scratch directory in $work
#   th_begin NAME PROGRAM         tmux required, PROGRAM in $program, a scratch directory NAME
#   th_to_field_table             from the exclusion page past the group table to the fields
#   th_type_fields 'text start length type' ...   field rows typed from the current one
#   th_print_and_end              Enter at the print prompt; the program ends with status 0
#   th_expect_output TEXT [what]  OUT.CSV in $work holds TEXT (its last line end dropped)
# The server is private (its own socket); it is killed, and the scratch directory removed, when
# the script exits (th_cleanup, the EXIT trap; a script with more to end calls it from its own
# trap). A script that needs tmux should call th_require_tmux first: without tmux it exits 77
# (skipped).

# A script that sources it runs with unset names and failed pipes as errors, and in a UTF-8
# locale (the panes' glyphs are matched as UTF-8).
set -uo pipefail
export LC_ALL=C.UTF-8

TH_SOCKET="colsift-e2e-$$"
TH_PROMPT='E2E$ '
TH_WORK=

th_require_tmux() {
  command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed: skipped"; exit 77; }
}

th_tmux() { tmux -L "$TH_SOCKET" -f /dev/null "$@"; }

th_stop() { th_tmux kill-server >/dev/null 2>&1 || true; }

th_cleanup() {
  th_stop
  if [[ -n $TH_WORK ]]; then rm -rf "$TH_WORK"; fi
}
trap th_cleanup EXIT

th_make_work() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/colsift_$1_XXXXXX")
  TH_WORK=$work
}

th_begin() {
  th_require_tmux
  program=${2:?"th_begin: the path of the program is missing"}
  th_make_work "$1"
}

th_start() {
  # A clean shell: no rc files, a fixed prompt, no leak reports from sanitizer builds (the
  # terminal library keeps memory to the end by design).
  th_tmux new-session -d -s e2e -x 80 -y 25 \
    "env -i HOME=\"$HOME\" PATH=\"$PATH\" TERM=tmux-256color LANG=C.UTF-8 \
     ASAN_OPTIONS=detect_leaks=0 PS1='$TH_PROMPT' bash --norc --noprofile -i"
  th_tmux set-option -t e2e -g default-terminal tmux-256color >/dev/null
  th_wait_prompt
}

th_screen() { th_tmux capture-pane -p -t e2e; }

th_run() { th_tmux send-keys -t e2e -l "$1"; th_tmux send-keys -t e2e Enter; }
th_keys() { th_tmux send-keys -t e2e "$@"; }
th_text() { th_tmux send-keys -t e2e -l "$1"; }

th_fail() {
  echo "FAIL: $1"
  echo "---- pane ----"
  th_screen
  echo "--------------"
  exit 1
}

th_wait_for() {
  local pattern=$1 seconds=${2:-10} i
  for ((i = 0; i < seconds * 10; i++)); do
    th_screen | grep -Eq -- "$pattern" && return 0
    sleep 0.1
  done
  th_fail "the pane never showed /$pattern/"
}

th_wait_prompt() {
  local seconds=${1:-10} i
  for ((i = 0; i < seconds * 10; i++)); do
    [[ $(th_screen | sed '/^$/d' | tail -n 1) == "${TH_PROMPT% }"* ]] && return 0
    sleep 0.1
  done
  th_fail "the shell prompt did not come back"
}

# th_begin_new_description PROGRAM DIR: starts PROGRAM (sample screen without pauses) in DIR,
# which holds the example report, and answers the prompts up to the exclusion page of a new
# description: NEW.PAR is created, DIRLIST.TXT is read, OUT.CSV is written.
th_begin_new_description() {
  local program=$1 dir=$2
  th_run "cd '$dir' && clear && '$program' '\$\$Q'; echo \"status=\$?\""
  th_wait_for 'Parameter Filename'
  th_text 'NEW.PAR'; th_keys Enter
  th_wait_for 'Create: \{Y,N\}'
  th_text 'y'
  th_wait_for 'Input'
  th_text 'DIRLIST.TXT'; th_keys Enter
  th_wait_for 'Output'
  th_text 'OUT.CSV'; th_keys Enter
  th_wait_for '\{Home∙End\}Top∙Bot \{Esc\}Abort'
}

th_to_field_table() {
  th_keys PageDown
  th_wait_for 'No\. Group_Id_Sequence'
  th_keys PageDown
  th_wait_for 'Fld Description'
}

# Each argument a row: its description, start, length and type, typed cell by cell.
th_type_fields() {
  local row text start length type
  for row in "$@"; do
    read -r text start length type <<<"$row"
    th_text "$text"; th_keys Enter
    th_text "$start"; th_keys Enter
    th_text "$length"; th_keys Enter
    th_text "$type"
  done
}

th_print_and_end() {
  th_wait_for 'Where to Print Parameter File'
  th_keys Enter
  th_wait_for 'status=0' 30
  th_wait_prompt
}

th_expect_output() {
  local expected=$1 what=${2:-unexpected output}
  [[ $(cat "$work/OUT.CSV") == "$expected" ]] ||
    th_fail "$what: $(od -c "$work/OUT.CSV" | head)"
}
