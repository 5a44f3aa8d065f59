#!/bin/sh
# saver_window_test.sh SAVER X_WINDOW_HOST TEXTURES WORK_DIR
#
# The real tessavine-saver, as XScreenSaver runs it, on a display of its own
# (it also draws into the root window; see on_own_display.sh): drawing
# into a plain X window given by -window-id or by XSCREENSAVER_WINDOW with
# -root, or into the root window itself. Each time the window must show the
# dark, textured night sky and then change as the scene moves; the saver must
# follow the window's size, end by SIGTERM, SIGINT or SIGHUP when sent one
# (after letting go of the window), and end with 0 by itself when its window
# is destroyed. --fps writes the frame rate in the lower left corner and
# --no-icons hides the icons. A bad option gives the usage line and 1; with
# no textures anywhere it says so once and draws the scene untextured.
#
# Every wait for a picture polls for it, for at most 30 s.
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

# The saver, told to end at $started by what $1 says, must be gone, ended as
# $2 says: 0, or the name of the signal it must have ended by. A saver still
# running after 20 s counts as hung.
await_end() {
  for _ in $(seq 2000); do
    kill -0 "$saver_pid" 2>/dev/null || break
    sleep 0.01
  done
  took=$(($(now_ms) - started))
  kill -0 "$saver_pid" 2>/dev/null && fail "the saver still runs $took ms after $1"
  status=0
  wait "$saver_pid" || status=$?
  saver_pid=
  case $2 in
    0) expected=0 ;;
    HUP) expected=129 ;;
    INT) expected=130 ;;
    TERM) expected=143 ;;
  esac
  [ "$status" -eq "$expected" ] || fail "the saver ended with $status after $1, not $expected"
  note "$1: ended with $status after $took ms"
}

# A termination signal: it lets go and ends by that same signal.
stop_saver() {
  started=$(now_ms)
  kill -"$1" "$saver_pid"
  await_end "SIG$1" "$1"
}

# Mean brightness (0 to 1) and its spread in the top third of a picture.
sky_of() {
  convert "$1" -gravity north -crop 100%x33%+0+0 +repage -colorspace gray -format '%[fx:mean] %[fx:standard_deviation]' info:
}

# Takes screenshots of $target into $work/$1.png until the command $2 (given
# the picture) succeeds, for at most 30 s, or fails with $3.
await_picture() {
  picture="$work/$1.png"
  for _ in $(seq 300); do
    kill -0 "$saver_pid" 2>/dev/null || fail "$3: the saver ended early"
    if import -window "$target" "$picture" 2>/dev/null && $2 "$picture"; then
      return 0
    fi
    sleep 0.1
  done
  fail "$3"
}

is_night_sky() {
  set -- $(sky_of "$1")
  awk -v mean="$1" -v spread="$2" 'BEGIN { exit !(mean < 0.35 && spread > 0.02) }'
}

differs_from_first() {
  changed=$(compare -metric AE "$work/first.png" "$1" null: 2>&1 || true)
  [ "${changed%%[!0-9]*}" -gt 100 ] 2>/dev/null
}

# The window shows the night sky: dark, with stars (not one flat colour), and
# the picture changes as the scene moves.
expect_night_scene() {
  what=$1
  target=$2
  await_picture first is_night_sky "$what: the top of the window is not the textured night sky"
  set -- $(sky_of "$work/first.png")
  note "$what: sky brightness $1, spread $2"
  await_picture second differs_from_first "$what: the picture does not change"
  note "$what: the picture changes"
}

# Pure white pixels (all channels above 250) in the w x h box at x,y of $1.
white_pixels() {
  convert "$1" -crop "$2" +repage -fx '(r>0.98&&g>0.98&&b>0.98)?1:0' -format '%[fx:round(mean*w*h)]' info:
}

# ------------------------------------------------------------ the command line

for arguments in "-bogus" "-window-id" "-window-id 0" "-window-id 12abc" "--fps 30" "-delay -1" "-delay"; do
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
# The ground reaches the bottom corners of the new size, drawn not black.
drawn_to_corners() {
  [ "$(identify -format '%wx%h' "$1")" = 800x300 ] || return 1
  for corner in 40x20+0+280 40x20+760+280; do
    mean=$(convert "$1" -crop "$corner" -format '%[fx:mean]' info:)
    awk -v mean="$mean" 'BEGIN { exit !(mean > 0.05) }' || return 1
  done
}
target=$window
await_picture resized drawn_to_corners "the window resized to 800x300 is not drawn to its corners"
note "resized to 800x300: drawn to its bottom corners"
stop_saver TERM

# ------------------------------------------------------------ the window's end

start_saver "$textures" -window-id "$window"
expect_night_scene "-window-id $window again" "$window"
started=$(now_ms)
echo destroy >&7
await_end "its window was destroyed" 0
close_host

# ------------------------------------------------------------ the overlay

# With --fps the measured frame rate is written in white in the lower left
# corner; without it no pure white is drawn there. --no-icons leaves the
# top-left corner, where the icons are, to the dark sky.
open_host 640 480
target=$window
start_saver "$textures" --window-id "$window"
expect_night_scene "no --fps" "$window"
plain=$(white_pixels "$work/second.png" 120x40+0+440)
icons=$(convert "$work/second.png" -crop 300x40+20+15 -colorspace gray -format '%[fx:mean]' info:)
stop_saver TERM
[ "$plain" -eq 0 ] || fail "without --fps there are $plain white pixels in the lower left corner"

start_saver "$textures" --window-id "$window" --fps --no-icons
has_readout() {
  [ "$(white_pixels "$1" 120x40+0+440)" -gt 20 ]
}
await_picture readout has_readout "--fps: no frame rate in the lower left corner"
without_icons=$(convert "$work/readout.png" -crop 300x40+20+15 -colorspace gray -format '%[fx:mean]' info:)
note "--fps: $(white_pixels "$work/readout.png" 120x40+0+440) white pixels in the corner, none without"
note "icon row brightness $icons, with --no-icons $without_icons"
awk -v on="$icons" -v off="$without_icons" 'BEGIN { exit !(on > off + 0.1) }' ||
  fail "--no-icons: the icon row is not left to the sky ($icons with icons, $without_icons without)"
stop_saver TERM
close_host

# ------------------------------------------------------------ -root

open_host 500 400
XSCREENSAVER_WINDOW=$(printf '0x%x' "$window") start_saver "$textures" -root
expect_night_scene "-root, XSCREENSAVER_WINDOW=$(printf '0x%x' "$window")" "$window"
stop_saver INT
close_host

start_saver "$textures" -root
expect_night_scene "-root on the root window" root
stop_saver HUP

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
target=$window
untextured_sky() {
  set -- $(sky_of "$1")
  awk -v mean="$1" 'BEGIN { exit !(mean > 0.6) }'
}
await_picture untextured untextured_sky "without textures the sky is not the untextured white"
note "without textures: sky brightness $(sky_of "$work/untextured.png")"
said=$(grep -c 'drawing untextured' "$work/saver.err" || true)
[ "$said" -eq 1 ] || fail "without textures the saver said so $said times"
stop_saver TERM
close_host

echo "PASS: saver_windows"
