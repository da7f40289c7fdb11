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
source "$(dirname "$0")/x_session.sh"
x_session_begin

# The click in the map was taken: the window manager made the map's window
# the active one, or (without one) the program gave it the keyboard.
map_took_click() {
  if [ "$wm" = yes ]; then
    xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | grep -qi "$(printf '0x%x' "$main")\$"
  else
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$main" ]
  fi
}

# One session: the program on a fresh server, the sample model loaded.
session() {
  wm=$1
  start_server "$wm" || { fail "$why"; return; }
  start_program || { fail "[$wm] $why"; return; }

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
  stop_started
}

session yes
session no
x_session_end "every dialog stayed above the map, with and without a window manager"
