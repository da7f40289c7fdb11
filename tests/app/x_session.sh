# What the tests that run the program on a real X server share; sourced by
# them after they set prog, samples and grabs. Exits 77 (skipped) when a
# tool named on x_session_begin is missing.

# Checks the tools, and readies the work directory, the grabs' directory
# and the cleanup of what the test starts.
x_session_begin() {
  local t
  [ -x "$prog" ] || { echo "$prog is not built here"; exit 77; }
  # The program runs in a directory of its own.
  prog=$(readlink -f "$prog")
  samples=$(readlink -f "$samples")
  for t in Xvfb openbox xdotool xprop xwininfo import "$@"; do
    command -v "$t" >/dev/null || { echo "$t is not installed"; exit 77; }
  done
  mkdir -p "$grabs"
  # A real X server, whatever the suite's environment says.
  export QT_QPA_PLATFORM=xcb
  unset WAYLAND_DISPLAY
  work=$(mktemp -d)
  pids=()
  failures=0
  trap x_session_cleanup EXIT
}
x_session_cleanup() {
  stop_started
  rm -rf "$work"
}
# Ends what the test started (by process id).
stop_started() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  pids=()
}
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Waits up to 30 s (a loaded machine) for a command to succeed.
until_ok() {
  local i
  for i in $(seq 1 300); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}
shown() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }

# A fresh X server (Xvfb picks a free display), with openbox when the
# argument is "yes". False, with the reason in $why, when one does not start.
start_server() {
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  exec 3>&-
  until_ok test -s "$work/display" || { why="no X server"; return 1; }
  export DISPLAY=":$(cat "$work/display")"
  : >"$work/display"
  if [ "$1" = yes ]; then
    openbox >/dev/null 2>&1 &
    pids+=($!)
    until_ok xprop -root _NET_SUPPORTING_WM_CHECK || { why="openbox did not start"; return 1; }
  fi
}

# The program in a fresh copy of the samples, the settings of the last run
# read: the sample model is loaded. $main is its main window. False, with
# the reason in $why, when that does not come.
start_program() {
  rm -rf "$work/run" && mkdir "$work/run" && cp "$samples"/* "$work/run/"
  (cd "$work/run" && exec "$prog" >"$work/program.log" 2>&1) &
  pids+=($!)
  until_ok shown '^Input$' || { why="no settings question"; return 1; }
  xdotool windowactivate --sync "$(shown '^Input$')" >/dev/null 2>&1
  xdotool key y
  until_ok shown 'demo\.fem' || { why="the model was not loaded"; return 1; }
  main=$(shown 'demo\.fem')
}

# The end of the test: its failures, the program's last words.
x_session_end() {
  if [ "$failures" -ne 0 ]; then
    echo "program log:"; tail -20 "$work/program.log" 2>/dev/null
    echo "$failures failed checks; grabs in $grabs"
    exit 1
  fi
  echo "$1"
}
