#!/usr/bin/env bash
# The main window resized (or maximised) while a dialog is up shows, once
# the dialog is ended, the map drawn at the window's size: the picture the
# program draws at that size without a dialog, also through later redraws.
# The program runs on a real X server (Xvfb) under a window manager
# (openbox); its menus are chosen from the keyboard (F10 and the arrows,
# whatever the menu bar's shape at a size), the window is sized by the
# window manager's requests (xdotool) and grabbed (ImageMagick's import).
# Usage: map_after_dialogs.sh PROGRAM SAMPLES GRABS. Exits 77 (skipped)
# when a tool is missing.
set -uo pipefail
prog=$1 samples=$2 grabs=$3
source "$(dirname "$0")/x_session.sh"
x_session_begin compare

# Unless the window comes to show the picture drawn at its size: a failure.
drawn_as() { expect_picture "$1" "dialogs-$2" "the map is not drawn at the window's size"; }
# The window manager maximises the window (a double click on its title).
maximise() {
  title_double_click
  until_ok maximised || { fail "the window manager did not maximise the window"; return 1; }
}
restore() {
  title_double_click
  until_ok not_maximised || fail "the window manager did not restore the window"
}

# Back to the first size for the next case (the program takes the resize
# before the keys that open the next dialog).
first_size() {
  maximised && restore
  xdotool windowsize --sync "$main" "$w0" "$h0" >/dev/null 2>&1
  until_ok has_size "$w0" "$h0" || fail "the window did not become $w0 x $h0 again"
}
# The window shows another picture than this one.
shows_other() { grab "$work/now.png" && [ "$(differing "$1" "$work/now.png")" != 0 ]; }

start_server yes || { echo "$why"; exit 1; }
start_program || { echo "$why"; exit 1; }
# The pointer rests away from the windows: the keyboard does everything, and
# no read-out under the pointer changes the picture.
xdotool mousemove 1270 1010
read -r _ _ w0 h0 < <(geometry)
# The pictures at the sizes the cases go to, drawn without a dialog.
size_to 640 480 || exit 1
cp "$work/a.png" "$work/small.png"
cp "$work/small.png" "$grabs/dialogs-small.png"
first_size
maximise || exit 1
settled || { echo "the maximised picture never settled"; exit 1; }
cp "$work/a.png" "$work/max.png"
cp "$work/max.png" "$grabs/dialogs-maximised.png"
first_size

# One dialog: opened from its menu item (the keys after F10), the window
# sized to 640 x 480 or maximised while it is up, then ended with a key
# (after typing the text into it, when one is given).
#   dialog NAME KEYS TITLE END small|max [TEXT]
dialog() {
  local name=$1 keys=$2 title=$3 end=$4 change=$5 text=${6:-} dlg
  choose "$keys"
  until_ok shown "$title" || { fail "$name: no dialog came up"; return 1; }
  dlg=$(shown "$title")
  if [ "$change" = max ]; then
    maximise || return 1
  else
    xdotool windowsize --sync "$main" 640 480 >/dev/null 2>&1
    until_ok has_size 640 480 || { fail "$name: the window did not become 640 x 480"; return 1; }
  fi
  xdotool windowactivate --sync "$dlg" >/dev/null 2>&1 || xdotool windowfocus --sync "$dlg" >/dev/null 2>&1
  [ -n "$text" ] && xdotool type "$text"
  xdotool key "$end"
  until_ok gone "$dlg" || { fail "$name: $end did not end the dialog"; return 1; }
}
# Dialogs that leave the program as it was, however they end: the picture is
# the one drawn at that size without a dialog. Where later redraws are
# looked at, the map is drawn with iso-lines (another picture, seen before
# going on) and with filled contours again (Plot > Iso-lines, Plot > Filled
# contours): the picture at that size once more.
# name:keys:title:end:small|max:later
about=$(printf 'Right %.0s' {1..12})"Down Down"
intersect=$(printf 'Right %.0s' {1..7})
filled=$(printf 'Right %.0s' {1..9})"Down"
iso=$(printf 'Right %.0s' {1..9})"Down Down"
same=(
  "about-ok:$about:About Zeltramo:Return:small:no"
  "intersect:$intersect:Intersect:Escape:small:yes"
  "fem-file::Read FEM file:Escape:small:yes"
  "make-wmf:Right Right:Name of WMF file:Escape:small:no"
  "page-setup:Right:.*Page Setup.*:Escape:small:yes"
  "intersect-maximised:$intersect:Intersect:Escape:max:no"
  "make-wmf-maximised:Right Right:Name of WMF file:Escape:max:no"
)
for c in "${same[@]}"; do
  IFS=: read -r name keys title end change later <<<"$c"
  if [ "$change" = max ]; then ref=$work/max.png; else ref=$work/small.png; fi
  if dialog "$name" "$keys" "$title" "$end" "$change"; then
    drawn_as "$ref" "$name"
    if [ "$later" = yes ]; then
      choose "$iso"
      until_ok shows_other "$ref" || fail "$name: Iso-lines did not redraw the map"
      choose "$filled"
      drawn_as "$ref" "$name-later"
    fi
  fi
  first_size
done

# Dialogs whose ending changes the picture (a grid command clears the
# contours also when it is cancelled; MODFLOW takes the grid however it
# ends, here the samples' column widths and row heights, typed into its
# first fields): the picture is the one the program draws after a round of
# sizes.
changing=(
  "surfer:Right Right Right Down:Surfer grid:Escape:"
  "modflow:Right Right Right Down Down Down:Modflow network:Escape:demo.delr"$'\t\t'"demo.delc"
)
for c in "${changing[@]}"; do
  IFS=: read -r name keys title end text <<<"$c"
  if dialog "$name" "$keys" "$title" "$end" small "$text"; then
    settled
    cp "$work/a.png" "$work/ended.png"
    first_size
    xdotool windowsize --sync "$main" 640 480 >/dev/null 2>&1
    until_ok has_size 640 480 && drawn_as "$work/ended.png" "$name"
  fi
  first_size
done

x_session_end "the map was drawn at the window's size however each dialog ended"
