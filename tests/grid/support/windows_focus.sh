#!/usr/bin/env bash
# Keys and the activation with several windows of the library open: a small
# program of the library (windows_probe) shows its root window, an editor
# window over part of it and, in the second session, a grid window, each a
# window of its own on a real X server (Xvfb) under a window manager
# (openbox), all opened before its message loop runs, and is driven with
# real X input (xdotool). The program writes every library message it
# takes, and the editor's text when a window is closed.
#  - The editor, opened last, stays above the root window and active once
#    the program has taken the window manager's notices of both: "abcd"
#    typed without a click goes into it, and a click where it lies over the
#    root window is a click in the editor. Typed into after that click, it
#    has every key ("abcdefgh"), the root window none: the activation stays
#    with the window clicked.
#  - A dialog shown modally over the root window keeps the activation and
#    the keyboard when the window manager gives them to the root window (a
#    click on its title bar, its close box, a double click that maximises
#    it): they come back to the dialog, Escape ends it, and the root
#    window's close box closed nothing. So does the library's file dialog,
#    a dialog of the toolkit's own, when the root window is clicked into:
#    a name typed then is its choice.
#  - Keys typed at full speed while the focus moves reach, in order, the
#    window that has the focus when the program takes them. Eight times: a
#    click on a cell of the grid window, then "3 Tab 2 Return": the cell
#    keeps the 3 and the next cell the 2 (the 2 came while the first cell's
#    editor was destroyed and the next one's made); then "Alt+S g 3 Tab 2
#    Return": Alt+S opens the Search menu, g chooses Goto Cell, and the
#    dialog that opens takes column 3 and row 2.
#  - With a grid window clicked first, then the editor: the editor gets the
#    keys and the grid window tells of no cell once the editor has the
#    keyboard (two windows that took the activation from each other told
#    of the grid's cell tens of times a second).
# Usage: windows_focus.sh PROGRAM GRABS. Exits 77 (skipped) when a tool is
# missing. Every step waits for what it needs, never for a fixed time.
set -uo pipefail
prog=$1 grabs=$2 samples=""
source "$(dirname "$0")/../../app/support/x_session.sh"
x_session_begin

log="$work/program.log"
# The window manager's active window is w.
active_is() { xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | grep -qi "$(printf '0x%x' "$1")\$"; }
# The program told of a closed window.
closed() { grep -q '^closed' "$log"; }
# A click at a point of a window (x, y from its top-left corner).
click_in() {
  local X Y WIDTH HEIGHT SCREEN
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + $2)) $((Y + $3)) click 1
}

# The program on a fresh server with openbox; $root, $editor and $grid are
# its windows. False, with the reason in $why, when they do not come.
start_probe() {
  wm=yes
  start_server "$wm" || return 1
  (cd "$work" && exec "$prog" "$1" >"$log" 2>&1) &
  program=$!
  pids+=($program)
  until_ok grep -q '^ready' "$log" || { why="the program did not start"; return 1; }
  until_ok shown 'Probe root' || { why="no root window"; return 1; }
  until_ok shown 'Probe editor' || { why="no editor window"; return 1; }
  root=$(shown 'Probe root')
  editor=$(shown 'Probe editor')
  grid=""
  if [ "$1" = grid ]; then
    until_ok shown 'Probe grid' || { why="no grid window"; return 1; }
    grid=$(shown 'Probe grid')
  fi
}

# Where the editor is clicked: in its text, over the root window.
editor_click=(60 120)
covers_root() {
  local X Y WIDTH HEIGHT SCREEN ex ey
  eval "$(xdotool getwindowgeometry --shell "$editor")"
  ex=$((X + editor_click[0])) ey=$((Y + editor_click[1]))
  eval "$(xdotool getwindowgeometry --shell "$root")"
  [ "$ex" -ge "$X" ] && [ "$ex" -lt $((X + WIDTH)) ] && [ "$ey" -ge "$Y" ] && [ "$ey" -lt $((Y + HEIGHT)) ]
}
# Types TEXT into the editor's text after a click in it (editor_click),
# once it is the active window, and closes it with the window manager's
# close key; the text the program then read from the editor is in $text.
# The lines the program wrote before the typing are $before.
#   type_into_editor TAG TEXT
type_into_editor() {
  click_in "$editor" "${editor_click[@]}"
  until_ok active_is "$editor" || { fail "[$1] the click did not activate the editor"; return 1; }
  before=$(wc -l <"$log")
  xdotool type --delay 20 "$2"
  xdotool key alt+F4
  until_ok closed || { fail "[$1] the editor was not closed"; return 1; }
  text=$(sed -n 's/^closed [0-9]* text //p' "$log")
}

# The window manager changed its active window since the spy's line FROM
# (the spy writes the active window each time it changes).
active_changed_since() { [ "$(wc -l <"$work/spy")" -gt "$1" ]; }
# A click that the window manager answers by activating the root window,
# while the modal dialog $dlg is up: the activation comes back to the
# dialog once the window manager has taken the click.
#   click_root_frame WHAT COMMAND...
click_root_frame() {
  local what=$1 from
  shift
  from=$(wc -l <"$work/spy")
  "$@"
  until_ok active_changed_since "$from" || fail "[modal] the window manager took no $what"
  until_ok active_is "$dlg" || fail "[modal] after a $what the root window kept the activation"
}
root_title_click() { xdotool mousemove $((x + w / 2)) $((y - 8)) click 1; }
root_close_box() { xdotool mousemove $((x + w - 10)) $((y - 10)) click 1; }
# Near the root window's lower left corner, where no dialog lies.
root_client_click() { xdotool mousemove $((x + 20)) $((y + h - 40)) click 1; }

# The editor over part of the root window, then a dialog shown modally.
if start_probe editor; then
  until_ok active_is "$editor" || fail "[editor] the editor opened last is not the active window"
  xdotool type --delay 20 abcd
  # The program has taken the keys, and the notices that came before them.
  rm -f "$work/cpu"
  until_ok idle
  above "$editor" "$root" || fail "[editor] the root window came above the editor opened after it"
  active_is "$editor" || fail "[editor] the editor lost the activation"
  [ "$failures" -eq 0 ] || import -window root "$grabs/windows-focus-editor.png" 2>/dev/null
  covers_root || fail "[editor] the editor's click does not lie over the root window"
  type_into_editor editor efgh && {
    [ "$text" = abcdefgh ] || fail "[editor] the editor got \"$text\" of \"abcdefgh\""
    grep -q '^message 1 0 ' "$log" && fail "[editor] keys reached the root window: $(grep -c '^message 1 0 ' "$log")"
    grep -q "^closed $(sed -n 's/^ready root 0 editor \([0-9]*\).*/\1/p' "$log") " "$log" ||
      fail "[editor] another window than the editor was closed: $(grep '^closed' "$log")"
  }
  if until_ok shown 'Goto Cell'; then
    dlg=$(shown 'Goto Cell')
    until_ok active_is "$dlg" || fail "[modal] the dialog is not the active window"
    xprop -root -spy _NET_ACTIVE_WINDOW >"$work/spy" 2>/dev/null &
    pids+=($!)
    until_ok test -s "$work/spy"
    main=$root
    read -r x y w h < <(geometry)
    click_root_frame "click on the root window's title bar" root_title_click
    click_root_frame "click on the root window's close box" root_close_box
    click_root_frame "double click on the root window's title bar" title_double_click
    until_ok maximised || fail "[modal] the window manager did not maximise the root window"
    until_ok active_is "$dlg" || fail "[modal] the maximised root window kept the activation"
    [ "$failures" -eq 0 ] || import -window root "$grabs/windows-focus-modal.png" 2>/dev/null
    xdotool key Escape
    until_ok grep -q '^modal ended 2$' "$log" || fail "[modal] Escape did not end the dialog"
    rm -f "$work/cpu"
    until_ok idle
    grep -q '^closed 0 ' "$log" && fail "[modal] the root window's close box closed it"
    if until_ok shown 'Probe file'; then
      dlg=$(shown 'Probe file')
      until_ok active_is "$dlg" || fail "[file] the file dialog is not the active window"
      read -r x y w h < <(geometry)
      click_root_frame "click into the root window" root_client_click
      [ "$failures" -eq 0 ] || import -window root "$grabs/windows-focus-file.png" 2>/dev/null
      xdotool type --delay 20 typed.txt
      xdotool key Return
      until_ok grep -q '^file chosen .*/typed\.txt$' "$log" ||
        fail "[file] the keys typed after the click did not reach the file dialog: $(grep '^file chosen' "$log")"
    else
      fail "[file] no file dialog came up"
    fi
  else
    fail "[modal] no dialog came up"
  fi
else
  fail "[editor] $why"
fi
stop_started

# The grid window's last line: its current cell "COL ROW", then the Depth
# and Head texts of its rows.
grid_line() { grep '^grid ' "$log" | tail -1; }
# The grid's current cell is COL ROW (zero-based).
current_is() { grid_line | grep -q "^grid $1 $2 "; }
# Depth and Head of a row (zero-based): "DEPTH,HEAD".
row_texts() { grid_line | cut -d' ' -f4 | cut -d'|' -f$(($1 + 1)); }
#   typed_ahead TRY: both sequences once, the first in row TRY.
typed_ahead() {
  xdotool mousemove --window "$grid" "$cell_x" $((cell_y + $1 * pitch)) click 1
  until_ok current_is 2 "$1" || { fail "[typed ahead $1] the click did not reach the cell"; return; }
  xdotool key --delay 0 3 Tab 2 Return
  # Return leaves the Head cell for the one below it.
  if until_ok current_is 3 $(($1 + 1)); then
    [ "$(row_texts "$1")" = "3.00,2.0000" ] ||
      fail "[typed ahead $1] \"3 Tab 2 Return\" left Depth,Head \"$(row_texts "$1")\""
  else
    fail "[typed ahead $1] \"3 Tab 2 Return\" did not end in the next row: $(grid_line | cut -d' ' -f1-3)"
  fi
  xdotool key --delay 0 alt+s g 3 Tab 2 Return
  until_ok current_is 2 1 ||
    fail "[typed ahead $1] \"Alt+S g 3 Tab 2 Return\" did not go to column 3, row 2: $(grid_line | cut -d' ' -f1-3)"
}

# A grid window clicked first, then the editor.
if start_probe grid; then
  read -r cell_x cell_y pitch < <(sed -n 's/^cells //p' "$log")
  for try in 1 2 3 4 5 6 7 8; do typed_ahead $try; done
  [ "$failures" -eq 0 ] || import -window root "$grabs/windows-focus-typed-ahead.png" 2>/dev/null
  click_in "$grid" 150 90
  until_ok active_is "$grid" || fail "[grid] the click did not activate the grid window"
  type_into_editor grid abcdefgh && {
    [ "$text" = abcdefgh ] || fail "[grid] the editor got \"$text\" of \"abcdefgh\""
    after=$(tail -n +$((before + 1)) "$log" | grep -c '^message 10 ')
    [ "$after" -eq 0 ] || fail "[grid] the grid window told of its cell $after times while the editor had the keyboard"
  }
  [ "$failures" -eq 0 ] || import -window root "$grabs/windows-focus-grid.png" 2>/dev/null
else
  fail "[grid] $why"
fi

x_session_end "the keys went to the window clicked or holding the focus, and the activation stayed there"
