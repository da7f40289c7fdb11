#!/usr/bin/env bash
# The progress strip of a long calculation is in sight while it runs, with
# a window manager and without: a model of 17 aquifers (made by the model
# generator, in a temporary directory) on a MODFLOW grid of 500 x 500
# cells, all 52 quantities calculated; the program runs on a real X server
# (Xvfb), driven with real X input (xdotool). While the strip is up, it is
# grabbed (ImageMagick's import) again and again: it lies above the main
# window in every look, and its bar shows in several grabs, at more than
# one length. Usage: progress_in_sight.sh PROGRAM SAMPLES GRABS FEMGEN.
# Exits 77 (skipped) when a tool is missing.
set -uo pipefail
prog=$1 samples=$2 grabs=$3 femgen=$4
source "$(dirname "$0")/x_session.sh"
x_session_begin convert
[ -x "$femgen" ] || { echo "$femgen is not built here"; exit 77; }
femgen=$(readlink -f "$femgen")

# The model, its DELR and DELC files and a settings file naming its MODFLOW
# grid: the program's samples for this test.
samples=$work/model
mkdir -p "$samples"
(cd "$samples" && "$femgen" --nodes 60 60 --aquifers 17 --delr big.delr 500 --delc big.delc 500 \
  --settings . --modflow big.fem) >/dev/null || { echo "the model generator failed"; exit 1; }

# The progress strip: a window of the program that was not among these and
# has no title of its own (the toolkit names it after the program).
strip_of() {
  local w
  for w in $(comm -13 <(echo "$1") <(all_windows)); do
    case "$(xdotool getwindowname "$w" 2>/dev/null)" in '' | zeltramo) echo "$w"; return 0 ;; esac
  done
  return 1
}
# What a grab of the strip shows: the length of its bar in pixels (its
# colour, 6 176 37), or "none" where no bar's frame (its grey, 128 128 128)
# is seen.
bar_length() {
  local frame
  frame=$(convert "$1" -fill black +opaque "rgb(128,128,128)" -fill white -opaque "rgb(128,128,128)" \
    -format "%[fx:round(mean*w*h)]" info: 2>/dev/null)
  if [ -z "$frame" ] || [ "$frame" -lt 40 ]; then echo none; return; fi
  convert "$1" -fill black +opaque "rgb(6,176,37)" -fill white -opaque "rgb(6,176,37)" \
    -format "%[fx:round(mean*w*h)]" info: 2>/dev/null
}

session() {
  wm=$1
  start_server "$wm" || { fail "[$wm] $why"; return; }
  rm -rf "$work/run" && mkdir "$work/run" && cp "$samples"/* "$work/run/"
  (cd "$work/run" && exec "$prog" >"$work/program.log" 2>&1) &
  program=$!
  pids+=($program)
  until_ok shown Input || { fail "[$wm] no settings question"; return; }
  xdotool windowactivate --sync "$(shown Input)" >/dev/null 2>&1 ||
    xdotool windowfocus --sync "$(shown Input)" >/dev/null 2>&1
  xdotool key y
  until_ok shown 'Zeltramo 2\.1  .*big\.fem' || { fail "[$wm] the model was not loaded"; return; }
  main=$(shown 'Zeltramo 2\.1  .*big\.fem')
  xdotool mousemove 1270 1010
  settled || { fail "[$wm] the map never settled"; return; }

  # Every quantity: Options, "All options active", OK.
  choose "Right Right Right Right"
  until_ok shown "Choose an option" || { fail "[$wm] no Options dialog"; return; }
  local dlg
  dlg=$(shown "Choose an option")
  xdotool mousemove --window "$dlg" 67 334 click 1 mousemove --window "$dlg" 594 393 click 1 mousemove 1270 1010
  until_ok gone "$dlg" || { fail "[$wm] the Options dialog did not end"; return; }
  settled || { fail "[$wm] the map never settled"; return; }

  # Calculation, and the strip looked at until it goes.
  local before strip n=0 seen=0 lengths="" len
  before=$(all_windows)
  choose "Right Right Right Right Right Right"
  until_ok strip_of "$before" || {
    fail "[$wm] no progress strip came up"
    import -window root "$grabs/progress-$wm-none.png" 2>/dev/null
    return
  }
  strip=$(strip_of "$before")
  xprop -id "$strip" WM_TRANSIENT_FOR | grep -q "window id" || fail "[$wm] the strip is not transient for the window"
  # Grabs of the screen where it lies while it is up, each followed by a
  # look at the stacking (a grab of the window itself may wait for ever on
  # a window that goes meanwhile); what they show is read once the
  # calculation is over. Taken while the strip was still up: it is in the
  # stacking after the grab.
  local place t0=$SECONDS
  place=$(xwininfo -id "$strip" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
                                       /Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h "+" x "+" y}')
  while :; do
    import -window root -crop "$place" +repage "$work/strip-$((n + 1)).png" 2>/dev/null
    stacking >"$work/stacking-$((n + 1))"
    grep -qi "^$(printf '0x%x' "$strip")\$" "$work/stacking-$((n + 1))" || break
    # Without a window manager the server lists a hidden window among the
    # root's children as well; the strip is hidden, and the window raised
    # again, before it goes: a look that may have come after that counts
    # for nothing.
    xwininfo -id "$strip" 2>/dev/null | grep -q IsViewable || break
    n=$((n + 1))
  done
  local i
  for ((i = 1; i <= n; ++i)); do
    above_in "$work/stacking-$i" "$strip" "$main" || fail "[$wm] the strip lies under the main window (look $i)"
    [ -s "$work/strip-$i.png" ] || continue
    len=$(bar_length "$work/strip-$i.png")
    [ "$len" = none ] && continue
    seen=$((seen + 1))
    [ "$seen" = 1 ] && cp "$work/strip-$i.png" "$grabs/progress-$wm-first.png"
    cp "$work/strip-$i.png" "$grabs/progress-$wm-last.png"
    case " $lengths " in *" $len "*) ;; *) lengths="$lengths $len" ;; esac
  done
  rm -f "$work"/strip-* "$work"/stacking-*
  echo "[$wm] $((SECONDS - t0)) s, $n looks, the bar in $seen, at lengths:$lengths"
  [ "$seen" -ge 3 ] || fail "[$wm] the strip's bar was seen in $seen of $n looks"
  [ "$(echo $lengths | wc -w)" -ge 2 ] || fail "[$wm] the bar did not move:$lengths"
  stop_started
}

session yes
session no
x_session_end "the progress strip stayed in sight above the window, its bar moving"
