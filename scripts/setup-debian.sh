#!/bin/sh
# Installs what is missing on a fresh Debian 12 machine from the package
# lists given (files of one package a line, # comments): by default
# scripts/debian-packages-run.txt (the calculator) and
# scripts/debian-packages.txt (the rest of the build and the tests); then,
# where the package locales is installed, the Russian locale under which the
# decimal separator is a comma.
#   scripts/setup-debian.sh [LIST...]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
[ $# -gt 0 ] || set -- "$here/debian-packages-run.txt" "$here/debian-packages.txt"
for list in "$@"; do
  [ -r "$list" ] || { echo "setup-debian.sh: cannot read the package list $list" >&2; exit 2; }
done

missing=""
for package in $(cat "$@" | sed 's/#.*//' | sort -u); do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
    missing="$missing $package"
  fi
done
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  apt-get update -q
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
fi

# The tests run under ru_RU.UTF-8; localedef takes its sources from the
# package locales, which the calculator alone does not need.
if dpkg-query -W -f='${Status}' locales 2>/dev/null | grep -q "ok installed" &&
  ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
  localedef -i ru_RU -f UTF-8 ru_RU.UTF-8
fi
