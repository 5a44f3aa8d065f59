#!/usr/bin/env bash
# Builds the web page (the web preset, emscripten) and packs
# build/web/tessavine-<version>-web.zip: one folder with index.html, the
# favicon, tessavine.js (the WebAssembly and the 17 textures inside it) and
# the licence. The folder works opened straight from the disk (file://) and
# served by any static server. Installs what is missing for it first.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh web
cmake --preset web >/dev/null
cmake --build --preset web -j"$(nproc)"

build=build/web
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
name="tessavine-$version-web"
stage="$build/package/$name"
rm -rf "$build/package" "$build/$name.zip"
mkdir -p "$stage"
cp "$build/site/index.html" "$build/site/favicon.png" "$build/site/tessavine.js" "$stage/"
cp LICENSE "$stage/LICENSE.txt"
(cd "$build/package" && zip -q -X -r "../$name.zip" "$name")
echo "$build/$name.zip"
