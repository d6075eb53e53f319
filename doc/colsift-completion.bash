# bash completion for colsift: bash-completion's _longopt offers the long options that
# `colsift --help` lists, and file names after those whose value is a FILE.
complete -F _longopt colsift
