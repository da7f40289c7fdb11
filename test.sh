#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite; then the
# same suite built with AddressSanitizer and UndefinedBehaviorSanitizer, and
# every reader's fuzz target, built in that same tree, for a bounded time
# from its corpus (docs/fuzzing.md). Each phase says how long it took
# (docs/ci-time.md).
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc)
# At the end, whatever ended the run, every test that was skipped or did
# not run, by name, with the reason it gave.
skipped_report() {
  local records=()
  for tree in build build-sanitize; do
    [ -f "$tree/Testing/junit.xml" ] && records+=("$tree/Testing/junit.xml")
  done
  [ ${#records[@]} -gt 0 ] && python3 tools/list-skipped.py "skipped tests" "${records[@]}" >&2
  return 0
}
rm -f build/Testing/junit.xml build-sanitize/Testing/junit.xml
trap skipped_report EXIT
phase() {
  local start=$SECONDS
  "$@"
  echo "phase: $* took $((SECONDS - start)) s" >&2
}
phase tools/install-deps.sh
phase cmake --preset default >/dev/null
phase cmake --build --preset default -j "$jobs"
phase ctest --preset default -j "$jobs" --output-junit "$PWD/build/Testing/junit.xml"

phase cmake --preset sanitize >/dev/null
phase cmake --build --preset sanitize -j "$jobs"
# CTest starts the longest tests first where it has their times: the
# sanitizer suite, the same tests, takes those the default suite just took.
costs=Testing/Temporary/CTestCostData.txt
if [ -f "build/$costs" ] && [ ! -f "build-sanitize/$costs" ]; then
  mkdir -p "build-sanitize/$(dirname "$costs")"
  cp "build/$costs" "build-sanitize/$costs"
fi
phase ctest --preset sanitize -j "$jobs" --output-junit "$PWD/build-sanitize/Testing/junit.xml"
phase tools/run-fuzzers.sh 6 1000000 "$jobs"
