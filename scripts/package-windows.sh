#!/usr/bin/env bash
# Cross-compiles the Windows program (the windows preset, MinGW-w64) and packs
# build/windows/tessavine-<version>-win64.zip: tessavine.exe, the screensaver
# tessavine.scr, the 17 textures beside them, README.txt and the licence,
# LICENSE.txt, in one folder; and beside it the installer,
# build/windows/tessavine-<version>-setup.exe (NSIS, dist/windows/tessavine.nsi).
# Installs what is missing for them (MinGW-w64, zip, NSIS) first.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh windows
cmake --preset windows >/dev/null
cmake --build --preset windows -j"$(nproc)"

build=build/windows
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
name="tessavine-$version-win64"
stage="$build/package/$name"
rm -rf "$build/package" "$build/$name.zip"
mkdir -p "$stage"
cp "$build/shell/tessavine.exe" "$build/saver/tessavine.scr" "$stage/"
cp "$build"/textures/*.bmp "$stage/"
# Text files with Windows' line endings, for whatever opens them there.
sed -e "s/@VERSION@/$version/" -e 's/$/\r/' dist/windows/README.txt >"$stage/README.txt"
sed -e 's/$/\r/' LICENSE >"$stage/LICENSE.txt"
(cd "$build/package" && zip -q -X -r "../$name.zip" "$name")
dist/windows/make-installer.sh "$build" "$build/tessavine-$version-setup.exe"
echo "$build/$name.zip"
echo "$build/tessavine-$version-setup.exe"
