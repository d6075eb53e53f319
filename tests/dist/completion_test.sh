#!/usr/bin/env bash
# The bash completion, loaded as bash-completion loads it: every long option of --help is
# offered after "--", and file names after --params=, --input= and --output= and after
# "--params FILE"; nothing after --threads=.
# Usage: completion_test.sh <colsift> <completion file>
set -uo pipefail
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
completion=$2
library=/usr/share/bash-completion/bash_completion
[[ -r $library ]] || { echo "bash-completion is missing (Debian package: bash-completion)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/files"
ln -s "$program" "$work/bin/colsift"
touch "$work/files/DIRLIST.PAR" "$work/files/DIRLIST.TXT" "$work/files/other.csv"

# Completes the command line $1 (cursor at its end) and prints the candidates, one a line.
complete_line() {
  PATH="$work/bin:$PATH" bash --norc --noprofile -c '
    source "$1" && source "$2" || exit 1
    cd "$3" || exit 1
    COMP_LINE=$4
    COMP_POINT=${#COMP_LINE}
    # Words as readline splits them: "=" is a word of its own.
    read -ra COMP_WORDS <<<"${COMP_LINE//=/ = }"
    [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    function=$(complete -p colsift | sed -E "s/.*-F ([^ ]+).*/\1/")
    "$function" colsift "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
    printf "%s\n" "${COMPREPLY[@]}"
  ' complete_line "$library" "$completion" "$work/files" "$1" | sed '/^$/d' | sort -u
}

status=0
expect() {  # <command line> <expected candidates, one a line>
  local got
  got=$(complete_line "$1")
  if [[ $got != "$2" ]]; then
    echo "completing '$1':"
    diff <(echo "$2") <(echo "$got") | sed 's/^/  /'
    status=1
  fi
}

# The long options as --help writes them, with "=" after those that take a value.
options=$("$program" --help | grep -oE -- '--[a-z0-9][a-z0-9-]*=?' | sort -u)
expect "colsift --" "$options"
expect "colsift --group-l" "--group-levels"
files=$'DIRLIST.PAR\nDIRLIST.TXT\nother.csv'
expect "colsift --params=" "$files"
expect "colsift --params=DIR" $'DIRLIST.PAR\nDIRLIST.TXT'
expect "colsift --params DIRLIST.PAR --input=oth" "other.csv"
expect "colsift --params=DIRLIST.PAR --output=" "$files"
expect "colsift --params " "$files"
expect "colsift --threads=" ""
exit $status
