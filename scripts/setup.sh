#!/usr/bin/env bash
# Installs what building, testing and benchmarking Colsift needs on a Debian machine.
# Idempotent: installs only packages that are missing. Run as root (or through sudo).
set -euo pipefail

packages=(cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev libncurses-dev
          pkg-config tmux sqlite3 time clang libclang-rt-dev mawk
          groff-base man-db bash-completion postgresql dpkg-dev file libutf8proc-dev
          libhyperscan-dev libre2-dev libsqlite3-dev libpq-dev nlohmann-json3-dev parallel)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  if [[ $(id -u) -ne 0 ]]; then SUDO=sudo; else SUDO=; fi
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "${missing[@]}"
fi
