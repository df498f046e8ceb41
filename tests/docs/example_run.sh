#!/bin/sh
# Runs one example (built by examples_build.sh) against a simulated device
# started here on UDP; passes when it exits with 0 and prints "NAME: ok".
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

case "$name" in
  sdf_sections)
    "$build/tools/kx_ldf2sdf" "$ldf" "$work/demo.sdf"
    set -- "$out/bin/$name" "$address" "$work/demo.sdf" ;;
  first_steps)
    mkdir "$work/logs"
    set -- "$out/bin/$name" "$address" "$ldf" "$work/logs" ;;
  log_two_seconds)
    mkdir "$work/logs"
    set -- "$out/bin/$name" "$address" "$work/logs" ;;
  can_capture)
    set -- "$out/bin/$name" "$address" "$work/can.asc" ;;
  uds_session)
    # The simulated ECU answers on request id 0x1, response id 0x2.
    set -- "$out/bin/$name" "$address" 0x1 0x2 ;;
  signals_by_name)
    set -- "$out/bin/$name" "$address" "$ldf" Mode 1 ;;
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
    set -- /usr/bin/python3 "$source/examples/ctypes_client.py" "$address" "$ldf" "$work/logs" "$library" ;;
  *)
    set -- "$out/bin/$name" "$address" ;;
esac

"$@" >"$work/run.out" 2>&1 || { cat "$work/run.out"; echo "$name failed"; exit 1; }
cat "$work/run.out"
grep -q "^$name: ok\$" "$work/run.out" || { echo "missing: $name: ok"; exit 1; }
