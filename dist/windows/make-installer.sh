#!/bin/sh
# Makes the Windows installer from a built windows preset with NSIS
# (dist/windows/tessavine.nsi):
#
#   make-installer.sh BUILD OUTPUT
#
# BUILD is the build folder (its CMakeCache.txt gives the version), OUTPUT the
# installer to write. What the installer holds is staged in OUTPUT's folder
# first, the text files with Windows' line endings.
set -eu
build=$1
output=$2
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "make-installer.sh: no version in $build/CMakeCache.txt" >&2; exit 1; }
# makensis reads the script's paths from the script's own folder: every path
# it is given is absolute.
mkdir -p "$(dirname "$output")"
output="$(cd "$(dirname "$output")" && pwd)/$(basename "$output")"
stage="$(dirname "$output")/installer-stage"
rm -rf "$stage"
mkdir -p "$stage"
cp "$build/shell/tessavine.exe" "$build/saver/tessavine.scr" "$build/tessavine.ico" "$stage/"
sed -e "s/@VERSION@/$version/" -e 's/$/\r/' "$root/dist/windows/README.txt" >"$stage/README.txt"
sed -e 's/$/\r/' "$root/LICENSE" >"$stage/LICENSE.txt"
: >"$stage/textures.nsh"
: >"$stage/untextures.nsh"
for texture in "$build"/textures/*.bmp; do
    name=$(basename "$texture")
    cp "$texture" "$stage/"
    printf 'File "%s\\%s"\n' "$stage" "$name" >>"$stage/textures.nsh"
    # shellcheck disable=SC2016 # $INSTDIR is NSIS's, not the shell's
    printf 'Delete "$INSTDIR\\%s"\n' "$name" >>"$stage/untextures.nsh"
done
[ "$(wc -l <"$stage/textures.nsh")" -eq 17 ] || { echo "make-installer.sh: not 17 textures in $build/textures" >&2; exit 1; }
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$output" \
    "$here/tessavine.nsi"
