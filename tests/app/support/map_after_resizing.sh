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

# The window shows the first picture again.
first_picture_again() { expect_picture "$work/first.png" "resize-$1" "the picture differs from the first one"; }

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
