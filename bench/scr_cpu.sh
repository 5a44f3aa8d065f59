#!/bin/sh
# tessavine.scr /s under Wine beside the Linux saver, at 1920 x 1080 on one
# Xvfb, one after the other in the same run:
#   1. the Linux saver at its defaults (build/ci/bench/bench_saver_cpu, with
#      XScreenSaver's display modes beside it when they are installed);
#   2. the real tessavine.scr /s, measured from outside: processor seconds per
#      second of its process (user and system, every thread, from
#      /proc/PID/stat) and of Wine's server, and frames per second from
#      Wine's log of its buffer swaps (WINEDEBUG=+wgl), after its first frame
#      and 2 s to settle;
#   3. the same run inside bench_scr_cpu.exe, which counts the timers' ticks.
# Goal: the screensaver within 10 % of the Linux saver's processor use, every
# timer within 1 % of nominal.
#
#   bench/scr_cpu.sh [SECONDS]     (default 20; builds nothing: run
#                                   scripts/test.sh or build the ci and
#                                   windows presets first)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
ci=$root/build/ci
windows=$root/build/windows
for file in "$ci/bench/bench_saver_cpu" "$windows/saver/tessavine.scr" "$windows/bench_scr_cpu.exe"; do
    [ -e "$file" ] || { echo "scr_cpu.sh: no $file; build the ci and windows presets first" >&2; exit 1; }
done
export WINEPREFIX="$windows/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
[ -d "$WINEPREFIX" ] || sh "$root/tests/windows/on_wine_display.sh" 640x480x24 "" sh "$root/tests/windows/make_prefix.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/saver" "$work/elsewhere"
cp "$windows/saver/tessavine.scr" "$windows"/textures/*.bmp "$work/saver/"

cat >"$work/measure.sh" <<'SCRIPT'
set -eu
ci=$1 windows=$2 work=$3 seconds=$4
echo "== the Linux saver (bench_saver_cpu, ${seconds} s)"
(cd "$ci" && bench/bench_saver_cpu textures "$seconds" 30000 1920x1080) | tee "$work/linux.txt"
linux=$(awk '$4 == "tessavine-saver" { print $6 }' "$work/linux.txt")

echo "== tessavine.scr /s under Wine, measured from outside (${seconds} s)"
ticks() { awk '{ c = substr($0, index($0, ")") + 2); split(c, f, " "); print f[12] + f[13] }' "/proc/$1/stat"; }
swaps() { grep -c wglSwapBuffers "$work/scr.log" || true; }
cd "$work/elsewhere"
WINEDEBUG=+wgl wine "$work/saver/tessavine.scr" /s >"$work/scr.log" 2>&1 &
limit=$(($(date +%s) + 60))
until [ "$(swaps)" -ge 1 ]; do
    [ "$(date +%s)" -lt "$limit" ] || { echo "no frame within 60 s" >&2; exit 1; }
    sleep 0.2
done
sleep 2
scr=$(pgrep -f 'tessavine.scr /s' | head -n 1)
server=$(pgrep -x wineserver | head -n 1)
hz=$(getconf CLK_TCK)
scr0=$(ticks "$scr"); server0=$(ticks "$server"); swaps0=$(swaps); t0=$(date +%s%N)
sleep "$seconds"
scr1=$(ticks "$scr"); server1=$(ticks "$server"); swaps1=$(swaps); t1=$(date +%s%N)
xdotool key x
wait
awk -v s0="$scr0" -v s1="$scr1" -v w0="$server0" -v w1="$server1" -v f0="$swaps0" -v f1="$swaps1" \
    -v t0="$t0" -v t1="$t1" -v hz="$hz" -v linux="$linux" 'BEGIN {
    t = (t1 - t0) / 1e9
    printf "tessavine.scr /s: %.1f s, %.1f frames/s, %.3f processor-s/s (Wine'"'"'s server %.3f more)\n",
        t, (f1 - f0) / t, (s1 - s0) / hz / t, (w1 - w0) / hz / t
    ratio = (s1 - s0) / hz / t / linux
    printf "goal: within 10 %% of the Linux saver'"'"'s %.2f processor-s/s: %.2f of it, %s\n",
        linux, ratio, ratio >= 0.9 && ratio <= 1.1 ? "met" : "MISSED"
}'

echo "== tessavine.scr /s inside bench_scr_cpu.exe (${seconds} s)"
wine "$windows/bench_scr_cpu.exe" "Z:$(echo "$windows/textures" | tr / '\\')" "$seconds"
SCRIPT

sh "$root/tests/windows/on_wine_display.sh" 1920x1080x24 "" sh "$work/measure.sh" "$ci" "$windows" "$work" "$seconds"
