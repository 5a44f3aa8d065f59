#!/bin/sh
# xscreensaver_test.sh SAVER SUBREAPER TEXTURES DESCRIPTION WORK_DIR
#
# tessavine-saver under Debian's own XScreenSaver, on a display of its own
# (see on_own_display.sh), with a copy of the saver and its textures laid out
# as installed:
#  - the daemon, run as an unprivileged user (it starts no display mode as
#    root) with a ~/.xscreensaver that lists only the saver, blanks the screen
#    with the moving night scene on "xscreensaver-command -activate";
#  - on "-cycle" it ends the saver with SIGTERM and logs that it "exited
#    normally with SIGTERM", and starts it again;
#  - on "-deactivate" the saver is gone, ended by SIGTERM;
#  - xscreensaver-settings, with the saver's description (DESCRIPTION) where
#    it reads those of display modes, names the saver "Tessavine" and shows
#    the moving night scene in its preview area, and the preview saver ends
#    on SIGTERM.
# Every process is started under SUBREAPER, which records how each ended and
# ends whatever is left when the test ends, on every path.
set -eu

saver=$1
subreaper=$2
textures=$3
description=$4
work=$5

for tool in xscreensaver xscreensaver-command xscreensaver-settings; do
  command -v "$tool" >/dev/null 2>&1 || {
    echo "SKIPPED: XScreenSaver is not installed ($tool); scripts/install-deps.sh test installs it"
    exit 77
  }
done
for tool in import convert compare xwininfo setpriv unshare; do
  command -v "$tool" >/dev/null 2>&1 || {
    echo "SKIPPED: $tool is not installed"
    exit 77
  }
done

rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd -P)

# The unprivileged user's files live outside the build tree, which that user
# may not be able to reach.
scratch=$(mktemp -d /tmp/tessavine-xscreensaver-XXXXXX)
chmod 755 "$scratch"

daemon_reaper=
settings_reaper=
cleanup() {
  status=$?
  for reaper in $settings_reaper $daemon_reaper; do
    kill "$reaper" 2>/dev/null || true
    wait "$reaper" 2>/dev/null || true
  done
  cp "$scratch"/logs/* "$work/" 2>/dev/null || true
  rm -rf "$scratch"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

fail() {
  echo "FAIL: $*" >&2
  for log in daemon.log daemon.reaped settings.out settings.reaped; do
    if [ -s "$scratch/logs/$log" ]; then
      echo "--- $log (tessavine lines and the last 15)" >&2
      { grep -a -i tessavine "$scratch/logs/$log" || true; tail -n 15 "$scratch/logs/$log"; } | sed 's/^/   /' >&2
    fi
  done
  exit 1
}
note() {
  echo "-- $*"
}

now_ms() {
  echo $(($(date +%s%N) / 1000000))
}

# poll SECONDS command...: runs the command every 0.1 s until it succeeds
# (then 0) or SECONDS have passed (then 1).
poll() {
  deadline=$(($(now_ms) + $1 * 1000))
  shift
  while :; do
    "$@" && return 0
    [ "$(now_ms)" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# ------------------------------------------------------------ set-up

# The saver and its textures as installed, so that it finds them from its
# own location whatever folder the daemon starts it in.
stage=$scratch/stage
mkdir -p "$stage/libexec/xscreensaver" "$stage/share/tessavine"
cp "$saver" "$stage/libexec/xscreensaver/tessavine-saver"
cp "$textures"/*.bmp "$stage/share/tessavine/"
staged_saver=$stage/libexec/xscreensaver/tessavine-saver
mkdir -p "$scratch/config"
cp "$description" "$scratch/config/tessavine-saver.xml"

if [ "$(id -u)" -eq 0 ]; then
  user=tessavine-test
  if ! getent passwd "$user" >/dev/null; then
    useradd --system --user-group --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin \
      "$user" 2>/dev/null || true
    # Another run may have made it at the same moment.
    getent passwd "$user" >/dev/null || fail "cannot make the unprivileged user $user"
  fi
  uid=$(id -u "$user")
  gid=$(id -g "$user")
  as_user="setpriv --reuid=$uid --regid=$gid --clear-groups"
else
  user=$(id -un)
  uid=$(id -u)
  gid=$(id -g)
  as_user=
fi

home=$scratch/home
mkdir -p "$home" "$scratch/logs" "$scratch/runtime"
chown "$uid:$gid" "$home" "$scratch/logs" "$scratch/runtime"
chmod 700 "$home" "$scratch/runtime"
# The daemon puts its own folder of display modes first on the path, so a
# tessavine-saver installed there would be found before this one.
if [ -e /usr/libexec/xscreensaver/tessavine-saver ]; then
  command_name=$staged_saver
else
  command_name=tessavine-saver
fi
# As a user would set it up: only the saver, no fading, no lock, no blanking
# of its own accord within the test.
cat >"$home/.xscreensaver" <<EOF
timeout:	1:00:00
cycle:		0:00:00
lock:		False
fade:		False
unfade:		False
splash:		False
dpmsEnabled:	False
grabDesktopImages:	False
mode:		one
selected:	0
programs:								      \\
  GL: "Tessavine" $command_name --root				    \\n\\
EOF
chown "$uid:$gid" "$home/.xscreensaver"

# A clean environment for everything the user runs, with Mesa's software
# renderer forced as for every test.
user_env="env -i HOME=$home USER=$user LOGNAME=$user LANG=C.UTF-8 DISPLAY=$DISPLAY"
user_env="$user_env PATH=$stage/libexec/xscreensaver:/usr/local/bin:/usr/bin:/bin XDG_RUNTIME_DIR=$scratch/runtime"
user_env="$user_env NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory"
user_env="$user_env LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe __GLX_VENDOR_LIBRARY_NAME=mesa"
for variable in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
  eval "value=\${$variable:-}"
  [ -z "$value" ] || user_env="$user_env $variable=$value"
done

# shellcheck disable=SC2086
$as_user $user_env "$staged_saver" --help >/dev/null 2>&1 ||
  fail "$user cannot run the saver staged in $scratch (a noexec /tmp?)"

xsc() {
  # shellcheck disable=SC2086
  $as_user $user_env xscreensaver-command "$@"
}

# Ids of the running copies of the staged saver: with "preview" those drawing
# into a window given by -window-id, with "root" those started with -root
# alone.
savers() {
  ps -eo pid=,args= | while read -r pid program arguments; do
    case "$program" in *tessavine-saver) ;; *) continue ;; esac
    [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$staged_saver" ] || continue
    case "$arguments" in
      *--window-id*) [ "$1" = preview ] && echo "$pid" ;;
      *) [ "$1" = root ] && echo "$pid" ;;
    esac
  done
  return 0
}
one_saver() {
  found=$(savers "$1")
  [ -n "$found" ] && [ "$(echo "$found" | wc -l)" -eq 1 ]
}

# Mean brightness (0 to 1) and its spread in the top third of a picture.
sky_of() {
  convert "$1" -gravity north -crop 100%x33%+0+0 +repage -colorspace gray \
    -format '%[fx:mean] %[fx:standard_deviation]' info:
}
# The window shows the night sky: dark, with stars (not one flat colour).
shows_night_sky() {
  import -window "$1" "$scratch/logs/$2.png" 2>/dev/null || return 1
  # shellcheck disable=SC2046
  set -- $(sky_of "$scratch/logs/$2.png")
  sky="brightness $1, spread $2"
  awk -v mean="$1" -v spread="$2" 'BEGIN { exit !(mean < 0.35 && spread > 0.02) }'
}
# The window's picture differs from the first one by more than 100 pixels.
moves() {
  import -window "$1" "$scratch/logs/$2-later.png" 2>/dev/null || return 1
  changed=$(compare -metric AE "$scratch/logs/$2.png" "$scratch/logs/$2-later.png" null: 2>&1 || true)
  [ "${changed%%[!0-9]*}" -gt 100 ] 2>/dev/null
}
expect_night_scene() {
  started=$(now_ms)
  poll 60 shows_night_sky "$1" "$2" || fail "$3: no night sky (${sky:-no picture})"
  note "$3: night sky after $(($(now_ms) - started)) ms ($sky)"
  poll 20 moves "$1" "$2" || fail "$3: the picture does not move"
  note "$3: $changed pixels changed"
}

# How the process $1 ended, once known: from the daemon's log, where it
# reaped it itself, or from the subreaper's record $2, where the process was
# left to it. Sets $ending.
ended() {
  ending=$(grep -a "child pid $1 (" "$scratch/logs/daemon.log" 2>/dev/null | sed 's/.*) //' | head -1)
  [ -n "$ending" ] && return 0
  ending=$(awk -v pid="$1" '$1 == pid { print "reaped: " $3 " " $4; exit }' "$2" 2>/dev/null)
  [ -n "$ending" ]
}

# ------------------------------------------------------------ the daemon

# shellcheck disable=SC2086
"$subreaper" "$scratch/logs/daemon.reaped" $as_user $user_env \
  xscreensaver --no-splash --log "$scratch/logs/daemon.log" >"$scratch/logs/daemon.out" 2>&1 &
daemon_reaper=$!
poll 30 xsc -version >/dev/null 2>&1 || fail "the daemon did not start"
note "daemon running as $user: $(xsc -version 2>&1 | head -1)"

xsc -activate >/dev/null 2>&1 || fail "xscreensaver-command -activate failed"
poll 30 one_saver root || fail "no saver running after -activate: $(savers root)"
first=$(savers root)
note "-activate: the daemon started the saver, pid $first: $(tr '\0' ' ' <"/proc/$first/cmdline")"
expect_night_scene root blanked "the blanked screen"
kill -0 "$first" 2>/dev/null || fail "the saver ended while the screen was blanked"

# Cycling ends the running display mode as deactivating does, but the
# daemon's display process lives on to reap it and say how it ended.
xsc -cycle >/dev/null 2>&1 || fail "xscreensaver-command -cycle failed"
poll 30 ended "$first" "$scratch/logs/daemon.reaped" || fail "-cycle: the saver $first did not end"
[ "$ending" = "exited normally with SIGTERM" ] || fail "-cycle: the daemon says the saver $ending"
note "-cycle: the daemon says the saver $first $ending"

poll 30 one_saver root || fail "no saver running after -cycle"
second=$(savers root)
[ "$second" != "$first" ] || fail "-cycle: the saver was not started anew"
xsc -deactivate >/dev/null 2>&1 || fail "xscreensaver-command -deactivate failed"
poll 30 ended "$second" "$scratch/logs/daemon.reaped" || fail "-deactivate: the saver $second did not end"
case "$ending" in
  "exited normally with SIGTERM" | "reaped: signal SIGTERM") ;;
  *) fail "-deactivate: the saver $second $ending, not by SIGTERM" ;;
esac
[ ! -d "/proc/$second" ] || fail "-deactivate: the saver $second is still there"
[ -z "$(savers root)" ] || fail "-deactivate: a saver still runs: $(savers root)"
note "-deactivate: the saver $second is gone ($ending)"
if grep -a -q 'tessavine-saver:' "$scratch/logs/daemon.log"; then
  grep -a 'tessavine-saver:' "$scratch/logs/daemon.log" | sed 's/^/   /'
  fail "the saver complained under the daemon"
fi

# ------------------------------------------------------------ the settings

# The settings program reads descriptions only from its own folder; the test
# puts the description there in a mount namespace of its own, as that user.
# shellcheck disable=SC2016
in_own_mounts='mount --bind "$1" /usr/share/xscreensaver/config || exit 1
  uid=$2 gid=$3
  shift 3
  exec unshare --user --map-user="$uid" --map-group="$gid" "$@"'
set -- "$subreaper" "$scratch/logs/settings.reaped"
# shellcheck disable=SC2086
set -- "$@" $as_user
# shellcheck disable=SC2086
if [ -d /usr/share/xscreensaver/config ] &&
  $as_user unshare --user --map-root-user --mount sh -c "$in_own_mounts" sh "$scratch/config" "$uid" "$gid" \
    true 2>/dev/null; then
  set -- "$@" unshare --user --map-root-user --mount sh -c "$in_own_mounts" sh "$scratch/config" "$uid" "$gid"
  note "settings: the description from $description"
else
  note "settings: no mount namespace here, so no description; the preview runs the programs line alone"
fi
# shellcheck disable=SC2086
set -- "$@" $user_env xscreensaver-settings
"$@" >"$scratch/logs/settings.out" 2>&1 &
settings_reaper=$!

preview_window() {
  preview=$(xwininfo -root -tree 2>/dev/null | awk '/"XScreenSaver Settings Preview"/ { print $1; exit }')
  [ -n "$preview" ]
}
poll 60 preview_window || fail "the settings program shows no preview area"
# The main window's title carries the name the list shows for the mode.
named_tessavine() {
  title=$(xwininfo -root -tree | sed -n 's/.*"XScreenSaver: \(.*\) Settings": (.*/\1/p' | head -1)
  [ "$title" = Tessavine ]
}
poll 10 named_tessavine || fail "the settings program names the mode \"$title\", not \"Tessavine\""
note "settings: the mode is named \"$title\""
poll 60 one_saver preview || fail "the settings program started no preview saver"
shown=$(savers preview)
note "settings: preview command: $(tr '\0' ' ' <"/proc/$shown/cmdline")"
expect_night_scene "$preview" preview "the preview area"
# The whole screen as a user sees it, kept with the logs.
import -window root "$scratch/logs/settings-screen.png" 2>/dev/null || true
kill -0 "$shown" 2>/dev/null || fail "the preview saver ended"

# The settings program reaps its preview itself and keeps no record of how
# it ended; that it ends at all is what is checked here.
gone() {
  [ ! -e "/proc/$1/stat" ] || [ "$(sed 's/.*) \(.\).*/\1/' "/proc/$1/stat" 2>/dev/null)" = Z ]
}
kill -TERM "$shown"
poll 10 gone "$shown" || fail "the preview saver still runs 10 s after SIGTERM"
note "the preview saver ended on SIGTERM"

echo "PASS: saver_xscreensaver"
