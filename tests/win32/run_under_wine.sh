#!/bin/bash
# Runs one Windows program under Wine on a virtual X screen (Xvfb) with a
# window manager (openbox), in a prefix with the classic look, with Russian
# regional settings (the code page of "MS Sans Serif"'s Cyrillic strikes)
# unless WINE_LANG names another Unix locale (C.UTF-8: Western, 1252).
# Passes the program's exit code on; 77 (skipped) when a tool is missing.
#   run_under_wine.sh PREFIX_DIR PROGRAM [ARGUMENTS...]
set -u
prefix=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
for tool in wine Xvfb xdpyinfo openbox; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
"$here/../../scripts/wine-prefix.sh" "$prefix" || { echo "FAIL: no Wine prefix"; exit 1; }

cleanup() {
  # The screen itself ends after this (screen.sh).
  [ "${WINE_DPI:-96}" = 96 ] || WINEPREFIX="$prefix" wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null
}
trap cleanup EXIT
. "$here/../../scripts/lib/screen.sh"
screen_start || exit 1

# Wine takes the code page from the Unix locale: compiled here where the
# machine has not generated it.
if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
  mkdir -p "$prefix.locales"
  [ -d "$prefix.locales/ru_RU.UTF-8" ] || localedef -c -i ru_RU -f UTF-8 "$prefix.locales/ru_RU.UTF-8" >/dev/null 2>&1
  export LOCPATH="$prefix.locales"
fi
lang=${WINE_LANG:-ru_RU.UTF-8}
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG="$lang" LC_ALL="$lang"
# The screen density of the run (WINE_DPI, 96 unless given), set for every
# run since the prefix is shared.
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "${WINE_DPI:-96}" /f >/dev/null 2>&1
wine "$@"
