#!/bin/bash
# The Windows program as a user meets it under Wine: tessavo.exe on a
# virtual X screen (Xvfb) with a window manager (openbox). Keys and clicks go
# in through the X server (xdotool), what the window shows is read back from
# window dumps (xwd), and the run must end with exit code 0 when the window
# is closed.
#
# Usage: run_exe_e2e.sh PREFIX_DIR PROGRAM.exe [SCREENSHOT_DIR]
# With SCREENSHOT_DIR the window at start, after a calculation and with the
# warning box open is saved there as windows-*.png.
# Exits 77 (skipped) when a tool is missing.
set -u

prefix=$1
program=$2
shot_dir=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
images="$here/../e2e/xwd_image.py"
main_caption="Tessavo калькулятор"
box_caption="Tessavo"
green="0 128 0"
red="255 0 0"
tabs_to_button=15

for tool in wine Xvfb openbox xdotool wmctrl xwd xwininfo xdpyinfo xprop python3 localedef; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
"$here/../../scripts/wine-prefix.sh" "$prefix" || { echo "FAIL: no Wine prefix"; exit 1; }

work=$(mktemp -d)
xvfb_pid=
wm_pid=
program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill -KILL "$program_pid" 2>/dev/null
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

passed=0
failed=0
check() {  # check NAME COMMAND...
  local name=$1
  shift
  if "$@"; then
    echo "PASS: $name"
    passed=$((passed + 1))
  else
    echo "FAIL: $name"
    failed=$((failed + 1))
  fi
}
is() { [ "$1" "$2" "$3" ]; }

display=
for n in $(seq 301 399); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "FAIL: no free display"; exit 1; }
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done

if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
  mkdir -p "$work/locales"
  localedef -c -i ru_RU -f UTF-8 "$work/locales/ru_RU.UTF-8" >/dev/null 2>&1
  export LOCPATH="$work/locales"
fi
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8

dump() { xwd -silent -id "$main_window" >"$1"; }
pixels() { python3 "$images" count "$1" $2; }
differing() { python3 "$images" differ "$1" "$2"; }
# Dumps the window into FILE until it holds more than MIN pixels of COLOUR,
# for up to 10 seconds: a busy machine may take a while to paint.
dump_until_pixels() {  # dump_until_pixels FILE "R G B" MIN
  local i
  for i in $(seq 40); do
    dump "$1"
    [ "$(pixels "$1" "$2")" -gt "$3" ] && return 0
    sleep 0.25
  done
  return 1
}
frame_rect() {  # frame_rect WINDOW -> "X Y W H", the frame drawn around it included
  local x y w h left right top bottom
  read -r x y w h < <(xwininfo -id "$1" |
    awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF}
         END{print x, y, w, h}')
  read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep '=' | sed 's/.*= //; s/,//g')
  echo $((x - ${left:-0})) $((y - ${top:-0})) $((w + ${left:-0} + ${right:-0})) $((h + ${top:-0} + ${bottom:-0}))
}
screenshot() {  # screenshot WINDOW OUT.png
  [ -n "$shot_dir" ] || return 0
  mkdir -p "$shot_dir"
  xwd -silent -root >"$work/root.xwd"
  python3 "$images" png "$work/root.xwd" "$shot_dir/$2" $(frame_rect "$1")
}
# The application's own window bears the title too: a window of no size
# (one pixel under X) that carries the taskbar entry. Boxes are the others.
boxes() {
  local w
  for w in $(xdotool search --onlyvisible --name "^${box_caption}\$" 2>/dev/null); do
    [ "$(xwininfo -id "$w" | awk '/Width:/{print $NF}')" -gt 1 ] && echo "$w"
  done
}
box_window=
wait_for_box() {
  local i
  for i in $(seq 150); do
    box_window=$(boxes | head -n 1)
    [ -n "$box_window" ] && return 0
    sleep 0.1
  done
  return 1
}
box_gone() {
  local i
  for i in $(seq 100); do
    [ -z "$(boxes)" ] && return 0
    sleep 0.1
  done
  return 1
}
box_centred() {  # the box's frame stands in the middle of the screen, within a pixel
  local x y w h dx dy
  read -r x y w h < <(frame_rect "$box_window")
  dx=$((2 * x + w - 1024))
  dy=$((2 * y + h - 768))
  [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ] || { echo "  box frame at $x,$y ${w}x$h"; return 1; }
}
ends_with_zero_within() {  # ends_with_zero_within SECONDS
  local i code
  for i in $(seq $(($1 * 10))); do
    if ! kill -0 "$program_pid" 2>/dev/null; then
      wait "$program_pid"
      code=$?
      program_pid=
      echo "  exit code $code"
      [ "$code" -eq 0 ]
      return
    fi
    sleep 0.1
  done
  echo "  still running"
  return 1
}
key() { xdotool key --clearmodifiers "$@"; }

# The layout's own density, whatever a test before left in the prefix.
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1
cp "$program" "$work/tessavo.exe"
started=$(date +%s.%N)
(cd "$work" && exec wine tessavo.exe) >"$work/program.log" 2>&1 &
program_pid=$!
main_window=$(timeout 60 xdotool search --sync --onlyvisible --name "^${main_caption}\$" | head -n 1)
check "window '${main_caption}' appears" test -n "$main_window" || exit 1
xdotool windowactivate --sync "$main_window" >/dev/null 2>&1
black="0 0 0"
check "window paints its texts" dump_until_pixels "$work/start.xwd" "$black" 500
awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "  shown after %.1f s\n", b - a }' 
screenshot "$main_window" windows-start.png
check "no verdict at start" is "$(pixels "$work/start.xwd" "$green") $(pixels "$work/start.xwd" "$red")" = "0 0"

# Typing into the focused first field, Tab to the button, Enter: power left.
xdotool type --delay 30 "10"
for ((i = 0; i < tabs_to_button; ++i)); do key Tab; done
key Return
check "typing and Enter show the green verdict" dump_until_pixels "$work/green.xwd" "$green" 50
screenshot "$main_window" windows-calculation.png

# Tab twice more to the first field, a power below the sensitivity, and a
# click on the calculate button: the warning box, closed by Enter.
key Tab Tab
xdotool type --delay 30 -- "-40"
read -r wx wy ww wh < <(frame_rect "$main_window")
# Client rows 496 to 537 are the button; a frame and caption above the
# client area of up to 30 pixels still land inside it.
xdotool mousemove --window "$main_window" 200 528 click 1
check "a click opens the warning box '${box_caption}'" wait_for_box
if [ -n "$box_window" ]; then
  check "the box stands in the middle of the screen" box_centred
  screenshot "$box_window" windows-message-box.png
  # The verdict of this press comes after the box: the window still shows
  # the green one of the last press.
  dump "$work/during.xwd"
  check "the verdict waits for the box" is "$(pixels "$work/during.xwd" "$red")" -eq 0
  key Return
  check "Enter closes the box" box_gone
  check "the run goes on to the red verdict" dump_until_pixels "$work/red.xwd" "$red" 50
fi

# Again, closed by Esc; then the arrow key checks "1310" and rewrites a field.
key Return
check "Enter on the focused button opens the box again" wait_for_box
key Escape
check "Esc closes the box" box_gone
dump "$work/before.xwd"
for ((i = 0; i < 4; ++i)); do key Tab; done
key Left
for _ in $(seq 40); do
  dump "$work/after.xwd"
  [ "$(differing "$work/before.xwd" "$work/after.xwd")" -gt 20 ] && break
  sleep 0.25
done
check "Left on 1550 checks 1310 and its preset shows" is "$(differing "$work/before.xwd" "$work/after.xwd")" -gt 20

# Closing the window by the window manager ends the program with code 0.
wmctrl -i -c "$main_window"
check "closing the window ends the program with code 0" ends_with_zero_within 20

# The start request of the program: "start /max" and "start /min" set the
# show command of the new process (nCmdShow).
states() { xprop -id "$1" _NET_WM_STATE WM_STATE 2>/dev/null | tr '\n' ' '; }
end_all() { WINEPREFIX="$prefix" wineserver -k 2>/dev/null; sleep 0.5; }
started_maximised() {
  local window
  (cd "$work" && exec wine start /max tessavo.exe) >/dev/null 2>&1
  window=$(timeout 60 xdotool search --sync --onlyvisible --name "^${main_caption}\$" | head -n 1)
  for _ in $(seq 50); do states "$window" | grep -q MAXIMIZED_HORZ && break; sleep 0.1; done
  states "$window" | grep -q 'MAXIMIZED_VERT, _NET_WM_STATE_MAXIMIZED_HORZ'
  local result=$?
  end_all
  return $result
}
# Minimised without being activated: only the application's entry shows,
# iconified, and the main window waits unshown.
started_minimised() {
  local entry
  (cd "$work" && exec wine start /min tessavo.exe) >/dev/null 2>&1
  entry=$(timeout 60 xdotool search --sync --name "^${box_caption}\$" | head -n 1)
  for _ in $(seq 50); do states "$entry" | grep -q Iconic && break; sleep 0.1; done
  states "$entry" | grep -q Iconic && ! xdotool search --onlyvisible --name "^${main_caption}\$" >/dev/null 2>&1
  local result=$?
  end_all
  return $result
}
check "start /max shows the window maximised" started_maximised
check "start /min shows only the minimised taskbar entry" started_minimised

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
