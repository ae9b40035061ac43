#!/bin/sh
# Makes a Wine prefix for running the Windows build's tests:
#   scripts/wine-prefix.sh PREFIX_DIR
# A new prefix (about 12 s, 700 MB) is initialised without any prompt, gets
# the fonts of Debian's fonts-wine package (Wine does not load them from
# /usr/share/wine/fonts by itself), the classic look (no theme, the classic
# system colours; a new prefix draws a flat light theme instead) and no
# winemenubuilder (it would put menu entries and file associations into the
# user's desktop). An existing prefix is left as it is: the script returns at
# once, so every test run may call it.
set -eu

if [ $# -ne 1 ]; then
  echo "usage: $0 PREFIX_DIR" >&2
  exit 2
fi
mkdir -p "$1"
prefix=$(cd "$1" && pwd)
ready="$prefix/.test-prefix-ready"

# Two builds may share one prefix and start their tests together: the first
# one makes it, the other waits for it.
exec 9>"$prefix.lock"
flock 9
if [ -f "$ready" ]; then
  exit 0
fi

export WINEPREFIX="$prefix"
export WINEDEBUG=-all
# No Mono and no Gecko: their installers would ask, and the tests need
# neither. No menu builder either.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Without a display wineboot shows no progress window.
unset DISPLAY
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)

started=$(date +%s)
wineboot --init
"$wineserver" -w

mkdir -p "$prefix/drive_c/windows/Fonts"
cp /usr/share/wine/fonts/* "$prefix/drive_c/windows/Fonts/"

settings=$(mktemp "${TMPDIR:-/tmp}/wine-prefix.XXXXXX.reg")
trap 'rm -f "$settings"' EXIT
cat >"$settings" <<'EOF'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\DllOverrides]
"winemenubuilder.exe"=""

[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\ThemeManager]
"ThemeActive"="0"

[HKEY_CURRENT_USER\Control Panel\Colors]
"ActiveBorder"="212 208 200"
"ActiveTitle"="10 36 106"
"AppWorkSpace"="128 128 128"
"Background"="58 110 165"
"ButtonAlternateFace"="181 181 181"
"ButtonDkShadow"="64 64 64"
"ButtonFace"="212 208 200"
"ButtonHilight"="255 255 255"
"ButtonLight"="212 208 200"
"ButtonShadow"="128 128 128"
"ButtonText"="0 0 0"
"GradientActiveTitle"="166 202 240"
"GradientInactiveTitle"="192 192 192"
"GrayText"="128 128 128"
"Hilight"="10 36 106"
"HilightText"="255 255 255"
"HotTrackingColor"="0 0 128"
"InactiveBorder"="212 208 200"
"InactiveTitle"="128 128 128"
"InactiveTitleText"="212 208 200"
"InfoText"="0 0 0"
"InfoWindow"="255 255 225"
"Menu"="212 208 200"
"MenuBar"="212 208 200"
"MenuHilight"="10 36 106"
"MenuText"="0 0 0"
"Scrollbar"="212 208 200"
"TitleText"="255 255 255"
"Window"="255 255 255"
"WindowFrame"="0 0 0"
"WindowText"="0 0 0"
EOF
wine regedit /S "$(winepath -w "$settings")"
# The registry reaches the prefix's files when the server ends.
"$wineserver" -w

touch "$ready"
echo "Wine prefix made in $prefix in $(($(date +%s) - started)) s"
