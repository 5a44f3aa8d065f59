#!/usr/bin/env bash
# Runs the test passes of scripts/test.sh (the optimised build, the Windows
# build under Wine, the web page in the browsers and the sanitizer build) RUNS times in a row (5 by default)
# while two processes keep both processors busy, and stops at the first
# failure: a check that the suite does not depend on the machine being idle.
# Builds first, as the test command does; the fuzzing stage is left out.
#
#   scripts/busy-runs.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}

scripts/install-deps.sh test
jobs="$(nproc)"
. scripts/test-env.sh
for preset in ci windows web asan; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
done
cmake --build --preset web -j"$jobs" --target tessavine_broken_moon
web_zip="$(scripts/package-web.sh | tail -n 1)"

spinners=()
stop_spinners() {
  [ ${#spinners[@]} -eq 0 ] || kill "${spinners[@]}" 2>/dev/null || true
}
trap stop_spinners EXIT
for _ in 1 2; do
  sh -c 'while :; do :; done' &
  spinners+=($!)
done

for run in $(seq "$runs"); do
  echo "== busy run $run of $runs: optimised build"
  with_display ctest --preset ci -j"$jobs" --output-on-failure >"build/busy-run-$run-ci.log" 2>&1 || {
    tail -40 "build/busy-run-$run-ci.log"
    echo "busy run $run failed (optimised build): build/busy-run-$run-ci.log"
    exit 1
  }
  grep "tests passed" "build/busy-run-$run-ci.log"
  echo "== busy run $run of $runs: Windows build under Wine"
  ctest --preset windows --output-on-failure >"build/busy-run-$run-windows.log" 2>&1 || {
    tail -40 "build/busy-run-$run-windows.log"
    echo "busy run $run failed (Windows build): build/busy-run-$run-windows.log"
    exit 1
  }
  grep "tests passed" "build/busy-run-$run-windows.log"
  echo "== busy run $run of $runs: web page in the browsers"
  with_display /usr/bin/python3 tests/web/web_test.py build/web "$web_zip" >"build/busy-run-$run-web.log" 2>&1 || {
    tail -40 "build/busy-run-$run-web.log"
    echo "busy run $run failed (web page): build/busy-run-$run-web.log"
    exit 1
  }
  tail -n 3 "build/busy-run-$run-web.log"
  echo "== busy run $run of $runs: sanitizers"
  (
    sanitizer_environment
    with_display ctest --preset asan -j"$jobs" --output-on-failure
  ) >"build/busy-run-$run-asan.log" 2>&1 || {
    tail -40 "build/busy-run-$run-asan.log"
    echo "busy run $run failed (sanitizers): build/busy-run-$run-asan.log"
    exit 1
  }
  grep "tests passed" "build/busy-run-$run-asan.log"
done
echo "All $runs busy runs passed."
