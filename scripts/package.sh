#!/usr/bin/env bash
# Builds the optimised tree and makes the Debian package from it:
# build/release/tessavine_<version>_<arch>.deb, which installs under /usr
# (apt install ./build/release/tessavine_*.deb).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh package
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)"
cd build/release
rm -f tessavine_*.deb
cpack -G DEB
ls "$PWD"/tessavine_*.deb
