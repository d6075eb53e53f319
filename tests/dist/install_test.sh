#!/usr/bin/env bash
# `cmake --install` of the build tree into a scratch prefix under DESTDIR: exactly the files a
# user gets, and the installed program converts the installed example.
# Usage: install_test.sh <cmake> <build dir>
set -euo pipefail
cmake=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=/opt/colsift-test
DESTDIR=$work/root "$cmake" --install "$build" --prefix "$prefix" >"$work/log" ||
  { cat "$work/log"; exit 1; }
root=$work/root$prefix

expected='bin/colsift
share/bash-completion/completions/colsift
share/doc/colsift/examples/DIRLIST.PAR
share/doc/colsift/examples/DIRLIST.TXT
share/man/man1/colsift.1'
got=$(cd "$root" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
if [[ $got != "$expected" ]]; then
  echo "installed files differ (< expected, > installed):"
  diff <(echo "$expected") <(echo "$got") || true
  exit 1
fi
[[ -x $root/bin/colsift ]] || { echo "bin/colsift is not executable"; exit 1; }
# Nothing lands outside DESTDIR.
[[ ! -e $prefix ]] || { echo "$prefix was written outside DESTDIR"; exit 1; }

"$root/bin/colsift" --version | grep -qx 'colsift [0-9][0-9.]*' ||
  { echo "the installed program gives no version"; exit 1; }
# The page names the installed examples' directory under the prefix it was configured for.
configured=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
grep -q "$configured/share/doc/colsift/examples" "$root/share/man/man1/colsift.1" ||
  { echo "the manual page does not name the examples' place"; exit 1; }

cp "$root/share/doc/colsift/examples/"* "$work"
(cd "$work" && "$root/bin/colsift" /P=DIRLIST.PAR)
printf '%s\r\n' '"DIRECTORY OF  D:\FP","2-28-90","FP","EXE",165232' \
  '"DIRECTORY OF  D:\FP","1-19-90","LOADFONT","EXE",36233' \
  '"DIRECTORY OF  D:\FP","4-25-90","FPHRNEW","3",22925' >"$work/expected.csv"
cmp "$work/expected.csv" "$work/DIRLIST.CSV" || { echo "the example converts wrongly"; exit 1; }
echo "install: $(wc -l <<<"$got") files, the example converts"
