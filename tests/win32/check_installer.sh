#!/bin/bash
# The 64-bit installer under Wine: it shows the project's licence on its
# licence page, a silent install puts the program, its licence and its Start
# menu entry in place, the program is the one built, and the uninstaller
# takes them away again.
#   check_installer.sh PREFIX_DIR BUILD_DIR PROGRAM.exe
set -u
prefix=$1
build=$2
program=$3
here=$(cd "$(dirname "$0")" && pwd)
command -v wine >/dev/null && command -v makensis >/dev/null || { echo "SKIP: wine or makensis missing"; exit 77; }
"$here/../../scripts/wine-prefix.sh" "$prefix" || exit 1
work=$(mktemp -d)
trap 'rm -rf "$work"; WINEPREFIX="$prefix" wineserver -k 2>/dev/null' EXIT
(cd "$build" && cpack -G NSIS64 -B "$work") >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
installer=$(ls "$work"/Tessavo-*-win64.exe)
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
target='C:\TessavoInstallTest'
dir="$prefix/drive_c/TessavoInstallTest"
menu="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tessavo калькулятор"

. "$here/../lib/checks.sh"
file "$installer" | grep -q 'PE32+ executable.*x86-64'
check "the installer is a 64-bit program" test $? -eq 0
wine "$installer" /S "/D=$target"
check "the installer ends with code 0" test $? -eq 0
check "the program is installed as built" cmp -s "$dir/tessavo.exe" "$program"
license="$here/../../LICENSE"
check "the licence is installed beside it" cmp -s "$dir/LICENSE.txt" "$license"
# A silent install skips the pages; the script that cpack compiled names the
# file that the licence page shows.
script=$(find "$work/_CPack_Packages" -name project.nsi)
check "the licence page shows the project's licence" \
  grep -qF "!insertmacro MUI_PAGE_LICENSE \"$(cd "$(dirname "$license")" && pwd)/LICENSE\"" "$script"
check "the Start menu entry is there" test -f "$menu/Tessavo калькулятор.lnk"
# In place (_?=), so that the uninstaller has finished when wine returns.
wine "$dir/Uninstall.exe" /S "_?=$target"
check "the uninstaller removes the program" test ! -e "$dir/tessavo.exe"
check "and its licence" test ! -e "$dir/LICENSE.txt"
check "and the Start menu entry" test ! -e "$menu/Tessavo калькулятор.lnk"
rm -rf "$dir"
checks_summary
