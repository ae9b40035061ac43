#!/bin/bash
# Builds the Debian package from a build tree, checks it with lintian and
# installs and removes it for real with apt, as a user would.
#   tests/package/check_deb.sh BUILD_DIR
# The build must hold tessavo and tessavo-batch (cmake --build BUILD_DIR).
# Needs root for apt; changes the system only between install and purge.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
allowed="$root/cmake/deb/lintian-allowed-tags"

failed=0
check() {
  local name=$1
  shift
  if "$@"; then echo "PASS: $name"; else echo "FAIL: $name"; failed=$((failed + 1)); fi
}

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
  bash -c "dpkg-deb -f '$deb' Depends | grep -q 'libqt6widgets6' && dpkg-deb -f '$deb' Depends | grep -q 'libcsv3'"

export DEBIAN_FRONTEND=noninteractive
apt_get() { apt-get -q -y -o DPkg::Lock::Timeout=600 "$@"; }
apt_get install --no-install-recommends "$deb" >/dev/null
check "installed" bash -c "dpkg-query -W -f='\${Status}' tessavo | grep -q 'install ok installed'"
check "window program installed, every library found" \
  bash -c "test -x /usr/bin/tessavo && ! ldd /usr/bin/tessavo | grep -q 'not found'"
check "desktop entry names the installed program and icon" \
  bash -c "grep -qx 'Exec=/usr/bin/tessavo' /usr/share/applications/tessavo.desktop &&
           grep -qx 'Icon=/usr/share/pixmaps/tessavo.png' /usr/share/applications/tessavo.desktop &&
           test -f /usr/share/pixmaps/tessavo.png"
check "batch program runs a link" \
  bash -c "printf 'tx_power;rx_sensitivity;trunk_count\n3;-28;40\n' | /usr/bin/tessavo-batch -m , |
           grep -qF 'Система работоспособна. Избыток: 18дБ'"
check "manual pages installed" test -f /usr/share/man/man1/tessavo-batch.1.gz

apt_get purge tessavo >/dev/null
check "purged: nothing left" bash -c "! test -e /usr/bin/tessavo-batch && ! test -e /usr/bin/tessavo &&
                                       ! test -e /usr/share/applications/tessavo.desktop"

[ "$failed" -eq 0 ]
