#!/usr/bin/env bash
# Builds the Debian package (scripts/package.sh) and checks it with dpkg-deb: exactly the
# files a user gets, its control fields, a Depends that names the package of every library
# the program links, and that the program unpacked from it converts the unpacked example.
# Usage: scripts/check_package.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deb=$("$root/scripts/package.sh" "${1:-$root/build-package}" | tail -n 1)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

expected='-rwxr-xr-x ./usr/bin/colsift
-rw-r--r-- ./usr/share/bash-completion/completions/colsift
-rw-r--r-- ./usr/share/doc/colsift/examples/DIRLIST.PAR
-rw-r--r-- ./usr/share/doc/colsift/examples/DIRLIST.TXT
-rw-r--r-- ./usr/share/man/man1/colsift.1.gz'
files=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $1, $6}' | LC_ALL=C sort -k 2)
[[ $files == "$expected" ]] || fail "the package's files (< expected, > packaged):
$(diff <(echo "$expected") <(echo "$files"))"
owners=$(dpkg-deb --contents "$deb" | awk '{print $2}' | sort -u)
[[ $owners == root/root ]] || fail "files not owned by root: $owners"

field() { dpkg-deb --field "$deb" "$1"; }
dpkg-deb --extract "$deb" "$work/root"
program=$work/root/usr/bin/colsift
version=$("$program" --version | awk '{print $2}')
[[ $(field Package) == colsift ]] || fail "Package is $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version $(field Version), the program says $version"
[[ $(field Architecture) == "$(dpkg --print-architecture)" ]] || fail "Architecture $(field Architecture)"
[[ $(field Section) == utils ]] || fail "Section is '$(field Section)'"
[[ $(field Priority) == optional ]] || fail "Priority is '$(field Priority)'"
[[ $(field Maintainer) == *'<'*'@'*'>' ]] || fail "Maintainer '$(field Maintainer)' has no address"
description=$(field Description)
[[ $(head -n 1 <<<"$description") == "turn printed reports saved as text into CSV files" ]] ||
  fail "the Description's synopsis is '$(head -n 1 <<<"$description")'"
(($(wc -l <<<"$description") >= 3)) || fail "the Description has no long text"

# Every library the program needs, by the package that holds it, must be in Depends with a
# version (dpkg-shlibdeps found it, not a hand-written list).
depends=$(field Depends)
for library in $(objdump -p "$program" | awk '$1 == "NEEDED" {print $2}'); do
  # awk reads to the end: leaving early would kill ldconfig by SIGPIPE, fatal under pipefail.
  path=$(ldconfig -p | awk -v lib="$library" '$1 == lib && path == "" {path = $NF} END {print path}')
  [[ -n $path ]] || { fail "$library is not found on this machine"; continue; }
  owner=
  for candidate in "$path" "$(readlink -f "$path")" "${path#/usr}" "/usr$path"; do
    owner=$(dpkg-query --search "$candidate" 2>/dev/null | head -n 1 | cut -d: -f1) && break
  done
  [[ -n $owner ]] || { fail "no package holds $path"; continue; }
  named=0
  IFS=',' read -ra entries <<<"$depends"
  for entry in "${entries[@]}"; do
    [[ ${entry# } == "$owner (>= "*")" ]] && named=1
  done
  ((named)) || fail "Depends '$depends' does not name $owner (for $library)"
done
file "$program" | grep -q ', stripped' || fail "the packaged program is not stripped"

# The packaged manual page and the example work from the unpacked files.
zcat "$work/root/usr/share/man/man1/colsift.1.gz" >"$work/colsift.1"
[[ -z $(groff -man -ww -z "$work/colsift.1" 2>&1) ]] || fail "groff warns about the packaged page"
lexgrog "$work/root/usr/share/man/man1/colsift.1.gz" >/dev/null || fail "lexgrog finds no NAME"
grep -q '/usr/share/doc/colsift/examples' "$work/colsift.1" ||
  fail "the packaged page does not name /usr/share/doc/colsift/examples"
mkdir "$work/example"
cp "$work/root/usr/share/doc/colsift/examples/"* "$work/example/"
(cd "$work/example" && "$program" /P=DIRLIST.PAR) || fail "the example conversion failed"
printf '%s\r\n' '"DIRECTORY OF  D:\FP","2-28-90","FP","EXE",165232' \
  '"DIRECTORY OF  D:\FP","1-19-90","LOADFONT","EXE",36233' \
  '"DIRECTORY OF  D:\FP","4-25-90","FPHRNEW","3",22925' >"$work/expected.csv"
cmp -s "$work/expected.csv" "$work/example/DIRLIST.CSV" || fail "the example converts wrongly"

if ((failures)); then
  echo "$deb: $failures failure(s)"
  exit 1
fi
echo "$deb: files, control fields, Depends ($depends) and the example are right"
