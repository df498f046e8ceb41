#!/bin/sh
# Runs one example (built by examples_build.sh) against a simulated device
# started here on UDP; passes when it exits with 0 and prints "NAME: ok", when
# a guide that shows its output shows what it printed, and when its usage line
# (the one its header comment and the README give) is what it prints, alone on
# stderr with exit code 2, for a missing and for a wrong argument.
#
#   example_run.sh BUILD_DIR SOURCE_DIR NAME [SANITIZE]
set -eu
build=$1
source=$2
name=$3
sanitize=${4:-none}
out="$build/examples"
work=$(mktemp -d "$build/kx_example_XXXXXX")
simulator=
cleanup() {
  [ -n "$simulator" ] && kill "$simulator" 2>/dev/null && wait "$simulator" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

. "$source/tests/support/simdev.sh"
start_simdev "$build" "$work"
ldf="$source/tools/kx_demo.ldf"
program="$out/bin/$name"
example="$source/examples/$name.c"
interpreter=
guides=

# The example's own arguments, after the address, and the guides that show its output.
case "$name" in
  sdf_sections)
    "$build/tools/kx_ldf2sdf" "$ldf" "$work/demo.sdf"
    set -- "$work/demo.sdf" ;;
  first_steps)
    mkdir "$work/logs"
    guides="$source/docs/getting-started.md"
    set -- "$ldf" "$work/logs" ;;
  log_two_seconds)
    mkdir "$work/logs"
    set -- "$work/logs" ;;
  can_capture)
    set -- "$work/can.asc" ;;
  signals_by_name)
    set -- "$ldf" Mode 1 ;;
  ctypes_client)
    mkdir "$work/logs"
    library=$(find "$out/prefix" -name 'libkestrix.so.0' | head -n 1)
    # A sanitized library needs its runtime loaded first into the interpreter.
    case "$sanitize" in
      address)
        LD_PRELOAD="$(gcc -print-file-name=libasan.so) $(gcc -print-file-name=libubsan.so)"
        ASAN_OPTIONS=detect_leaks=0
        export LD_PRELOAD ASAN_OPTIONS ;;
      thread)
        LD_PRELOAD=$(gcc -print-file-name=libtsan.so)
        export LD_PRELOAD ;;
    esac
    interpreter=/usr/bin/python3
    example="$source/examples/$name.py"
    program=$example
    set -- "$ldf" "$work/logs" "$library" ;;
  *)
    set -- ;;
esac
run() {
  if [ -n "$interpreter" ]; then "$interpreter" "$program" "$@"; else "$program" "$@"; fi
}

run "$address" "$@" >"$work/run.out" 2>&1 || { cat "$work/run.out"; echo "$name failed"; exit 1; }
cat "$work/run.out"
grep -q "^$name: ok\$" "$work/run.out" || { echo "missing: $name: ok"; exit 1; }
if [ -n "$guides" ]; then
  /usr/bin/python3 "$source/tests/docs/guide_output.py" "$name" "$work/run.out" $guides
fi

usage=$(sed -n "s/^[ *]*\($name[.a-z]* IP:PORT.*\)\$/\1/p" "$example" | head -n 1)
[ -n "$usage" ] || { echo "$example: no line \"$name IP:PORT ...\" in its header comment"; exit 1; }
grep -qxF "    $usage" "$source/README.md" || { echo "the README does not list \"$usage\""; exit 1; }
# No arguments, and the example's own after an address without its port.
for given in "" 127.0.0.1; do
  code=0
  if [ -n "$given" ]; then
    run "$given" "$@" >"$work/usage.out" 2>"$work/usage.err" || code=$?
  else
    run >"$work/usage.out" 2>"$work/usage.err" || code=$?
  fi
  if [ "$code" -ne 2 ] || [ -s "$work/usage.out" ] || [ "$(cat "$work/usage.err")" != "usage: $usage" ]; then
    echo "with the address \"$given\" $name exited with $code and printed:"
    cat "$work/usage.out" "$work/usage.err"
    echo "instead of \"usage: $usage\" on stderr and exit code 2"
    exit 1
  fi
done
echo "$name: usage line as stated"
