#!/usr/bin/env bash
# Builds and runs the whole test suite:
#  0. the source folders keep their layer order in their includes, the public headers compile as C,
#  1. the library's objects keep it in their calls, and every test under AddressSanitizer and
#     UndefinedBehaviorSanitizer,
#  2. the threaded tests (suites named *Threaded) under ThreadSanitizer,
#  3. a Release build of the benchmarks and tools,
#  4. the fuzz targets, sharing one time budget (KX_FUZZ_SECONDS in total, default 160;
#     each target gets an equal share, at least 5 s).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
fuzz_budget=${KX_FUZZ_SECONDS:-160}

echo "== Each folder of src/ includes only its own and lower layers"
python3 scripts/check_layers.py src

echo "== Public headers compile as C99"
for header in include/kestrix/*.h; do
  echo "#include \"${header#include/}\""
done | gcc -std=c99 -pedantic -Wall -Wextra -Werror -Iinclude -fsyntax-only -x c -

echo "== ASan + UBSan build and tests"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKX_SANITIZE=address -DKX_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
echo "== Each folder's objects call only their own and lower layers"
python3 scripts/check_layers.py src --objects build-asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"
# Each sanitizer build is removed once its tests have passed, so that the
# run never holds more than one of them on disk.
[ -z "${KX_CLEAN_BUILDS:-}" ] || rm -rf build-asan

echo "== ThreadSanitizer build and threaded tests"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKX_SANITIZE=thread -DKX_BENCH=OFF >/dev/null
cmake --build build-tsan -j "$jobs"
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build-tsan --output-on-failure -j "$jobs" -R Threaded
[ -z "${KX_CLEAN_BUILDS:-}" ] || rm -rf build-tsan

echo "== Release build of the benchmarks and tools (compiled, not run)"
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKX_TESTS=OFF >/dev/null
cmake --build build-release -j "$jobs"

if ls fuzz/*.cpp >/dev/null 2>&1; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX_FUZZ=ON \
    -DKX_TESTS=OFF -DKX_BENCH=OFF >/dev/null
  cmake --build build-fuzz -j "$jobs"
  targets=(build-fuzz/fuzz/fuzz_*)
  fuzz_seconds=$(( fuzz_budget / ${#targets[@]} ))
  [ "$fuzz_seconds" -ge 5 ] || fuzz_seconds=5
  echo "== Fuzz targets (${#targets[@]} targets, ${fuzz_seconds}s each)"
  for target in "${targets[@]}"; do
    name=$(basename "$target")
    corpus="build-fuzz/corpus/${name#fuzz_}"
    mkdir -p "$corpus"
    seeds="fuzz/seeds/${name#fuzz_}"
    [ -d "$seeds" ] || seeds=""
    dict="fuzz/${name#fuzz_}.dict"
    if [ -f "$dict" ]; then dict="-dict=$dict"; else dict=""; fi
    echo "-- $name"
    "$target" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -timeout=10 $dict "$corpus" $seeds 2>&1 | tail -n 3
    test "${PIPESTATUS[0]}" -eq 0
  done
fi
echo "== all tests passed"
