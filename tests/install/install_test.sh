#!/bin/sh
# install_test.sh MODE BUILD_DIR WORK_DIR CMAKE CPACK X_WINDOW_HOST
#
# MODE prefix: `cmake --install` of BUILD_DIR into a prefix inside WORK_DIR.
# MODE deb:    `cpack -G DEB` of BUILD_DIR, lintian on the package, and its
#              contents unpacked with `dpkg-deb -x` into a folder of WORK_DIR.
# Either way the tree is checked file by file, the desktop entry, the
# AppStream metadata and the manual page go through their validators (each
# skipped only when it is not installed), and the installed tessavine command
# is started through a symbolic link from an unrelated empty folder on a
# private Xvfb: the top of its window must show the dark night sky, which
# needs the textures, and closing it with the note must end it with 0. Then
# the installed screensaver is run from an empty folder as XScreenSaver runs
# it, with -root and XSCREENSAVER_WINDOW naming a plain window that
# X_WINDOW_HOST made: it must find the textures from its own location, draw
# the night sky into that window, and end by SIGTERM when sent it.
set -eu

mode=$1
build=$2
work=$3
cmake=$4
cpack=$5
x_window_host=$6
app_id=io.github.tessavine.Tessavine
textures="moon fire wind water cloud earth stars smoke flame wood grass flag e w a f cont"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
note() {
  echo "-- $*"
}
have() {
  command -v "$1" >/dev/null 2>&1
}

app_pid=
saver_pid=
host_pid=
xvfb_pid=
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
  if [ -n "$saver_pid" ]; then kill "$saver_pid" 2>/dev/null || true; fi
  if [ -n "$host_pid" ]; then kill "$host_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT
trap 'exit 1' INT TERM

rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd -P)

# ---------------------------------------------------------------- the tree

if [ "$mode" = prefix ]; then
  prefix="$work/home/some one/.local"
  "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" || {
    cat "$work/install.log"
    fail "cmake --install"
  }
elif [ "$mode" = deb ]; then
  "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log"
    fail "cpack -G DEB"
  }
  set -- "$work"/package/tessavine_*.deb
  if [ $# -ne 1 ] || [ ! -f "$1" ]; then
    fail "cpack made no single tessavine_*.deb: $*"
  fi
  deb=$1
  note "package $(basename "$deb")"
  for field in Package Version Architecture Maintainer Section Depends Description; do
    value=$(dpkg-deb -f "$deb" "$field")
    [ -n "$value" ] || fail "the package has no $field field"
    echo "   $field: $(echo "$value" | head -1)"
  done
  dpkg-deb -f "$deb" Depends | grep -q 'libsdl2' || fail "Depends does not name SDL2 (shlibdeps not run?)"
  dpkg-deb -f "$deb" Depends | grep -q 'libgl1\($\|[ ,]\)' || fail "Depends does not name libgl1, which SDL opens"
  dpkg-deb -f "$deb" Description | sed -n 2p | grep -q . || fail "the package has no long description"
  # Every path under /usr, owned by root.
  dpkg-deb -c "$deb" >"$work/contents"
  outside=$(awk '{print $6}' "$work/contents" | grep -v -e '^\./$' -e '^\./usr/' || true)
  [ -z "$outside" ] || fail "the package installs outside /usr: $outside"
  others=$(awk '$2 != "root/root"' "$work/contents")
  [ -z "$others" ] || fail "files not owned by root: $others"
  if have lintian; then
    # Errors fail the test; warnings are printed for the record.
    lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || {
      cat "$work/lintian.log"
      fail "lintian found errors"
    }
    sed 's/^/   lintian: /' "$work/lintian.log"
  else
    note "SKIPPED lintian: not installed"
  fi
  # Unpacked somewhere no build or install path knows of.
  root="$work/unpacked/some where"
  mkdir -p "$root"
  dpkg-deb -x "$deb" "$root"
  prefix=$root/usr
else
  fail "unknown mode $mode (prefix or deb)"
fi

note "checking the tree in $prefix"
[ -x "$prefix/bin/tessavine" ] || fail "no executable bin/tessavine"
head -1 "$prefix/bin/tessavine" | grep -q '^#!/bin/sh' || fail "bin/tessavine is not a sh script"
[ -x "$prefix/libexec/tessavine/tessavine" ] || fail "no executable libexec/tessavine/tessavine"
saver=$prefix/libexec/xscreensaver/tessavine-saver
saver_xml=$prefix/share/xscreensaver/config/tessavine-saver.xml
[ -x "$saver" ] || fail "no executable libexec/xscreensaver/tessavine-saver"
[ -f "$saver_xml" ] || fail "no share/xscreensaver/config/tessavine-saver.xml"
for texture in $textures; do
  [ -s "$prefix/share/tessavine/$texture.bmp" ] || fail "no texture share/tessavine/$texture.bmp"
done
[ -f "$prefix/share/applications/$app_id.desktop" ] || fail "no desktop entry"
[ -f "$prefix/share/metainfo/$app_id.metainfo.xml" ] || fail "no AppStream metadata"
[ -f "$prefix/share/man/man6/tessavine.6.gz" ] || fail "no manual page"
gzip -t "$prefix/share/man/man6/tessavine.6.gz" || fail "the manual page is not gzip data"
[ -f "$prefix/share/man/man6/tessavine-saver.6.gz" ] || fail "no manual page of the screensaver"
gzip -t "$prefix/share/man/man6/tessavine-saver.6.gz" || fail "the screensaver's manual page is not gzip data"
[ -f "$prefix/share/doc/tessavine/copyright" ] || fail "no copyright file"
for size in 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  # PNG signature, then the IHDR chunk: width and height as 32-bit big-endian.
  header=$(od -A n -t x1 -N 24 "$icon" | tr -d ' \n')
  expected_size=$(printf '%08x%08x' "$size" "$size")
  case $header in
    89504e470d0a1a0a0000000d49484452"$expected_size") ;;
    *) fail "$icon is not a ${size}x${size} PNG" ;;
  esac
done
# Nothing that points into the build folder or to where the tree was put.
for text in "$prefix/bin/tessavine" "$prefix/share/applications/$app_id.desktop" \
  "$prefix/share/metainfo/$app_id.metainfo.xml" "$saver_xml"; do
  if grep -q -e "$build" -e "$work" "$text"; then
    fail "$text names an absolute build or install path"
  fi
done
grep -q '^Exec=tessavine$' "$prefix/share/applications/$app_id.desktop" || fail "the desktop entry does not start tessavine"
grep -q "^Icon=$app_id\$" "$prefix/share/applications/$app_id.desktop" || fail "the desktop entry names another icon"

# ---------------------------------------------------------------- validators

if have desktop-file-validate; then
  desktop-file-validate "$prefix/share/applications/$app_id.desktop" || fail "desktop-file-validate"
  note "desktop-file-validate: clean"
else
  note "SKIPPED desktop-file-validate: not installed"
fi
if have appstreamcli; then
  appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml" || fail "appstreamcli validate"
else
  note "SKIPPED appstreamcli: not installed"
fi
# The settings program runs the display mode named in the description, with
# the arguments it lists.
if have xmllint; then
  xmllint --noout "$saver_xml" || fail "tessavine-saver.xml is not well-formed XML"
  [ "$(xmllint --xpath 'string(/screensaver/@name)' "$saver_xml")" = tessavine-saver ] ||
    fail "tessavine-saver.xml does not name the command tessavine-saver"
  [ "$(xmllint --xpath 'string(/screensaver/command/@arg)' "$saver_xml")" = --root ] ||
    fail "tessavine-saver.xml does not run it with --root"
  [ "$(xmllint --xpath 'string(/screensaver/@gl)' "$saver_xml")" = yes ] ||
    fail "tessavine-saver.xml does not say it is an OpenGL display mode"
  # Every option the settings can add is one the saver takes: with a window
  # that does not exist it then gets as far as looking for it.
  xmllint --xpath '//@arg | //@arg-set | //@arg-unset' "$saver_xml" |
    tr ' ' '\n' | sed -n 's/^arg[a-z-]*="\(--[a-z-]*\).*/\1/p' >"$work/saver-options"
  [ -s "$work/saver-options" ] || fail "no options found in tessavine-saver.xml"
  while read -r option; do
    value=
    [ "$option" = --delay ] && value=1000
    "$saver" --root $option $value --window-id 0x3fffff0 >/dev/null 2>"$work/saver-option.err" || true
    grep -q '^usage:' "$work/saver-option.err" && fail "the saver refuses $option from its description"
  done <"$work/saver-options"
  note "xmllint: tessavine-saver.xml well-formed, OpenGL, names tessavine-saver --root"
else
  note "SKIPPED xmllint: not installed"
  grep -q '<screensaver name="tessavine-saver"' "$saver_xml" || fail "tessavine-saver.xml does not name the command tessavine-saver"
fi
if have mandoc; then
  for page in tessavine tessavine-saver; do
    mandoc -T lint -W warning "$prefix/share/man/man6/$page.6.gz" || fail "mandoc -T lint $page.6"
  done
  note "mandoc -T lint: clean"
else
  note "SKIPPED mandoc: not installed"
fi

# ---------------------------------------------------------------- the command

# Without its data folder the command says so and fails.
mkdir -p "$work/lonely/bin"
cp "$prefix/bin/tessavine" "$work/lonely/bin/"
if "$work/lonely/bin/tessavine" 2>"$work/lonely.err"; then
  fail "tessavine without a data folder exited with 0"
fi
grep -q 'data folder' "$work/lonely.err" || fail "tessavine without a data folder did not say why: $(cat "$work/lonely.err")"
note "without its data folder: $(cat "$work/lonely.err")"

for tool in Xvfb xdotool xwininfo import convert; do
  have "$tool" || {
    echo "SKIPPED the run of the installed command: $tool is not installed"
    exit 77
  }
done

# A private display, whatever DISPLAY says; the server picks a free number.
rm -f "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 300); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
[ -s "$work/display" ] || {
  cat "$work/xvfb.log"
  fail "Xvfb did not start"
}
DISPLAY=:$(cat "$work/display")
export DISPLAY
unset WAYLAND_DISPLAY
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe __GLX_VENDOR_LIBRARY_NAME=mesa SDL_VIDEODRIVER=x11

# Started through a link, as a packaged command often is, from a folder that
# has nothing to do with the program.
mkdir -p "$work/links" "$work/empty"
ln -s "$prefix/bin/tessavine" "$work/links/tessavine"
(cd "$work/empty" && exec "$work/links/tessavine") >"$work/app.log" 2>&1 &
app_pid=$!

window=
for _ in $(seq 300); do
  window=$(xdotool search --onlyvisible --pid "$app_pid" --name '^Tessavine$' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$window" ] || {
  cat "$work/app.log"
  fail "no Tessavine window appeared"
}
note "window $window"
# The top third of the client area: the sky with its stars, dark blue,
# against the white an untextured scene (or the window before its first
# frame) shows there. Polled until drawn, for at most 30 s.
sky=1
for _ in $(seq 300); do
  if import -window "$window" "$work/window.png" 2>/dev/null; then
    sky=$(convert "$work/window.png" -gravity north -crop 100%x33%+0+0 +repage -colorspace gray -format '%[fx:mean]' info:)
    awk -v sky="$sky" 'BEGIN { exit !(sky < 0.35) }' && break
  fi
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
note "mean brightness of the sky: $sky"
awk -v sky="$sky" 'BEGIN { exit !(sky < 0.35) }' || fail "the top of the window is not night sky (mean $sky): textures not found?"

# Alt+F4 is a close request; the closing note answers it. SDL takes the
# keyboard focus a moment after the window gets it.
xdotool windowfocus --sync "$window"
sleep 0.5
xdotool key alt+F4
# SDL shows the box from a child process of its own, so it is found by its
# title (xwininfo: this xdotool does not see the box's name).
box=
for _ in $(seq 200); do
  box=$(xwininfo -root -tree 2>/dev/null | awk '/ "Thanks\.": / { print $1; exit }')
  [ -n "$box" ] && break
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$box" ] || {
  cat "$work/app.log"
  fail "no closing note after Alt+F4"
}
note "closing note $box"
xdotool windowfocus --sync "$box"
sleep 0.3
xdotool key Return
status=0
for _ in $(seq 100); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then
  fail "tessavine still runs after the closing note was dismissed"
fi
wait "$app_pid" || status=$?
app_pid=
[ "$status" -eq 0 ] || {
  cat "$work/app.log"
  fail "tessavine exited with $status"
}
note "closed with exit code 0"

# ---------------------------------------------------------------- the screensaver

# As XScreenSaver runs a display mode: a window of its own, named in
# XSCREENSAVER_WINDOW, and -root. The host reads commands on its input, kept
# open through a fifo until the end.
mkfifo "$work/host.in"
"$x_window_host" 640 480 <"$work/host.in" >"$work/host.out" 2>&1 &
host_pid=$!
exec 4>"$work/host.in"
host_window=
for _ in $(seq 100); do
  host_window=$(head -1 "$work/host.out")
  [ -n "$host_window" ] && break
  kill -0 "$host_pid" 2>/dev/null || break
  sleep 0.1
done
case $host_window in
  '' | *[!0-9]*)
    cat "$work/host.out"
    fail "x_window_host gave no window id"
    ;;
esac
note "screensaver window $host_window"

mkdir -p "$work/empty for the saver"
(cd "$work/empty for the saver" && XSCREENSAVER_WINDOW=$host_window exec "$saver" -root) \
  >"$work/saver.out" 2>"$work/saver.err" &
saver_pid=$!
# The host's window is black until the saver draws: the sky must be dark
# (textured, not the white of an untextured scene) but not black. Polled
# until drawn, for at most 30 s.
sky=1
blue=0
for _ in $(seq 300); do
  kill -0 "$saver_pid" 2>/dev/null || {
    cat "$work/saver.err"
    fail "tessavine-saver -root ended by itself"
  }
  if import -window "$host_window" "$work/saver.png" 2>/dev/null; then
    sky=$(convert "$work/saver.png" -gravity north -crop 100%x33%+0+0 +repage -colorspace gray -format '%[fx:mean]' info:)
    blue=$(convert "$work/saver.png" -gravity north -crop 100%x33%+0+0 +repage -format '%[fx:mean.b]' info:)
    awk -v blue="$blue" 'BEGIN { exit !(blue > 0.02) }' && break
  fi
  sleep 0.1
done
note "screensaver: mean brightness of the sky $sky, of its blue $blue"
awk -v sky="$sky" 'BEGIN { exit !(sky < 0.35) }' ||
  fail "the top of the screensaver's window is not night sky (mean $sky): textures not found?"
awk -v blue="$blue" 'BEGIN { exit !(blue > 0.02) }' ||
  fail "the top of the screensaver's window is black (blue mean $blue): nothing drawn?"
if grep -q 'drawing untextured' "$work/saver.err"; then
  cat "$work/saver.err"
  fail "the installed screensaver did not find its textures"
fi

kill -TERM "$saver_pid"
for _ in $(seq 200); do
  kill -0 "$saver_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$saver_pid" 2>/dev/null; then
  fail "tessavine-saver still runs 20 s after SIGTERM"
fi
status=0
wait "$saver_pid" || status=$?
saver_pid=
# Ended by the signal itself, as the shell reports it: 128 + 15.
[ "$status" -eq 143 ] || {
  cat "$work/saver.err"
  fail "tessavine-saver exited with $status on SIGTERM, not by the signal"
}
note "screensaver ended by SIGTERM"
exec 4>&-
echo "PASS: install_$mode"
