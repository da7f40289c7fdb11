#!/usr/bin/env bash
# Runs one CTest run of a test program (a few tests of one suite in one
# process) and judges it by what the program recorded as it went
# (test_main.cpp), not by its exit status alone:
# - a test that ends the process (exit(0) through the library's own exits,
#   _Exit, abort) fails the run, named, whatever the status: otherwise a
#   status of 0 would end the run green and the tests after it never run;
# - a run that holds a skipped test is reported skipped (77), each skipped
#   test named with its reason, instead of passing with the skip unseen;
# - a run that does not end within its limit is stopped and reported hung,
#   with the test it was in.
#
# usage: test_run.sh SECONDS RECORD PROGRAM [ARGUMENTS...]
#   SECONDS  how long the run may take (below CTest's own limit, so that the
#            run, not CTest, says which test hung)
#   RECORD   where the run's record lies: a folder of this run alone,
#            RECORD.XXXXXX, made fresh and removed at the end
#
# Each run judges its own process only: two runs of one test at once (two
# CTest runs in one tree) would otherwise share a record, and a run whose
# process ended early would pass on the "done" the other one wrote.
set -u
limit=$1
stem=$2
shift 2
mkdir -p "$(dirname "$stem")"
if ! record_dir=$(mktemp -d "$stem.XXXXXX"); then
  echo "NO RECORD: the run could not make its record beside $stem; it did not run." >&2
  exit 1
fi
trap 'rm -rf "$record_dir"' EXIT
record=$record_dir/run

started=$SECONDS
QUINDA_TEST_RECORD=$record timeout --kill-after=10 "$limit" "$@"
status=$?
took=$((SECONDS - started))

state=""
[ -f "$record.state" ] && state=$(cat "$record.state")
where=${state#* }
case "$state" in
  in\ *) place="inside test $where" ;;
  after\ *) place="after test $where" ;;
  *) place="before its first test" ;;
esac

# timeout(1) answers 124 when the run ended at its word, 137 when it had to
# kill it.
if [ "$status" -eq 124 ] || { [ "$status" -eq 137 ] && [ "$took" -ge "$limit" ]; }; then
  echo "HUNG: the run did not end within $limit s; it was stopped $place." >&2
  exit 1
fi
if [ "${state%% *}" != done ]; then
  echo "ENDED EARLY: the process ended with status $status $place; the tests after it did not run." >&2
  exit 1
fi
[ "$status" -ne 0 ] && exit "$status"
if [ -s "$record.skipped" ]; then
  echo "SKIPPED: this run holds skipped tests:"
  sed 's/^/SKIPPED /' "$record.skipped"
  exit 77
fi
exit 0
