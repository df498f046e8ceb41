#!/bin/sh
# Installs the library into BUILD_DIR/examples/prefix and builds every C
# example of SOURCE_DIR/examples against the installed files only
# (pkg-config), with the library's folder as the programs' rpath.
#
#   examples_build.sh BUILD_DIR SOURCE_DIR [EXTRA_CFLAGS]
set -eu
build=$1
source=$2
extra=${3:-}
out="$build/examples"
rm -rf "$out"
mkdir -p "$out/bin"
cmake --install "$build" --prefix "$out/prefix" >/dev/null
PKG_CONFIG_PATH=$(dirname "$(find "$out/prefix" -name kestrix.pc)")
export PKG_CONFIG_PATH
libdir=$(pkg-config --variable=libdir kestrix)
for example in "$source"/examples/*.c; do
  name=$(basename "$example" .c)
  # shellcheck disable=SC2086
  cc -std=c99 -Wall -Wextra -Werror -o "$out/bin/$name" "$example" $(pkg-config --cflags --libs kestrix) \
    -Wl,-rpath,"$libdir" -pthread $extra
done
echo "examples built in $out/bin"
