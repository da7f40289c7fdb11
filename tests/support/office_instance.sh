#!/usr/bin/env bash
# One instance of the office program for a whole test run. Every test's
# conversion ("soffice --convert-to" with this profile, tests/support/
# office.h) is handed to it and done there, instead of each test starting
# the program: seconds each, and many more on a loaded machine. It holds an
# empty document open so that it stays up between conversions (without one
# it ends after the first), and it is up once that document is open: the
# program then writes the document's lock file beside it. The suite starts
# it before the tests that convert and stops it after them
# (tests/CMakeLists.txt). It never fails the run: where the program is
# missing or does not come up, each test starts its own as before.
#   office_instance.sh start|stop PROFILE-FOLDER
set -u
action=${1:-}
profile=${2:-}
pidfile="$profile/instance.pid"
held="$profile/held.txt"
lock="$profile/.~lock.held.txt#"

stop() {
  [ -s "$pidfile" ] || return 0
  pid=$(cat "$pidfile")
  rm -f "$pidfile" "$lock"
  # The instance leads a session of its own: its launcher and the office
  # process end together.
  kill -TERM -- "-$pid" 2>/dev/null || return 0
  i=0
  while kill -0 -- "-$pid" 2>/dev/null && [ "$i" -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
  kill -KILL -- "-$pid" 2>/dev/null
  rm -f "$lock"
  return 0
}

# The folder as a file URL, every byte but the unreserved ones escaped (a
# checkout's path may hold blanks).
url() {
  printf 'file://'
  printf '%s' "$1" | od -An -tx1 -v | tr -s ' \n' '\n\n' | while read -r h; do
    case $h in
      '') ;;
      2[def] | 3[0-9] | 4[1-9a-f] | 5[0-9a] | 5f | 6[1-9a-f] | 7[0-9a] | 7e) printf "\\$(printf '%03o' "0x$h")" ;;
      *) printf '%%%s' "$h" ;;
    esac
  done
}

case $action in
stop) stop; exit 0 ;;
start) [ -n "$profile" ] || { echo "usage: $0 start|stop PROFILE-FOLDER" >&2; exit 2; } ;;
*) echo "usage: $0 start|stop PROFILE-FOLDER" >&2; exit 2 ;;
esac

command -v soffice >/dev/null 2>&1 || { echo "no office program: each test starts its own"; exit 0; }
stop
mkdir -p "$profile"
rm -f "$lock"
: >"$held"
setsid soffice --headless --norestore --nologo "-env:UserInstallation=$(url "$profile/user")" "$held" \
  </dev/null >/dev/null 2>&1 &
echo $! >"$pidfile"
# Up when the held document is open; a first start makes the profile,
# which takes long on a loaded machine.
i=0
while [ ! -e "$lock" ] && [ "$i" -lt 3000 ] && kill -0 "$(cat "$pidfile")" 2>/dev/null; do
  sleep 0.1
  i=$((i + 1))
done
if [ -e "$lock" ]; then
  echo "office instance up: $(url "$profile/user")"
else
  stop
  echo "the office instance did not come up: each test starts its own"
fi
exit 0
