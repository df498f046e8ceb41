#!/bin/sh
# Installs the library into a temporary prefix, builds the demo and a small
# client with cc against the installed files only (pkg-config), and runs both
# against the simulated device.
#
#   install_test.sh BUILD_DIR SOURCE_DIR [EXTRA_CFLAGS]
set -eu
build=$1
source=$2
extra=${3:-}
work=$(mktemp -d "$build/kx_install_XXXXXX")
simulator=
cleanup() {
  [ -n "$simulator" ] && kill "$simulator" 2>/dev/null && wait "$simulator" 2>/dev/null
  # The temporary folders of the demo's logs.
  for out in "$work"/*.out; do
    if [ -f "$out" ]; then
      sed -n 's|^The ASCII log of the run: \(/tmp/kx_demo_[^/]*\)/.*|\1|p' "$out" | xargs -r rm -rf
    fi
  done
  rm -rf "$work"
}
trap cleanup EXIT

# The README's install line.
cmake --install "$build" --prefix "$work/prefix" --strip >/dev/null
# The installed programs and library carry no debug information, and the
# simulated device holds a small part of the library's code, not all of it.
for file in "$work/prefix"/bin/* "$work/prefix"/lib*/libkestrix.so.*.*; do
  ! readelf -S "$file" | grep -q '\.debug_info' || { echo "$file carries debug information"; exit 1; }
done
library_size=$(wc -c <"$(ls "$work/prefix"/lib*/libkestrix.so.*.* | head -n 1)")
simdev_size=$(wc -c <"$work/prefix/bin/kx_simdev")
[ "$simdev_size" -lt $((library_size / 2)) ] || {
  echo "bin/kx_simdev ($simdev_size bytes) holds most of the library ($library_size bytes)"; exit 1; }
pc=$(find "$work/prefix" -name kestrix.pc)
export PKG_CONFIG_PATH=$(dirname "$pc")
flags=$(pkg-config --cflags --libs kestrix)
case "$flags" in *"$work/prefix"*) ;; *) echo "pkg-config does not point into the prefix: $flags"; exit 1;; esac
# shellcheck disable=SC2086
cc -std=c99 -Wall -Werror -o "$work/kx_demo" "$source/tools/kx_demo.c" $flags $extra
# shellcheck disable=SC2086
cc -std=c99 -Wall -Werror -o "$work/install_client" "$source/tests/api/install_client.c" $flags $extra
# shellcheck disable=SC2086
cc -std=c99 -Wall -Werror -D_POSIX_C_SOURCE=199309L -o "$work/legacy_client" "$source/tests/api/legacy_client.c" $flags $extra
# shellcheck disable=SC2086
c++ -std=c++20 -Wall -Werror -o "$work/install_client_cxx" "$source/tests/api/install_client_cxx.cc" $flags $extra
export LD_LIBRARY_PATH=$(pkg-config --variable=libdir kestrix)

# The library, the pkg-config file and the CMake package say one version.
version=$("$work/install_client_cxx") || { echo "$version"; echo "C++ client failed"; exit 1; }
[ "$(pkg-config --modversion kestrix)" = "$version" ] || {
  echo "pkg-config says $(pkg-config --modversion kestrix), the library $version"; exit 1; }
grep -q "set(PACKAGE_VERSION \"$version\")" "$(dirname "$pc")/../cmake/kestrix/kestrixConfigVersion.cmake" || {
  echo "the CMake package version is not $version"; exit 1; }
[ -e "$LD_LIBRARY_PATH/libkestrix.so.$version" ] || { echo "no libkestrix.so.$version installed"; exit 1; }

# The tools are installed beside the library.
for tool in kx_simdev kx_ldf2sdf kx_docgen; do
  [ -x "$work/prefix/bin/$tool" ] || { echo "no bin/$tool installed"; exit 1; }
done
"$work/prefix/bin/kx_simdev" --help >"$work/help.out" 2>&1 || { cat "$work/help.out"; echo "kx_simdev --help failed"; exit 1; }
grep -q 'request id 0x1, response' "$work/help.out" || { cat "$work/help.out"; echo "kx_simdev --help: no ECU ids"; exit 1; }

# The demo starts kx_simdev (the installed one) from its own folder and finds its LDF there.
ln -s "$work/prefix/bin/kx_simdev" "$work/kx_simdev"
ln -s "$(cd "$source/tools" && pwd)/kx_demo.ldf" "$work/kx_demo.ldf"
"$work/kx_demo" >"$work/demo.out" 2>&1 || { cat "$work/demo.out"; echo "kx_demo failed"; exit 1; }
for line in '"version": \[0\]' 'frames taken in batches' 'frames reached the callback' 'KXC_getErrorString: "The given command is unknown."' 'signal reports; the values as the device plays them' 'Mode.*= "idle"' 'sets Speed from 0 to 1' 'Speed.*1 = "0.01 km/h"' 'The ASCII log of the run: /tmp/.*/kx_demo.asc, [1-9][0-9]* frames' 'answered: "KXSIMVIN000000001"' '^Done.$'; do
  grep -q "$line" "$work/demo.out" || { cat "$work/demo.out"; echo "missing: $line"; exit 1; }
done
# And on an LDF of the public corpus, when it is there.
corpus=$(ls "$source/../shared/corpus/ldf/"*.ldf 2>/dev/null | head -n 1 || true)
if [ -n "$corpus" ]; then
  "$work/kx_demo" "$corpus" >"$work/corpus.out" 2>&1 || { cat "$work/corpus.out"; echo "kx_demo $corpus failed"; exit 1; }
  grep -q '^Done.$' "$work/corpus.out" || { cat "$work/corpus.out"; echo "missing: Done. ($corpus)"; exit 1; }
fi

# The client against a device started here.
. "$source/tests/support/simdev.sh"
start_simdev "$build" "$work"
"$work/install_client" "$address" >"$work/client.out" 2>&1 || { cat "$work/client.out"; echo "client failed"; exit 1; }
"$work/kx_demo" "$address" >"$work/demo2.out" 2>&1 || { cat "$work/demo2.out"; echo "kx_demo with an address failed"; exit 1; }
for line in 'version 10.19' 'channels 3' 'status 0, answer with values' 'refused -100021: The given command is unknown.' 'client ok'; do
  grep -q "$line" "$work/client.out" || { cat "$work/client.out"; echo "missing: $line"; exit 1; }
done
"$work/legacy_client" "$address" >"$work/legacy.out" 2>&1 || { cat "$work/legacy.out"; echo "legacy client failed"; exit 1; }
grep -q '^legacy client ok$' "$work/legacy.out" || { cat "$work/legacy.out"; echo "missing: legacy client ok"; exit 1; }
echo "install test passed"
