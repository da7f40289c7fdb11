#!/usr/bin/env bash
# The main window brought back to a size shows the picture it showed at that
# size, whatever sizes it passed through: the program runs on a real X
# server (Xvfb) under a window manager (openbox), sized by the window
# manager's requests (xdotool) and maximised and restored by a double click
# on its title bar, as a person does; the window is grabbed (ImageMagick's
# import) and compared pixel for pixel with its first picture.
# Usage: map_after_resizing.sh PROGRAM SAMPLES GRABS. Exits 77 (skipped)
# when a tool is missing.
set -uo pipefail
prog=$1 samples=$2 grabs=$3
source "$(dirname "$0")/x_session.sh"
x_session_begin compare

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
# The picture no longer changes: this grab is the one before it.
unchanged() {
  grab "$work/b.png" || return 1
  local n
  n=$(differing "$work/a.png" "$work/b.png")
  mv "$work/b.png" "$work/a.png"
  [ "$n" = 0 ]
}
settled() { grab "$work/a.png" && until_ok unchanged; }
# The window shows the first picture again ($n: the pixels that differ).
shows_first() { grab "$work/now.png" && n=$(differing "$work/first.png" "$work/now.png") && [ "$n" = 0 ]; }
first_picture_again() {
  local what=$1
  n=""
  until_ok shows_first && return 0
  cp "$work/now.png" "$grabs/resize-$what.png" 2>/dev/null
  fail "$what: the picture differs from the first one ($n pixels; $grabs/resize-$what.png)"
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

start_server yes || { echo "$why"; exit 1; }
start_program || { echo "$why"; exit 1; }
# The pointer rests away from the map, so that no read-out changes the picture.
xdotool mousemove 1270 1010
settled || { echo "the first picture never settled"; exit 1; }
cp "$work/a.png" "$work/first.png"
cp "$work/first.png" "$grabs/resize-first.png"
read -r _ _ w0 h0 < <(geometry)

# Smaller and back, twice: no round may leave the map smaller.
for round in 1 2; do
  size_to 640 480 && size_to "$w0" "$h0" && first_picture_again "round-$round"
done
# Other shapes in turn, then the first size.
size_to 1200 500 && size_to 500 800 && size_to 900 300 && size_to "$w0" "$h0" && first_picture_again "shapes"
# Maximised and restored by the window manager, twice.
for round in 1 2; do
  title_double_click
  until_ok maximised || { fail "the window manager did not maximise the window"; break; }
  until_ok differs_from_size "$w0" "$h0" || fail "the maximised window kept its size"
  settled || fail "the maximised picture never settled"
  [ "$round" = 1 ] && cp "$work/a.png" "$grabs/resize-maximised.png"
  title_double_click
  until_ok not_maximised || { fail "the window manager did not restore the window"; break; }
  until_ok has_size "$w0" "$h0" || { fail "the restored window is not $w0 x $h0"; break; }
  first_picture_again "restored-$round"
done

x_session_end "the first picture came back after every round of sizes, maximised and restored"
