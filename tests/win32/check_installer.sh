#!/bin/bash
# The 64-bit installer and the zip under Wine: the installer shows the
# project's licence on its licence page; a silent install puts both
# programs, the batch program's manual, the licence and the Start menu entry
# in one folder, the files being the ones built; the folder goes on the
# system PATH only when asked (/ADDTOPATH), and then tessavo-batch runs by
# its name from any folder; the uninstaller takes all of it away again,
# PATH included. The zip holds the same files and nothing else.
#   check_installer.sh PREFIX_DIR BUILD_DIR PROGRAM.exe BATCH.exe MANUAL.html
set -u
prefix=$1
build=$2
program=$3
batch=$4
manual=$5
here=$(cd "$(dirname "$0")" && pwd)
command -v wine >/dev/null && command -v makensis >/dev/null || { echo "SKIP: wine or makensis missing"; exit 77; }
"$here/../../scripts/wine-prefix.sh" "$prefix" || exit 1
work=$(mktemp -d)
trap 'rm -rf "$work"; WINEPREFIX="$prefix" wineserver -k 2>/dev/null' EXIT
(cd "$build" && cpack -G "NSIS64;ZIP" -B "$work") >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
installer=$(ls "$work"/Tessavo-*-win64.exe)
zip=$(ls "$work"/Tessavo-*-win64.zip)
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
target='C:\TessavoInstallTest'
dir="$prefix/drive_c/TessavoInstallTest"
menu="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tessavo калькулятор"
system_environment='HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment'
user_environment='HKCU\Environment'
license="$here/../../LICENSE"

. "$here/../lib/checks.sh"

# The value of Path in a registry key, as stored (%VARIABLES% unexpanded);
# "(none)" when the key has no Path.
registry_path() {  # registry_path KEY
  local line
  line=$(wine reg query "$1" /v Path 2>/dev/null | tr -d '\r' | grep -E '^ +Path +REG_')
  if [ -z "$line" ]; then
    echo "(none)"
  else
    echo "$line" | sed -E 's/^ +Path +REG_[A-Z_]+ +//'
  fi
}

# Whether the given files are exactly the built ones, in FOLDER.
same_files() {  # same_files FOLDER
  cmp -s "$1/tessavo.exe" "$program" && cmp -s "$1/tessavo-batch.exe" "$batch" &&
    cmp -s "$1/tessavo-batch.html" "$manual" && cmp -s "$1/LICENSE.txt" "$license"
}

file "$installer" | grep -q 'PE32+ executable.*x86-64'
check "the installer is a 64-bit program" test $? -eq 0

# The manual is the page formatted, not an empty or failed file.
check "the manual is the batch program's manual page in HTML" \
  grep -q 'optical power budget of many fibre-optic links' "$manual"

# The zip: the four files at its top, as built.
python3 -c 'import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); z.extractall(sys.argv[2]); print("\n".join(sorted(z.namelist())))' \
  "$zip" "$work/zip" >"$work/zip.list"
check "the zip holds the programs, the manual and the licence, and nothing else" \
  diff <(printf '%s\n' LICENSE.txt tessavo-batch.exe tessavo-batch.html tessavo.exe) "$work/zip.list"
check "the zip's files are the ones built" same_files "$work/zip"

system_before=$(registry_path "$system_environment")
user_before=$(registry_path "$user_environment")

# Without /ADDTOPATH the install leaves PATH alone.
wine "$installer" /S "/D=$target"
check "an install without /ADDTOPATH ends with code 0" test $? -eq 0
check "and puts both programs in the folder" test -f "$dir/tessavo.exe" -a -f "$dir/tessavo-batch.exe"
check "and leaves the system PATH alone" test "$(registry_path "$system_environment")" = "$system_before"
check "and the user's PATH" test "$(registry_path "$user_environment")" = "$user_before"
(cd "$work" && wine cmd /c 'tessavo-batch --version') >/dev/null 2>&1
check "so that tessavo-batch does not run by its name from another folder" test $? -ne 0
wine "$dir/Uninstall.exe" /S "_?=$target"
check "its uninstaller removes the batch program" test ! -e "$dir/tessavo-batch.exe"
rm -rf "$dir"

wine "$installer" /S /ADDTOPATH "/D=$target"
check "the installer ends with code 0" test $? -eq 0
check "the programs, the manual and the licence are installed as built" same_files "$dir"
check "all in one folder, without a bin folder" test ! -e "$dir/bin"
# A silent install skips the pages; the script that cpack compiled names the
# file that the licence page shows.
script=$(find "$work/_CPack_Packages" -name project.nsi)
check "the licence page shows the project's licence" \
  grep -qF "!insertmacro MUI_PAGE_LICENSE \"$(cd "$(dirname "$license")" && pwd)/LICENSE\"" "$script"
check "the Start menu entry is there" test -f "$menu/Tessavo калькулятор.lnk"
# The shortcut names its target's path in it, as the bytes of its text.
check "and starts the installed program" \
  grep -qaF 'C:\TessavoInstallTest\tessavo.exe' "$menu/Tessavo калькулятор.lnk"
# An install for all users (Wine's user is an administrator) puts the
# folder at the end of the system PATH.
check "/ADDTOPATH puts the folder on the system PATH" \
  test "$(registry_path "$system_environment")" = "$system_before;$target"
check "and not on the user's" test "$(registry_path "$user_environment")" = "$user_before"
# A new process gets the new PATH: tessavo-batch by its name alone, in a
# folder that is not the program's.
(cd "$work" && wine cmd /c 'tessavo-batch --version') >"$work/version.txt" 2>&1
check "tessavo-batch runs by its name from another folder" test $? -eq 0
check "and is the batch program" grep -q '^tessavo-batch ' "$work/version.txt"

# In place (_?=), so that the uninstaller has finished when wine returns.
wine "$dir/Uninstall.exe" /S "_?=$target"
check "the uninstaller removes the program" test ! -e "$dir/tessavo.exe"
check "and the batch program" test ! -e "$dir/tessavo-batch.exe"
check "and its manual" test ! -e "$dir/tessavo-batch.html"
check "and the licence" test ! -e "$dir/LICENSE.txt"
check "and the Start menu entry" test ! -e "$menu/Tessavo калькулятор.lnk"
check "and gives the system PATH back as it was" test "$(registry_path "$system_environment")" = "$system_before"
check "and the user's" test "$(registry_path "$user_environment")" = "$user_before"
rm -rf "$dir"
checks_summary
