#!/bin/bash
# Builds the Debian package from a build tree, checks it with lintian and
# AppStream's validator, and installs and removes it for real with apt, as a
# user would.
#   tests/package/check_deb.sh BUILD_DIR
# The build must hold tessavo and tessavo-batch (cmake --build BUILD_DIR).
# Needs root for apt; changes the system only between install and purge.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
allowed="$root/cmake/deb/lintian-allowed-tags"

. "$root/tests/lib/checks.sh"

rm -rf "$build/package"
cpack --config "$build/CPackConfig.cmake" -B "$build/package" >/dev/null
deb=$(ls "$build"/package/tessavo_*.deb)
echo "package: $deb"

# Every tag at every level, info and pedantic included; any tag not in the
# allowed list fails the stage.
tags=$(lintian --display-info --pedantic --tag-display-limit 0 "$deb" 2>/dev/null || true)
echo "$tags"
unexpected=$(echo "$tags" | sed -n 's/^[EWIPX]: tessavo[^:]*: \([^ ]*\).*/\1/p' | sort -u |
  grep -vxF -f <(grep -v '^#' "$allowed") || true)
check "lintian: no tag beyond cmake/deb/lintian-allowed-tags" test -z "$unexpected"
[ -z "$unexpected" ] || echo "unexpected tags: $unexpected"

check "control: dependencies from dpkg-shlibdeps" \
  bash -c "dpkg-deb -f '$deb' Depends | grep -q 'libqt6widgets6' && dpkg-deb -f '$deb' Depends | grep -q 'libc6'"

# The package's files as they will lie under /: the desktop entry and the
# AppStream metadata, one of each, named for the same id.
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$deb" "$tree"
entries=("$tree"/usr/share/applications/*.desktop)
metainfos=("$tree"/usr/share/metainfo/*.metainfo.xml)
app_id=$(basename "${entries[0]}" .desktop)
echo "application id: $app_id"
check "one desktop entry and one metainfo file, of one id" \
  test "${#entries[@]}" -eq 1 -a "${#metainfos[@]}" -eq 1 -a -f "$tree/usr/share/metainfo/$app_id.metainfo.xml"
# --no-net: the screenshots' addresses are not reached from here; the
# validator still checks that they are https addresses of images.
check "metainfo: appstreamcli validate" appstreamcli validate --pedantic --explain --no-net "${metainfos[@]}"
# The tree: the component's launchable names the package's desktop entry.
check "package: appstreamcli validate-tree" appstreamcli validate-tree --pedantic --explain --no-net "$tree"
check "metainfo: both programs, the MIT licence" \
  bash -c "grep -qF '<binary>tessavo</binary>' '${metainfos[0]}' && grep -qF '<binary>tessavo-batch</binary>' '${metainfos[0]}' &&
           grep -qF '<project_license>MIT</project_license>' '${metainfos[0]}'"
check "desktop entry: search keywords in English and Russian" \
  bash -c "grep -q '^Keywords=.*optical;' '${entries[0]}' && grep -q '^Keywords\[ru\]=.*затухание;' '${entries[0]}'"
if command -v desktop-file-validate >/dev/null; then
  check "desktop entry: desktop-file-validate" desktop-file-validate "${entries[0]}"
fi

export DEBIAN_FRONTEND=noninteractive
apt_get() { apt-get -q -y -o DPkg::Lock::Timeout=600 "$@"; }
apt_get install --no-install-recommends "$deb" >/dev/null
check "installed" bash -c "dpkg-query -W -f='\${Status}' tessavo | grep -q 'install ok installed'"
check "window program installed, every library found" \
  bash -c "test -x /usr/bin/tessavo && ! ldd /usr/bin/tessavo | grep -q 'not found'"
entry=/usr/share/applications/$app_id.desktop
check "desktop entry names the installed program and icon" \
  bash -c "grep -qx 'Exec=/usr/bin/tessavo' $entry && grep -qx 'Icon=/usr/share/pixmaps/tessavo.png' $entry &&
           test -f /usr/share/pixmaps/tessavo.png"
check "metainfo installed" test -f "/usr/share/metainfo/$app_id.metainfo.xml"
# The copyright file in Debian's machine-readable format, naming the MIT
# licence (Debian's short name for it is Expat) with the text of LICENSE.
copyright=/usr/share/doc/tessavo/copyright
check "copyright: machine-readable, MIT licence" \
  bash -c "head -n 1 $copyright | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' &&
           grep -qx 'License: Expat' $copyright && grep -qw MIT $copyright"
check "copyright: the licence text is that of LICENSE" \
  cmp -s <(awk 'BEGIN { RS = ""; FS = "\n" } $1 == "License: Expat" {
                  for (i = 2; i <= NF; i++) { line = substr($i, 2); print (line == ".") ? "" : line } }' $copyright) \
         <(tail -n +5 "$root/LICENSE")
check "batch program runs a link" \
  bash -c "printf 'tx_power;rx_sensitivity;trunk_count\n3;-28;40\n' | /usr/bin/tessavo-batch -m , |
           grep -qF 'Система работоспособна. Избыток: 18дБ'"
check "manual pages installed" test -f /usr/share/man/man1/tessavo-batch.1.gz

apt_get purge tessavo >/dev/null
check "purged: nothing left" bash -c "! test -e /usr/bin/tessavo-batch && ! test -e /usr/bin/tessavo &&
                                       ! test -e $entry && ! test -e /usr/share/metainfo/$app_id.metainfo.xml"

checks_summary
