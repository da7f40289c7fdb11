#!/usr/bin/env bash
# What a run of ./test.sh spent, from what the run left in its build trees:
# the compile time of each kind of object (from Ninja's log: seconds of one
# core each), and the slowest tests of each suite with the sum of all (from
# CTest's log). The phases' wall times are the "phase:" lines ./test.sh
# prints (docs/ci-time.md).
# Run from the checkout's folder; a tree built more than once counts the
# last build of each object.
#   tools/ci-figures.sh [tests to list per suite]
set -eu
top=${1:-15}
for tree in build build-sanitize; do
  [ -f "$tree/.ninja_log" ] || continue
  echo "== $tree: compile seconds by kind (one core each)"
  awk -F'\t' 'NR > 1 { last[$4] = ($2 - $1) / 1000 } END {
    for (n in last) {
      d = last[n]; kind = "other"
      if (n ~ /quinda_headers_/) kind = "layer checks: headers alone"
      else if (n ~ /^platform\//) kind = "platform"
      else if (n ~ /^tests\/CMakeFiles\/[a-z_]+_fuzz\.dir\// && n !~ /test_fuzz/) kind = "fuzz targets"
      else if (n ~ /^tests\/.*\.(o|gch|pch)$/) kind = "test code"
      else if (n ~ /^tests\//) kind = "test links"
      else if (n ~ /quinda_[a-z]+\.dir\/lib\//) kind = "lib"
      else if (n ~ /^app\//) kind = "app"
      else if (n ~ /^bench\//) kind = "benchmarks"
      else if (n ~ /^tools\//) kind = "tools"
      s[kind] += d; c[kind]++; all += d
    }
      for (k in s) printf "  %-30s %5d steps %7.0f s\n", k, c[k], s[k]
      printf "  %-30s %5s       %7.0f s\n", "all", "", all
    }' "$tree/.ninja_log" | sort -t$'\t' -k1,1
  log="$tree/Testing/Temporary/LastTest.log"
  [ -f "$log" ] || continue
  echo "== $tree: slowest tests (seconds), and all"
  awk '/^[0-9]+\/[0-9]+ Testing: / {name = $3} /^Test time = / {print $4, name; sum += $4; n++}
       END {printf "%.0f all %d tests\n", sum, n > "/dev/stderr"}' "$log" 2>&1 >/dev/null | sed 's/^/  /'
  awk '/^[0-9]+\/[0-9]+ Testing: / {name = $3} /^Test time = / {print $4, name}' "$log" |
    sort -rn | head -n "$top" | sed 's/^/  /'
done
