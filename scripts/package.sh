#!/usr/bin/env bash
# Builds the Debian package of Colsift with CPack: a release build of the program alone,
# installed under /usr with its manual page compressed. Prints the package's path.
# Usage: scripts/package.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build-package}
args=()
if [[ ${CI:-} == true ]]; then args+=(-DCOLSIFT_WERROR=ON); fi
"$root/scripts/build.sh" "$dir" -DCMAKE_BUILD_TYPE=Release -DCOLSIFT_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr -DCOLSIFT_COMPRESS_MAN_PAGE=ON "${args[@]}" >&2
# A fresh directory, so that the one package in it is this build's.
rm -rf "$dir/package"
if ! (cd "$dir" && cpack -G DEB -B "$dir/package" >"$dir/cpack.log" 2>&1); then
  cat "$dir/cpack.log"
  exit 1
fi
ls "$dir"/package/colsift_*.deb
