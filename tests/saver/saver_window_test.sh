#!/bin/sh
# saver_window_test.sh SAVER X_WINDOW_HOST TEXTURES WORK_DIR
#
# The real tessavine-saver, as XScreenSaver runs it, on a display of its own
# (it also draws into the root window; see on_own_display.sh): drawing
# into a plain X window given by -window-id or by XSCREENSAVER_WINDOW with
# -root, or into the root window itself. Each time the window must show the
# dark, textured night sky and change from one second to the next; the saver
# must follow the window's size, end with 0 within a second of SIGTERM or
# SIGINT, and end by itself when its window is destroyed. A bad option gives
# the usage line and 1; with no textures anywhere it says so once and draws
# the scene untextured.
set -eu

saver=$1
host_program=$2
textures=$3
work=$4

fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/saver.err" ] && sed 's/^/   saver: /' "$work/saver.err" >&2
  exit 1
}
note() {
  echo "-- $*"
}

for tool in xwininfo import convert compare; do
  command -v "$tool" >/dev/null 2>&1 || {
    echo "SKIPPED: $tool is not installed"
    exit 77
  }
done

saver_pid=
host_pid=
cleanup() {
  [ -n "$saver_pid" ] && kill "$saver_pid" 2>/dev/null
  [ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null
  return 0
}
trap cleanup EXIT
trap 'exit 1' INT TERM

rm -rf "$work"
mkdir -p "$work/empty"
work=$(cd "$work" && pwd -P)

unset WAYLAND_DISPLAY XSCREENSAVER_WINDOW
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe __GLX_VENDOR_LIBRARY_NAME=mesa

now_ms() {
  echo $(($(date +%s%N) / 1000000))
}

# A plain window of the given size from x_window_host; its id in $window.
# Commands go to it through the fifo on descriptor 7.
open_host() {
  rm -f "$work/host.in" "$work/host.out"
  mkfifo "$work/host.in"
  "$host_program" "$1" "$2" <"$work/host.in" >"$work/host.out" &
  host_pid=$!
  exec 7>"$work/host.in"
  window=
  for _ in $(seq 100); do
    window=$(head -1 "$work/host.out" 2>/dev/null || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || fail "x_window_host made no window"
}
close_host() {
  exec 7>&-
  wait "$host_pid" || true
  host_pid=
}

# Starts the saver in the folder given with the remaining arguments.
start_saver() {
  folder=$1
  shift
  (cd "$folder" && exec "$saver" "$@") 2>"$work/saver.err" &
  saver_pid=$!
}

# The saver, told to end at $started by what $1 says, must be gone within a
# second, with 0.
await_end() {
  for _ in $(seq 100); do
    kill -0 "$saver_pid" 2>/dev/null || break
    sleep 0.01
  done
  took=$(($(now_ms) - started))
  kill -0 "$saver_pid" 2>/dev/null && fail "the saver still runs 1 s after $1"
  status=0
  wait "$saver_pid" || status=$?
  saver_pid=
  [ "$status" -eq 0 ] || fail "the saver ended with $status after $1"
  [ "$took" -lt 1000 ] || fail "the saver took $took ms to end after $1"
  note "$1: ended with 0 after $took ms"
}

stop_saver() {
  started=$(now_ms)
  kill -"$1" "$saver_pid"
  await_end "SIG$1"
}

# Mean brightness (0 to 1) and its spread in the top third of a picture.
sky_of() {
  convert "$1" -gravity north -crop 100%x33%+0+0 +repage -colorspace gray -format '%[fx:mean] %[fx:standard_deviation]' info:
}

# The window shows the night sky: dark, with stars (not one flat colour), and
# the picture changes within a second as the scene moves.
expect_night_scene() {
  what=$1
  target=$2
  sleep 2
  kill -0 "$saver_pid" 2>/dev/null || fail "$what: the saver ended early"
  import -window "$target" "$work/first.png" || fail "$what: no screenshot"
  sleep 1
  import -window "$target" "$work/second.png" || fail "$what: no screenshot"
  set -- $(sky_of "$work/first.png")
  note "$what: sky brightness $1, spread $2"
  awk -v mean="$1" -v spread="$2" 'BEGIN { exit !(mean < 0.35 && spread > 0.02) }' ||
    fail "$what: the top of the window is not the textured night sky"
  changed=$(compare -metric AE "$work/first.png" "$work/second.png" null: 2>&1 || true)
  note "$what: $changed pixels changed in a second"
  [ "${changed%%[!0-9]*}" -gt 100 ] 2>/dev/null || fail "$what: the picture did not change in a second ($changed)"
}

# ------------------------------------------------------------ the command line

for arguments in "-bogus" "-window-id" "-window-id 0" "-window-id 12abc" "-fps 0" "-root -window-id 5"; do
  status=0
  # shellcheck disable=SC2086
  "$saver" $arguments >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq 1 ] || fail "tessavine-saver $arguments ended with $status, not 1"
  grep -q '^usage: tessavine-saver' "$work/err" || fail "tessavine-saver $arguments gave no usage line"
  [ "$(wc -l <"$work/err")" -eq 2 ] || fail "tessavine-saver $arguments said more than its error and the usage"
  [ ! -s "$work/out" ] || fail "tessavine-saver $arguments wrote to stdout"
done
note "bad options: usage and 1"

status=0
XSCREENSAVER_WINDOW=not-a-window "$saver" -root 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || fail "a bad XSCREENSAVER_WINDOW ended with $status, not 1"
note "bad XSCREENSAVER_WINDOW: $(head -1 "$work/err")"

status=0
(cd "$textures" && exec "$saver" -window-id 0x3fffff0) 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || fail "a window that does not exist ended with $status, not 1"
grep -q 'no such window' "$work/err" || fail "a window that does not exist: $(cat "$work/err")"
note "no such window: $(cat "$work/err")"

# ------------------------------------------------------------ -window-id

open_host 640 480
start_saver "$textures" -window-id "$window"
expect_night_scene "-window-id $window" "$window"
grep -q untextured "$work/saver.err" && fail "the saver did not find the textures in its working directory"

# The owner resizes the window: the saver draws the whole of it.
echo "resize 800 300" >&7
sleep 1.5
import -window "$window" "$work/resized.png" || fail "no screenshot after resizing"
size=$(identify -format '%wx%h' "$work/resized.png")
[ "$size" = 800x300 ] || fail "the window is $size after resizing to 800x300"
# The ground reaches the bottom corners of the new size, drawn not black.
corners="$(convert "$work/resized.png" -crop 40x20+0+280 -format '%[fx:mean]' info:)"
corners="$corners $(convert "$work/resized.png" -crop 40x20+760+280 -format '%[fx:mean]' info:)"
note "resized to 800x300: bottom corners $corners"
for corner in $corners; do
  awk -v mean="$corner" 'BEGIN { exit !(mean > 0.05) }' || fail "the resized window is not drawn to its corners"
done
stop_saver TERM

# ------------------------------------------------------------ the window's end

start_saver "$textures" -window-id "$window"
sleep 2
kill -0 "$saver_pid" 2>/dev/null || fail "the saver ended early"
started=$(now_ms)
echo destroy >&7
await_end "its window was destroyed"
close_host

# ------------------------------------------------------------ -root

open_host 500 400
XSCREENSAVER_WINDOW=$(printf '0x%x' "$window") start_saver "$textures" -root
expect_night_scene "-root, XSCREENSAVER_WINDOW=$(printf '0x%x' "$window")" "$window"
stop_saver INT
close_host

start_saver "$textures" -root
expect_night_scene "-root on the root window" root
stop_saver TERM

# ------------------------------------------------------------ its own window

# No option: a window of its own titled "Tessavine", for trying it out.
start_saver "$textures"
own=
for _ in $(seq 100); do
  own=$(xwininfo -root -tree 2>/dev/null | awk '/ "Tessavine": / { print $1; exit }')
  [ -n "$own" ] && break
  sleep 0.1
done
[ -n "$own" ] || fail "no window titled Tessavine without options"
expect_night_scene "its own window $own" "$own"
stop_saver TERM

# ------------------------------------------------------------ no textures

# A copy of the program far from any data folder, run in an empty folder.
mkdir -p "$work/elsewhere/bin"
cp "$saver" "$work/elsewhere/bin/"
open_host 320 240
(cd "$work/empty" && exec "$work/elsewhere/bin/$(basename "$saver")" -window-id "$window") 2>"$work/saver.err" &
saver_pid=$!
sleep 2
kill -0 "$saver_pid" 2>/dev/null || fail "without textures the saver ended"
import -window "$window" "$work/untextured.png" || fail "no screenshot without textures"
set -- $(sky_of "$work/untextured.png")
note "without textures: sky brightness $1"
awk -v mean="$1" 'BEGIN { exit !(mean > 0.6) }' || fail "without textures the sky is not the untextured white"
said=$(grep -c 'drawing untextured' "$work/saver.err" || true)
[ "$said" -eq 1 ] || fail "without textures the saver said so $said times"
stop_saver TERM
close_host

echo "PASS: saver_windows"
