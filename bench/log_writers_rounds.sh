#!/usr/bin/env bash
# Rounds of bench/log_writers_compare.sh for two builds side by side: each
# round runs the old build, the new one and python-can's writers (the order
# of the two builds alternates), then the medians of every writer, of the
# new/old ratio of each round, and of CSV frame / CSVWriter and
# ASCII / ASCWriter of each round.
# Usage: bench/log_writers_rounds.sh NEW_BUILD OLD_BUILD [rounds] (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."
new=$1
old=$2
rounds=${3:-5}
table=$(mktemp)
trap 'rm -f "$table"' EXIT
for round in $(seq "$rounds"); do
  if ((round % 2)); then order="old new"; else order="new old"; fi
  for which in $order; do
    build=$new
    [[ $which == old ]] && build=$old
    bench/log_writers_compare.sh "$build" | grep '^libkestrix' | sed "s/^/$round $which /"
  done
  /usr/bin/python3 bench/log_writers_pycan.py 200000 | sed "s/^/$round pycan /"
done >"$table"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores, $rounds rounds"
awk '
  function median(list, n,    i, j, t, a) {
    n = split(list, a, " ")
    for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  {
    # round, build, then the writer name up to the figure.
    line = $0; sub(/^[0-9]+ [a-z]+ /, "", line)
    name = line; sub(/ +[0-9.]+ M frames\/s.*/, "", name)
    n = split(line, f, " "); for (i = 1; i <= n; ++i) if (f[i] == "M") { value = f[i - 1]; break }
    key = $2 "|" name
    values[key] = values[key] " " value
    at[$1 "|" key] = value
    names[name] = 1; builds[$2] = 1; last = $1
  }
  END {
    printf "%-30s %10s %10s %10s %12s\n", "writer (M frames/s)", "old", "new", "pycan", "new/old"
    for (name in names) {
      ratios = ""
      for (r = 1; r <= last; ++r)
        if (("" r "|old|" name) in at && at[r "|old|" name] > 0) ratios = ratios " " at[r "|new|" name] / at[r "|old|" name]
      printf "%-30s %10s %10s %10s %12s\n", name, \
        ("old|" name) in values ? sprintf("%.3f", median(values["old|" name])) : "", \
        ("new|" name) in values ? sprintf("%.3f", median(values["new|" name])) : "", \
        ("pycan|" name) in values ? sprintf("%.3f", median(values["pycan|" name])) : "", \
        ratios != "" ? sprintf("%.3f", median(ratios)) : ""
    }
    for (pair = 1; pair <= 2; ++pair) {
      ours = pair == 1 ? "libkestrix CSV frame" : "libkestrix ASCII"
      theirs = pair == 1 ? "python-can CSVWriter" : "python-can ASCWriter"
      for (build in builds) {
        if (build == "pycan") continue
        list = ""; each = ""
        for (r = 1; r <= last; ++r) {
          q = at[r "|" build "|" ours] / at[r "|pycan|" theirs]
          list = list " " q; each = each sprintf(" %.1f", q)
        }
        printf "%s / %s (%s): median %.1f, rounds%s\n", ours, theirs, build, median(list), each
      }
    }
  }' "$table"
