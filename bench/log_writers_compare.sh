#!/usr/bin/env bash
# The log writers beside python-can's ASCII and CSV writers, in one table.
# Usage: bench/log_writers_compare.sh [build folder] (default build-release).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
"$build/bench/bench_log_writers" --benchmark_format=csv 2>/dev/null |
  awk -F, '
    BEGIN { split("binary message,ASCII,legacy binary,legacy ASCII,CSV frame,CSV signal", name, ",") }
    # The counters are found by their column names.
    /^name,/ { for (i = 1; i <= NF; ++i) column[$i] = i }
    /^"BM_Writer\/format:/ {
      match($1, /format:[0-9]+/); format = substr($1, RSTART + 7, RLENGTH - 7)
      printf "%-22s %10.3f M frames/s %8.1f MB/s\n", "libkestrix " name[format + 1],
             $column["\"frames/s\""] / 1e6, $column["\"MB/s\""]
    }'

if /usr/bin/python3 -c "import can" 2>/dev/null; then
  /usr/bin/python3 bench/log_writers_pycan.py 200000
else
  echo "python-can is not installed: its writers are not measured"
fi
