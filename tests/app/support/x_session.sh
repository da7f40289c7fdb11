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
  [ -z "${samples:-}" ] || samples=$(readlink -f "$samples")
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
  program=""
}
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Seconds a wait may take on a loaded machine before it counts as failed.
Limit=120
# The program's process once started; a wait ends early when it has ended.
program=""

# Waits until the command succeeds: false after Limit seconds, or as soon as
# the program has ended (it will not show anything more then).
until_ok() {
  local deadline=$((SECONDS + Limit))
  while :; do
    "$@" >/dev/null 2>&1 && return 0
    if [ -n "$program" ] && ! kill -0 "$program" 2>/dev/null; then
      echo "the program has ended"
      return 1
    fi
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.05
  done
}
# The shown window whose title is exactly this (a pattern); fails while
# there is none. (xdotool fails too when a window goes while it looks: the
# wait looks again.)
shown() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 | grep .; }
# Every shown window of the program, named or not (menus have no title).
all_windows() { xdotool search --onlyvisible --classname . 2>/dev/null | sort; }
# A window of the program is shown that was not among these.
new_window() { comm -13 <(echo "$1") <(all_windows) | grep -q .; }
# The window is no longer shown.
gone() { ! xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$1"; }
# The window manager has taken over the screen. (xprop succeeds also when
# the root has no such property, so its answer is read.)
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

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
    wm_pid=""
    # The program starts under the window manager, not while it is taking
    # over the windows already there.
    until_ok wm_up || { why="openbox did not start: $(tail -n 3 "$work/openbox.log" 2>/dev/null)"; return 1; }
  fi
}
# Whether the window manager runs on the server; one that has ended (on a
# loaded machine it may lose its start to the server) is started again, so
# that only a window manager that never comes fails the wait.
wm_up() {
  wm_running && return 0
  if [ -z "$wm_pid" ] || ! kill -0 "$wm_pid" 2>/dev/null; then
    openbox >>"$work/openbox.log" 2>&1 &
    wm_pid=$!
    pids+=($wm_pid)
  fi
  return 1
}

# The program in a fresh copy of the samples, the settings of the last run
# read: the sample model is loaded. $main is its main window. False, with
# the reason in $why, when that does not come.
start_program() {
  rm -rf "$work/run" && mkdir "$work/run" && cp "$samples"/* "$work/run/"
  (cd "$work/run" && exec "$prog" >"$work/program.log" 2>&1) &
  program=$!
  pids+=($program)
  until_ok shown Input || { why="no settings question"; return 1; }
  xdotool windowactivate --sync "$(shown Input)" >/dev/null 2>&1 ||
    xdotool windowfocus --sync "$(shown Input)" >/dev/null 2>&1
  xdotool key y
  until_ok shown 'Zeltramo 2\.1  .*demo\.fem' || { why="the model was not loaded"; return 1; }
  main=$(shown 'Zeltramo 2\.1  .*demo\.fem')
}

# The stacking of the windows on the screen, top first: the window
# manager's list when there is one ($wm is yes), else the server's order of
# the root's children (which xwininfo lists top first).
stacking() {
  if [ "$wm" = yes ]; then
    xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*#//; s/,/\n/g' | tr -d ' ' | tac
  else
    xwininfo -root -children | awk '$1 ~ /^0x/ {print $1}'
  fi
}
# Window a lies above window b in a stacking kept in a file; both are in it.
above_in() {
  local ia ib
  ia=$(grep -n -i "^$(printf '0x%x' "$2")\$" "$1" | cut -d: -f1)
  ib=$(grep -n -i "^$(printf '0x%x' "$3")\$" "$1" | cut -d: -f1)
  [ -n "$ia" ] && [ -n "$ib" ] && [ "$ia" -lt "$ib" ]
}
# Window a lies above window b now.
above() { stacking >"$work/stacking" && above_in "$work/stacking" "$1" "$2"; }

# The menu item of the main window at this path of keys after F10 (Right
# along the menu bar, Down into a pop-up and along it), chosen with Return:
# the same keys whatever shape the bar has at a size.
choose() {
  xdotool windowactivate --sync "$main" >/dev/null 2>&1 || xdotool windowfocus --sync "$main" >/dev/null 2>&1
  # shellcheck disable=SC2086
  xdotool key F10 $1 Return
}

# The main window ($main) on the screen, its pictures and its sizes.

# The window's place and size on the screen: "X Y W H".
geometry() {
  xwininfo -id "$main" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
                              /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}
has_size() { [ "$(geometry | cut -d' ' -f3-)" = "$1 $2" ]; }
differs_from_size() { [ "$(geometry | cut -d' ' -f3-)" != "$1 $2" ]; }
maximised() { xprop -id "$main" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_VERT; }
not_maximised() { ! maximised; }

grab() { import -window "$main" "$1" 2>/dev/null; }
# Pixels that differ between two grabs (and "size" when their sizes differ).
differing() {
  local n
  n=$(compare -metric AE "$1" "$2" null: 2>&1 | awk '{print $1}')
  case "$n" in '' | *[!0-9]*) echo size ;; *) echo "$n" ;; esac
}
# The program does nothing: its main thread sleeps, and the program has
# taken no processor time since the last look.
idle() {
  local now before
  now=$(awk '{print $3, $14 + $15}' "/proc/$program/stat" 2>/dev/null) || return 1
  before=$(cat "$work/cpu" 2>/dev/null)
  echo "$now" >"$work/cpu"
  [ "${now%% *}" = S ] && [ "$now" = "$before" ]
}
# The picture no longer changes: this grab is the one before it, and the
# program did nothing in between (two equal grabs alone may both come
# before a redraw that the program has not got round to).
unchanged() {
  grab "$work/b.png" || return 1
  local n
  n=$(differing "$work/a.png" "$work/b.png")
  mv "$work/b.png" "$work/a.png"
  idle && [ "$n" = 0 ]
}
settled() { rm -f "$work/cpu" && grab "$work/a.png" && idle; until_ok unchanged; }
# The window shows the picture in the file ($n: the pixels that differ).
shows() { grab "$work/now.png" && n=$(differing "$1" "$work/now.png") && [ "$n" = 0 ]; }
# Unless the window comes to show the picture in FILE: a failure, what is
# wrong said, the grab kept as $grabs/NAME.png.
#   expect_picture FILE NAME WRONG
expect_picture() {
  n=""
  until_ok shows "$1" && return 0
  cp "$work/now.png" "$grabs/$2.png" 2>/dev/null
  fail "$2: $3 ($n pixels differ; $grabs/$2.png)"
}

# A double click on the window manager's title bar, above the window.
title_double_click() {
  local x y w h
  read -r x y w h < <(geometry)
  xdotool mousemove $((x + w / 2)) $((y - 8)) click --repeat 2 --delay 100 1
}

# Sizes the window by the window manager's request and waits for the
# picture to settle at that size.
size_to() {
  xdotool windowsize --sync "$main" "$1" "$2" >/dev/null 2>&1
  until_ok has_size "$1" "$2" || { fail "the window did not become $1 x $2"; return 1; }
  settled || fail "the picture at $1 x $2 never settled"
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
