#!/bin/bash
# Installs the build into a scratch prefix and checks what a Linux desktop
# needs to offer the program in its menu: the program, an entry that names
# it and its icon by paths that exist, and the icon as drawn; and what a
# software centre needs to list it: AppStream metadata under the entry's id.
#
# Usage: check_install.sh BUILD_DIR PREFIX APP_ID
set -u
build=$1
prefix=$2
app_id=$3
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install"; exit 1; }

. "$(dirname "$0")/../lib/checks.sh"
entry_value() { sed -n "s/^$1=//p" "$entry" | head -n 1; }

program="$prefix/bin/tessavo"
entry="$prefix/share/applications/$app_id.desktop"
check "program installed and executable" test -x "$program"
check "desktop entry installed" test -f "$entry"
check "entry is an application" test "$(entry_value Type)" = Application
check "entry runs the installed program" test "$(entry_value Exec)" = "$program"
icon=$(entry_value Icon)
check "entry's icon exists" test -f "$icon"
check "icon is the program's picture" cmp -s "$icon" "$(dirname "$0")/../../calc/resources/tessavo.png"
check "entry's window class is the program's" test "$(entry_value StartupWMClass)" = tessavo
check "entry is shown in a menu category" grep -q '^Categories=.*Utility;' "$entry"
check "entry has search keywords" grep -q '^Keywords=.' "$entry"
metainfo="$prefix/share/metainfo/$app_id.metainfo.xml"
check "metadata installed under the entry's id" grep -qF "<launchable type=\"desktop-id\">$app_id.desktop<" "$metainfo"

checks_summary
