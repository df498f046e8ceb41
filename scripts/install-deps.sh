#!/bin/sh
# Installs with apt-get what building and testing need, from the one list of
# packages below: the README's commands and .ci/run all install through here.
#
#   scripts/install-deps.sh           what the test command (scripts/test.sh) needs
#   scripts/install-deps.sh --build   what building the library, the tools and the
#                                     demo needs, and pkg-config for programs built
#                                     against the installed library
#
# When every package is installed already (dpkg-query) it does nothing and
# ends 0, whoever runs it. Otherwise it names the missing packages and
# installs them as root, or through sudo for any other user; without either
# it says so and ends 1.
set -eu
build_packages="cmake ninja-build g++ flex bison pkg-config"

# The compiler runtime (sanitizers, libFuzzer) of the fuzz build comes in a
# package named after clang's major version: that of the clang installed, else
# of the clang package apt would install, else Debian 12's.
clang_major() {
  major=$(clang --version 2>/dev/null | sed -n 's/.*clang version \([0-9][0-9]*\).*/\1/p' | sed -n 1p)
  [ -n "$major" ] || major=$(apt-cache depends clang 2>/dev/null | sed -n 's/.*Depends: clang-\([0-9][0-9]*\)$/\1/p' | sed -n 1p)
  echo "${major:-14}"
}

case "${1:-}" in
  --build) packages=$build_packages ;;
  "")
    # can-utils gives the log tests asc2log, beside python-can, to read the CAN logs with.
    packages="$build_packages libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-$(clang_major)-dev python3-can can-utils"
    ;;
  *) echo "usage: $0 [--build]" >&2; exit 2 ;;
esac

missing=""
for package in $packages; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  case "$status" in
    *" installed") ;;
    *) missing="$missing $package" ;;
  esac
done
if [ -z "$missing" ]; then
  echo "install-deps.sh: every package is installed:$(printf ' %s' $packages)"
  exit 0
fi
echo "install-deps.sh: missing packages:$missing"

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "install-deps.sh: installing them needs root or sudo, and this user has neither; as root run:" >&2
    echo "  apt-get install -y$missing" >&2
    exit 1
  fi
  sudo=sudo
fi
# A failed refresh (no network, a mirror down) still lets the installed lists serve.
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q || echo "install-deps.sh: apt-get update failed; installing from the lists at hand" >&2
# shellcheck disable=SC2086
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q $missing
