#!/bin/sh
# scripts/install-deps.sh as a user who is not root, with fakes of dpkg-query,
# apt-get, id, clang and (in one case) sudo on a PATH that holds nothing else:
# with every package installed it ends 0 and installs nothing; with some
# missing and no sudo it names them and ends non-zero; with sudo it installs
# just those. The runtime package follows the fake clang's major version (15).
set -eu
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bin=$work/bin
mkdir "$bin"
for tool in sed env; do
  ln -s "$(command -v $tool)" "$bin/$tool"
done
cat >"$bin/dpkg-query" <<'FAKE'
#!/bin/sh
# -W -f='${Status}' PACKAGE: installed when PACKAGE is in $FAKE_INSTALLED.
for asked; do :; done
for package in $FAKE_INSTALLED; do
  [ "$package" = "$asked" ] && { printf 'install ok installed'; exit 0; }
done
echo "dpkg-query: no packages found matching $asked" >&2
exit 1
FAKE
cat >"$bin/apt-get" <<'FAKE'
#!/bin/sh
echo "apt-get $*" >>"$FAKE_LOG"
FAKE
cat >"$bin/id" <<'FAKE'
#!/bin/sh
echo 1000
FAKE
cat >"$bin/clang" <<'FAKE'
#!/bin/sh
echo "Debian clang version 15.0.6"
FAKE
chmod +x "$bin"/dpkg-query "$bin"/apt-get "$bin"/id "$bin"/clang

build="cmake ninja-build g++ flex bison pkg-config"
all="$build libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-15-dev python3-can can-utils"
fail() { echo "FAIL: $*"; cat "$work/out"; exit 1; }
# run EXPECTED_STATUS INSTALLED [ARG]: the script's output goes to $work/out.
run() {
  expected=$1 installed=$2
  shift 2
  : >"$work/log"
  status=0
  FAKE_INSTALLED=$installed FAKE_LOG=$work/log PATH=$bin /bin/sh "$source_dir/scripts/install-deps.sh" "$@" \
    >"$work/out" 2>&1 || status=$?
  if [ "$expected" = 0 ]; then [ "$status" = 0 ] || fail "exit $status, expected 0"; else [ "$status" != 0 ] || fail "exit 0, expected non-zero"; fi
}

run 0 "$all"
[ ! -s "$work/log" ] || fail "apt-get ran with every package installed: $(cat "$work/log")"
run 0 "$build" --build
[ ! -s "$work/log" ] || fail "apt-get ran for --build with its packages installed"

run 1 "$(echo "$all" | sed 's/ can-utils//; s/ libclang-rt-15-dev//')"
grep -q "missing packages: libclang-rt-15-dev can-utils" "$work/out" || fail "the missing packages are not named"
grep -q "needs root or sudo" "$work/out" || fail "it does not say that root or sudo is needed"
[ ! -s "$work/log" ] || fail "apt-get ran without root or sudo"

cat >"$bin/sudo" <<'FAKE'
#!/bin/sh
"$@"
FAKE
chmod +x "$bin/sudo"
run 0 "$(echo "$all" | sed 's/ bison//')"
grep -q "apt-get install -y -q bison$" "$work/log" || fail "sudo apt-get did not install just the missing package: $(cat "$work/log")"
echo "install-deps.sh: all cases pass"
