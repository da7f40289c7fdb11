#!/usr/bin/env bash
# Dialogs stay above the map, with a window manager and without: the
# program runs on a real X server (Xvfb), is driven with real X input
# (xdotool), and what the server stacks is read back after a click in the
# map while each command dialog is up. Usage: dialogs_above_map.sh PROGRAM
# SAMPLES GRABS. Exits 77 (skipped) when a tool is missing.
#
# Every step waits for what it needs (a server, a window manager that has
# taken over the screen, a window with its title, a menu, the click taken
# by the window manager or the program), never for a fixed time; a wait
# gives up only after Limit seconds, or at once when the program has ended.
set -uo pipefail
prog=$1 samples=$2 grabs=$3
[ -x "$prog" ] || { echo "$prog is not built here"; exit 77; }
for t in Xvfb openbox xdotool xprop xwininfo import; do
  command -v "$t" >/dev/null || { echo "$t is not installed"; exit 77; }
done
mkdir -p "$grabs"
# A real X server, whatever the suite's environment says.
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
work=$(mktemp -d)
pids=()
program=""
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Seconds a wait may take on a loaded machine before it counts as failed.
Limit=120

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
# The shown window whose title is exactly this; fails while there is none.
# (xdotool fails too when a window goes while it looks: the wait looks again.)
shown() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 | grep .; }
# Every shown window of the program, named or not (menus have no title).
all_windows() { xdotool search --onlyvisible --classname . 2>/dev/null | sort; }
# A window of the program is shown that was not among these.
new_window() { comm -13 <(echo "$1") <(all_windows) | grep -q .; }
# The window manager has taken over the screen. (xprop succeeds also when
# the root has no such property, so its answer is read.)
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
# The click in the map was taken: the window manager made the map's window
# the active one, or (without one) the program gave it the keyboard.
map_took_click() {
  if [ "$wm" = yes ]; then
    xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | grep -qi "$(printf '0x%x' "$main")\$"
  else
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$main" ]
  fi
}

# Whether window a lies above window b: the window manager's stacking list
# (bottom first) when there is one, else the server's order of the root's
# children (top first).
above() {
  local a=$1 b=$2 order
  if [ "$wm" = yes ]; then
    order=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*#//; s/,/\n/g' | tr -d ' ' | tac)
  else
    order=$(xwininfo -root -children | awk '$1 ~ /^0x/ {print $1}')
  fi
  local ia ib
  ia=$(echo "$order" | grep -n -i "^$(printf '0x%x' "$a")\$" | cut -d: -f1)
  ib=$(echo "$order" | grep -n -i "^$(printf '0x%x' "$b")\$" | cut -d: -f1)
  [ -n "$ia" ] && [ -n "$ib" ] && [ "$ia" -lt "$ib" ]
}
gone() { ! xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$1"; }

# One session: the program on a fresh server, the sample model loaded.
session() {
  wm=$1
  program=""
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  exec 3>&-
  until_ok test -s "$work/display" || { fail "no X server"; return; }
  export DISPLAY=":$(cat "$work/display")"
  : >"$work/display"
  if [ "$wm" = yes ]; then
    openbox >/dev/null 2>&1 &
    pids+=($!)
    # The program starts under the window manager, not while it is taking
    # over the windows already there.
    until_ok wm_running || { fail "openbox did not start"; return; }
  fi
  rm -rf "$work/run" && mkdir "$work/run" && cp "$samples"/* "$work/run/"
  (cd "$work/run" && exec "$prog" >"$work/program.log" 2>&1) &
  program=$!
  pids+=($program)
  until_ok shown Input || { fail "[$wm] no settings question"; return; }
  xdotool windowactivate --sync "$(shown Input)" >/dev/null 2>&1 ||
    xdotool windowfocus --sync "$(shown Input)" >/dev/null 2>&1
  xdotool key y
  until_ok shown 'Zeltramo 2\.1  .*demo\.fem' || { fail "[$wm] the model was not loaded"; return; }
  main=$(shown 'Zeltramo 2\.1  .*demo\.fem')

  # name, the dialog's title, menu item x, pop-up item y (0: none), how the
  # dialog is ended
  local cases=(
    "About:About Zeltramo:723:52:Return"
    "Options:Choose an option:251:0:Return"
    "Surfer:Surfer grid:202:30:Return"
    "Profile:Profile:306:30:Escape"
    "Intersect:Intersect:446:0:Escape"
    "Flowlines:input:515:0:Escape"
  )
  local c name title x y end before dlg
  for c in "${cases[@]}"; do
    IFS=: read -r name title x y end <<<"$c"
    before=$(all_windows)
    xdotool mousemove --window "$main" "$x" 10 click 1
    if [ "$y" != 0 ]; then
      until_ok new_window "$before" || { fail "[$wm] $name: no menu opened"; continue; }
      xdotool mousemove --window "$main" $((x + 8)) "$y" click 1
    fi
    until_ok shown "$title" || { fail "[$wm] $name: no dialog came up"; continue; }
    dlg=$(shown "$title")
    xprop -id "$dlg" WM_TRANSIENT_FOR | grep -q "window id" || fail "[$wm] $name: not transient for its owner"
    # A click in the map, as a user does while a dialog is up; once it is
    # taken, the dialog is above the map (or comes back above it).
    xdotool mousemove --window "$main" 200 400 click 1
    until_ok map_took_click || fail "[$wm] $name: the click in the map was not taken"
    until_ok above "$dlg" "$main" || fail "[$wm] $name: the dialog went behind the map"
    import -window root "$grabs/wm-$wm-$name.png" 2>/dev/null
    xdotool windowactivate --sync "$dlg" >/dev/null 2>&1 || xdotool windowfocus --sync "$dlg" >/dev/null 2>&1
    xdotool key "$end"
    until_ok gone "$dlg" || fail "[$wm] $name: $end did not end the dialog"
    # Whatever else the command put up is dismissed.
    local w
    for w in $(comm -13 <(echo "$before") <(all_windows)); do
      [ "$w" = "$main" ] && continue
      xdotool windowactivate --sync "$w" >/dev/null 2>&1 || xdotool windowfocus --sync "$w" >/dev/null 2>&1
      xdotool key Escape
      until_ok gone "$w"
    done
  done
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  pids=()
  program=""
}

session yes
session no
if [ "$failures" -ne 0 ]; then
  echo "program log:"; tail -20 "$work/program.log" 2>/dev/null
  echo "$failures failed checks; grabs in $grabs"
  exit 1
fi
echo "every dialog stayed above the map, with and without a window manager"
