#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the
# optimised build with warnings as errors, the Windows build under Wine, the
# web page in headless Chromium, the sanitizer build, and a bounded fuzzing
# run of the bitmap reader. The desktop tests run on private Xvfb displays
# with Mesa's software renderer (scripts/test-env.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test
jobs="$(nproc)"
. scripts/test-env.sh

echo "== optimised build, warnings as errors"
cmake --preset ci >/dev/null
cmake --build --preset ci -j"$jobs"
with_display ctest --preset ci -j"$jobs"

echo "== Windows build (MinGW-w64), its tests and the program under Wine"
# Each test starts its own Xvfb and uses the build's own Wine prefix
# (build/windows/wineprefix), one at a time; the picture of the program is
# compared with one the ci build's snapshot tool renders.
cmake --preset windows >/dev/null
cmake --build --preset windows -j"$jobs"
ctest --preset windows

echo "== web build in headless Chromium"
# The page built with emscripten, opened from its folder in headless Chromium
# (WebGL on SwiftShader) driven through the DevTools protocol, and in Firefox
# ESR on a private Xvfb (WebGL on llvmpipe; headless Firefox has no WebGL)
# driven through WebDriver BiDi, by Debian's Python, which has
# python3-websocket.
# Beside the page: the same page with a broken moon.bmp, and the zip.
cmake --preset web >/dev/null
cmake --build --preset web -j"$jobs"
cmake --build --preset web -j"$jobs" --target tessavine_broken_moon
web_zip="$(scripts/package-web.sh | tail -n 1)"
with_display /usr/bin/python3 tests/web/web_test.py build/web "$web_zip"

echo "== AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer"
cmake --preset asan >/dev/null
cmake --build --preset asan -j"$jobs"
sanitizer_environment
with_display ctest --preset asan -j"$jobs"
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS

if [ -x fuzz/run.sh ]; then
  echo "== fuzzing the bitmap reader"
  fuzz/run.sh 60
fi
echo "All tests passed."
