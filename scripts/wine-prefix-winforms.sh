#!/usr/bin/env bash
# Makes a Wine prefix in which the Windows build looks as on a classic
# desktop: the fonts of Debian's fonts-wine (Wine does not load them by
# itself), the visual theme off and the classic colours.
# NOTE for the merge: this duplicates scripts/wine-prefix.sh of the core's
# Windows work; keep one of the two.
#   scripts/wine-prefix-winforms.sh PREFIX_DIR
set -euo pipefail

prefix=$(realpath -m "${1:?usage: wine-prefix-winforms.sh PREFIX_DIR}")
stamp="$prefix/.tessavo-prefix-ready"
[[ -f $stamp ]] && exit 0
# Two test runs may ask at once: the first makes the prefix, the other waits.
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
[[ -f $stamp ]] && exit 0

export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$prefix"
wineboot -i >/dev/null 2>&1
wineserver -w

cp /usr/share/wine/fonts/* "$prefix/drive_c/windows/Fonts/"

reg_file=$(mktemp --suffix=.reg)
trap 'rm -f "$reg_file"' EXIT
cat >"$reg_file" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\ThemeManager]
"ThemeActive"="0"
"DllName"=""
"ColorName"=""
"SizeName"=""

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
REG
wine regedit /S "$reg_file" >/dev/null 2>&1
wineserver -w
touch "$stamp"
