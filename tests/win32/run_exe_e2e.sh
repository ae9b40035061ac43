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

# Absolute: Wine takes a relative WINEPREFIX from the folder it starts in,
# which is not the caller's, and would make a new prefix there.
prefix=$(realpath -m "$1")
program=$(realpath -m "$2")
shot_dir=${3:+$(realpath -m "$3")}
here=$(cd "$(dirname "$0")" && pwd)

for tool in wine Xvfb xdpyinfo openbox xdotool wmctrl xwd xwininfo xprop python3 localedef; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
"$here/../../scripts/wine-prefix.sh" "$prefix" || { echo "FAIL: no Wine prefix"; exit 1; }

work=$(mktemp -d)
program_pid=
cleanup() {
  # The screen itself ends after this (screen.sh).
  [ -n "$program_pid" ] && { kill -KILL "$program_pid"; wait "$program_pid"; } 2>/dev/null
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

. "$here/../e2e/window_checks.sh"
. "$here/../../scripts/lib/screen.sh"
screen_start || exit 1
box_caption="Tessavo"

if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
  mkdir -p "$work/locales"
  localedef -c -i ru_RU -f UTF-8 "$work/locales/ru_RU.UTF-8" >/dev/null 2>&1
  export LOCPATH="$work/locales"
fi
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8

# The layout's own density, whatever a test before left in the prefix.
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1
cp "$program" "$work/tessavo.exe"
started=$(date +%s.%N)
(cd "$work" && exec wine tessavo.exe) >"$work/program.log" 2>&1 &
program_pid=$!
main_window=$(timeout 60 xdotool search --sync --onlyvisible --name "^${main_caption}\$" | head -n 1)
fatal "window '${main_caption}' appears" test -n "$main_window" || exit 1
xdotool windowactivate --sync "$main_window" >/dev/null 2>&1
check "window paints its texts" dump_until_pixels "$work/start.xwd" "$black" 500
awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "  shown after %.1f s\n", b - a }' 
screenshot_into "$shot_dir" "$main_window" windows-start.png
check "no verdict at start" is "$(pixels "$work/start.xwd" "$green") $(pixels "$work/start.xwd" "$red")" = "0 0"

# Typing into the focused first field, Tab to the button, Enter: power left.
xdotool type --delay 30 "10"
press_calculate
check "typing and Enter show the green verdict" dump_until_pixels "$work/green.xwd" "$green" 50
screenshot_into "$shot_dir" "$main_window" windows-calculation.png

# Tab twice more to the first field, a power below the sensitivity, and a
# click on the calculate button: the warning box, closed by Enter.
key Tab Tab
xdotool type --delay 30 -- "-40"
# Client rows 496 to 537 are the button; a frame and caption above the
# client area of up to 30 pixels still land inside it.
xdotool mousemove --window "$main_window" 200 528 click 1
check "a click opens the warning box '${box_caption}'" wait_for_box
if [ -n "$box_window" ]; then
  check "the box stands in the middle of the screen" box_frame_centred
  screenshot_into "$shot_dir" "$box_window" windows-message-box.png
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
check "Left on 1550 checks 1310 and its preset shows" dump_until_differing "$work/before.xwd" "$work/after.xwd" 20

# Closing the window by the window manager ends the program with code 0.
wmctrl -i -c "$main_window"
check "closing the window ends the program with code 0" ends_with_zero_within 20

# The start request of the program: "start /max" and "start /min" set the
# show command of the new process (nCmdShow).
states() { xprop -id "$1" _NET_WM_STATE WM_STATE 2>/dev/null | tr '\n' ' '; }
end_all() { wineserver -k 2>/dev/null; wineserver -w; }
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

checks_summary
