#!/bin/sh
# Installs what the build and the tests need on a fresh Debian 12 machine:
# the packages of scripts/debian-packages.txt that are missing, and the
# Russian locale under which the decimal separator is a comma.
set -eu
here=$(cd "$(dirname "$0")" && pwd)

missing=""
for package in $(grep -v '^#' "$here/debian-packages.txt"); do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
    missing="$missing $package"
  fi
done
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  apt-get update -q
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
fi

if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
  localedef -i ru_RU -f UTF-8 ru_RU.UTF-8
fi
