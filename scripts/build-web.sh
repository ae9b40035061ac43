#!/bin/sh
# Builds the calculator's web site and copies it into one folder, ready to be
# served by any static web server or opened from disk (single/tessavo.html):
# installs the Debian packages the build needs where they are missing,
# configures its own build folder for WebAssembly (emscripten, built for
# size, no tests), builds the site and lists what it wrote.
#   scripts/build-web.sh [DEST]     (default: build/web-dist)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
dest=${1:-$root/build/web-dist}
build="$root/build/web-release"
jobs=${JOBS:-2}

# Only root installs packages; anyone else through sudo, if there is one.
if [ "$(id -u)" -eq 0 ]; then
  "$root/scripts/setup-debian.sh" "$root/scripts/debian-packages-web.txt"
else
  sudo "$root/scripts/setup-debian.sh" "$root/scripts/debian-packages-web.txt"
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/emscripten.cmake" \
  -DCMAKE_BUILD_TYPE=MinSizeRel -DBUILD_TESTING=OFF -DBUILD_BATCH=OFF
cmake --build "$build" -j"$jobs" --target site

# A fresh copy, so that no file of an older site stays behind.
rm -rf "$dest"
mkdir -p "$dest"
cp -R "$build/site/." "$dest/"

echo "The site in $dest (bytes, gzipped -9, file):"
total=0
total_gz=0
for file in $(cd "$dest" && find . -type f | sed 's|^\./||' | sort); do
  bytes=$(wc -c <"$dest/$file")
  gz=$(gzip -9c "$dest/$file" | wc -c)
  printf '%9d %9d  %s\n' "$bytes" "$gz" "$file"
  total=$((total + bytes))
  total_gz=$((total_gz + gz))
done
printf '%9d %9d  total\n' "$total" "$total_gz"
echo "Serve it: python3 -m http.server -d $dest --bind 127.0.0.1 8000, then open http://127.0.0.1:8000/"
