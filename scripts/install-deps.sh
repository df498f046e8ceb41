#!/bin/sh
# Installs with apt-get what building and testing need, from the one list of
# packages below: the README's commands and .ci/run all install through here.
#
#   scripts/install-deps.sh           what the test command (scripts/test.sh) needs
#   scripts/install-deps.sh --build   what building the library, the tools and the
#                                     demo needs, and pkg-config for programs built
#                                     against the installed library
#
# Runs as root, or through sudo for any other user.
set -eu
build_packages="cmake ninja-build g++ flex bison pkg-config"
# can-utils gives the log tests asc2log, beside python-can, to read the CAN logs with.
test_packages="libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev python3-can can-utils"

case "${1:-}" in
  --build) packages=$build_packages ;;
  "") packages="$build_packages $test_packages" ;;
  *) echo "usage: $0 [--build]" >&2; exit 2 ;;
esac
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
# A failed refresh (no network, a mirror down) still lets the installed lists serve.
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q || echo "install-deps.sh: apt-get update failed; installing from the lists at hand" >&2
# shellcheck disable=SC2086
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q $packages
