#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the
# optimised build with warnings as errors, the Windows build under Wine, the
# sanitizer build, and a bounded fuzzing run of the bitmap reader.
#
# The rendering tests compare frames with pictures made by Mesa's software
# renderer, llvmpipe, so the tests always run on it: on a private Xvfb started
# here whatever DISPLAY says, with Mesa forced for every test process, even on
# a desktop with a GPU driver in use.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test
jobs="$(nproc)"

unset WAYLAND_DISPLAY
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe __GLX_VENDOR_LIBRARY_NAME=mesa SDL_VIDEODRIVER=x11

# -noreset: by default Xvfb resets whenever its last client leaves, and a
# test process that connects during the reset is refused its display.
with_display() {
  xvfb-run -a -s "-screen 0 1920x1200x24 -noreset" "$@"
}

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

echo "== AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer"
cmake --preset asan >/dev/null
cmake --build --preset asan -j"$jobs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
# use_tls=0: LeakSanitizer's scan of dynamic thread-local storage reads the
# slots glibc keeps for the OpenGL driver's modules and crashes on one now and
# then ("Tracer caught signal 11"). Without that scan it can only report more,
# never less; what the dynamic loader keeps there is suppressed by name.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0:use_tls=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
with_display ctest --preset asan -j"$jobs"
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS

if [ -x fuzz/run.sh ]; then
  echo "== fuzzing the bitmap reader"
  fuzz/run.sh 60
fi
echo "All tests passed."
