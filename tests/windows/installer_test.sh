#!/bin/sh
# The Windows installer under Wine, in a fresh prefix of its own, as an
# administrator would use it. Run by on_wine_display.sh, on a display of its
# own without a window manager; every wait polls for what it waits for,
# within a time limit.
#
#   installer_test.sh INSTALLER SCREENSAVER TEXTURES VERSION SCRATCH
#
# SCREENSAVER is the built tessavine.scr, TEXTURES the folder of the painted
# bitmaps. In order:
#   - the installer's pages (welcome, licence, folder) are photographed into
#     SCRATCH/pages.png, kept with the logs to be looked at, and it is
#     cancelled;
#   - a listing of the prefix (its files, and the keys of its registry) is
#     taken;
#   - /S installs: tessavine.exe, README.txt, LICENSE.txt, the 17 textures
#     and uninstall.exe in C:\Program Files\Tessavine, tessavine.scr (the
#     built one) in system32, the Start menu shortcut "Tessavine" to the
#     program, started in its folder, and the uninstall key with its values;
#   - the installed program, started in the shortcut's folder, draws the
#     textured scene; the installed screensaver, started with /s from
#     system32, covers the screen with it;
#   - the silent uninstaller (/S) keeps the user's settings
#     (HKCU\Software\Tessavine), which nobody was asked about, and leaves
#     the prefix as the listing was once they are deleted;
#   - /S /D=C:\Tessavine installs there, and its uninstaller, through its
#     pages, removes it again and, answered yes, the settings too.
#
# Measured Wine facts it relies on: the installer is 64-bit (this Wine runs
# no 32-bit program, and wine's exit code would not tell); Wine's menu builder
# copies shortcuts into HOME and never removes them, so it is turned off and
# HOME is private; an NSIS uninstaller run with /S returns at once while a
# copy of itself in %TEMP% does the work, so the test waits for Wine's server
# to end (wineserver -w, bounded); /D= comes last and holds no space, since
# Wine quotes an argument with a space and NSIS then ignores it.
set -u
installer=$1
screensaver_built=$2
textures=$3
version=$4
scratch=$5

fail() {
    echo "installer_test.sh: $*; the screen is in $scratch/failure.png, the logs in $scratch" >&2
    import -window root "$scratch/failure.png" 2>/dev/null
    [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
    timeout 30 wineserver -k 2>/dev/null
    exit 1
}

note() {
    echo "installer_test.sh: $*"
}

# shellcheck source=tests/windows/polling.sh
. "$(dirname "$0")/polling.sh"

rm -rf "$scratch"
mkdir -p "$scratch/home"
export WINEPREFIX="$scratch/prefix"
export HOME="$scratch/home"
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
export WINEDEBUG=-all
pid=
drive_c="$WINEPREFIX/drive_c"
program_folder="$drive_c/Program Files/Tessavine"
shortcut="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tessavine.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tessavine'

# settle: every process of the prefix has ended and the server has written
# the registry to its files.
settle() {
    timeout 120 wineserver -w || fail "Wine's server did not end within 120 s ($1)"
}

wineboot -i >"$scratch/wineboot.log" 2>&1 || fail "wineboot"
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
settle "after wineboot"

# listing: the prefix's files under drive_c and the keys of its registry
# (without the times Wine writes beside them).
listing() {
    (cd "$drive_c" && find . | sort)
    for hive in system.reg user.reg; do
        sed -n 's/^\(\[.*\]\) [0-9]*$/\1/p' "$WINEPREFIX/$hive" | sed "s/^/$hive /" | sort
    done
}

# --- the pages ---------------------------------------------------------------
caption="Tessavine $version Setup"
# Each page adds its own name to the caption (": License Agreement").
installer_window() {
    xdotool search --onlyvisible --name "^$caption" 2>/dev/null | head -n 1
}
has_installer_window() {
    [ -n "$(installer_window)" ]
}
wine "$installer" >"$scratch/pages.log" 2>&1 &
pid=$!
# page NAME: the installer's window, photographed into page-NAME.png once it
# differs from the photograph PREVIOUS (a page's controls are drawn after
# the window shows, and the next page after the key).
page() {
    window=$(installer_window)
    [ -n "$window" ] || return 1
    import -window "$window" "$scratch/page-$1.png" 2>/dev/null || return 1
    if [ -z "$2" ]; then
        # The first: the white page with its dark text drawn on it.
        white=$(convert "$scratch/page-$1.png" -fx 'r + g + b > 2.95' -format '%[fx:round(mean*1000)]' info:)
        dark=$(convert "$scratch/page-$1.png" -fx 'r + g + b < 0.6' -format '%[fx:round(mean*1000)]' info:)
        [ "$white" -gt 200 ] && [ "$dark" -gt 5 ]
        return
    fi
    differing=$(compare -metric AE "$scratch/page-$1.png" "$scratch/page-$2.png" null: 2>&1)
    [ "${differing%% *}" -gt 2000 ] 2>/dev/null
}
wait_until 60000 "the installer's window \"$caption\"" has_installer_window
wait_until 30000 "the welcome page" page 1-welcome ""
xdotool windowfocus --sync "$(installer_window)" key Return
wait_until 30000 "the licence page" page 2-licence 1-welcome
# The licence text has the focus: "I Agree" by its key, Alt+A.
xdotool windowfocus --sync "$(installer_window)" key alt+a
wait_until 30000 "the folder page" page 3-folder 2-licence
convert "$scratch"/page-*.png +append "$scratch/pages.png" || fail "the pages not put together"
# Escape, then yes to "Are you sure you want to quit?": a box with the bare
# caption, while the folder page's window has its page's name after it.
xdotool windowfocus --sync "$(installer_window)" key Escape
wait_until 30000 "the question whether to quit" has_shown_window "$caption"
xdotool windowfocus --sync "$(shown_window_named "$caption")" key Return
wait_until 30000 "the cancelled installer to end" sh -c "! kill -0 $pid 2>/dev/null"
wait "$pid"
pid=
note "the pages are in $scratch/pages.png"
[ ! -e "$program_folder" ] || fail "the cancelled installer left $program_folder"
settle "after the cancelled installer"

listing >"$scratch/before.txt"

# --- silent install --------------------------------------------------------------
wine "$installer" /S >"$scratch/install.log" 2>&1
status=$?
settle "after the install"
[ "$status" -eq 0 ] || fail "the silent install ended with $status"
expected_files=$( (cd "$textures" && find . -mindepth 1 | sed 's|^\./||'; printf '%s\n' tessavine.exe README.txt LICENSE.txt uninstall.exe) | sort)
installed_files=$(cd "$program_folder" 2>/dev/null && find . -mindepth 1 | sed 's|^\./||' | sort)
[ "$installed_files" = "$expected_files" ] ||
    fail "Program Files\\Tessavine holds: $(echo "$installed_files" | tr '\n' ' ')"
for texture in "$textures"/*.bmp; do
    cmp -s "$texture" "$program_folder/$(basename "$texture")" || fail "$(basename "$texture") differs from the build's"
done
cmp -s "$screensaver_built" "$drive_c/windows/system32/tessavine.scr" || fail "no tessavine.scr in system32, or not the built one"
[ ! -e "$drive_c/windows/syswow64/tessavine.scr" ] || fail "tessavine.scr went to syswow64"
[ -f "$shortcut" ] || fail "no Start menu shortcut $shortcut"
link_strings=$(strings -a -el "$shortcut"; strings -a "$shortcut")
printf "%s\n" "$link_strings" | grep -qi 'Program Files\\Tessavine\\tessavine.exe' || fail "the shortcut does not lead to tessavine.exe: $link_strings"
printf "%s\n" "$link_strings" | grep -qix 'C:\\Program Files\\Tessavine' || fail "the shortcut does not start in the program's folder: $link_strings"
[ -z "$(find "$HOME" -name '*.desktop' -o -name '*.lnk')" ] || fail "Wine's menu builder wrote into HOME"

wine reg query "$uninstall_key" >"$scratch/uninstall-key.txt" 2>&1 || fail "no uninstall key $uninstall_key"
value() {
    tr -d '\r' <"$scratch/uninstall-key.txt" | awk -v name="$1" '$1 == name { $1 = ""; $2 = ""; sub(/^  /, ""); print }'
}
[ "$(value DisplayName)" = Tessavine ] || fail "DisplayName '$(value DisplayName)'"
[ "$(value Publisher)" = "The Tessavine developers" ] || fail "Publisher '$(value Publisher)'"
[ "$(value DisplayVersion)" = "$version" ] || fail "DisplayVersion '$(value DisplayVersion)'"
[ "$(value DisplayIcon)" = 'C:\Program Files\Tessavine\tessavine.exe,0' ] || fail "DisplayIcon '$(value DisplayIcon)'"
[ "$(value UninstallString)" = '"C:\Program Files\Tessavine\uninstall.exe"' ] ||
    fail "UninstallString '$(value UninstallString)'"
size=$(($(value EstimatedSize)))
[ "$size" -gt 500 ] || fail "EstimatedSize $size KiB"
note "installed: $(echo "$installed_files" | wc -l) files, tessavine.scr in system32, the shortcut, the uninstall key (EstimatedSize $size KiB)"

# --- the installed program and screensaver -------------------------------------
screen_size=$(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*x[0-9]*\) .*/\1/p')

# share FILE GEOMETRY TEST: how many of 1000 pixels of the region pass TEST.
share() {
    convert "$1" -crop "$2" +repage -fx "$3" -format '%[fx:round(mean*1000)]' info:
}

# night_scene FILE: a dark blue sky at the top right, green grass at the bottom.
night_scene() {
    w=$(identify -format '%w' "$1") h=$(identify -format '%h' "$1")
    sky=$(share "$1" "$((w / 6))x$((h / 10))+$((w * 4 / 5))+$((h / 50))" 'b > r && r + g + b < 1.2')
    grass=$(share "$1" "$((w * 9 / 10))x$((h / 10))+$((w / 20))+$((h * 88 / 100))" 'g > r && g > b')
    [ "$sky" -gt 700 ] && [ "$grass" -gt 800 ]
}

ended() {
    ! kill -0 "$pid" 2>/dev/null
}

program_scene() {
    ended && fail "the installed program ended before it showed the scene"
    window=$(shown_window_named Tessavine)
    [ -n "$window" ] || return 1
    import -window "$window" "$scratch/program.png" 2>/dev/null && night_scene "$scratch/program.png"
}

cd "$program_folder" || fail "no folder $program_folder"
WINEDEBUG=+msgbox wine tessavine.exe >"$scratch/program.log" 2>&1 &
pid=$!
wait_until 60000 "the installed program's textured scene" program_scene
xdotool windowfocus --sync "$(shown_window_named Tessavine)" key alt+F4
wait_until 30000 "the box \"Thanks.\"" has_shown_window Thanks.
xdotool windowfocus --sync "$(shown_window_named Thanks.)" key Return
wait_until 30000 "the program to end" ended
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || fail "the installed program ended with $status"
grep -q 'MSGBOX_OnInit L"[^T]' "$scratch/program.log" && fail "the program showed a box: $(grep MSGBOX_OnInit "$scratch/program.log")"
note "the installed program drew the textured scene in its folder and ended with 0"

saver_scene() {
    ended && fail "the installed screensaver ended before it showed the scene"
    window=$(shown_window_named Tessavine)
    [ -n "$window" ] || return 1
    geometry=$(xdotool getwindowgeometry "$window")
    echo "$geometry" | grep -q "Geometry: $screen_size\$" || return 1
    import -window root "$scratch/screensaver.png" && night_scene "$scratch/screensaver.png"
}

cd "$drive_c/windows/system32" || fail "no system32"
xdotool mousemove 100 100
wine tessavine.scr /s >"$scratch/screensaver.log" 2>&1 &
pid=$!
wait_until 60000 "the installed screensaver's textured scene over the screen" saver_scene
xdotool windowfocus --sync "$(shown_window_named Tessavine)" key x
wait_until 30000 "the screensaver to end" ended
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || fail "the installed screensaver ended with $status"
cd "$scratch" || exit 1
note "the installed screensaver drew the textured scene over the screen from system32 and ended with 0"
settle "after the program and the screensaver"

# restart: the uninstaller's copy cannot delete itself while it runs, and
# leaves its folder in %TEMP% to be deleted at the next start of Windows
# (PendingFileRenameOperations); nothing else may be left for then. Wine's
# restart does what Windows' start does.
restart() {
    pending=$(sed -n 's/^"PendingFileRenameOperations"=str(7):"\(.*\)"$/\1/p' "$WINEPREFIX/system.reg" |
        sed 's/\\0/\n/g' | grep -v '^$' | grep -v '^\\\\??\\\\C:\\\\users\\\\[^\\]*\\\\Temp\\\\~nsu[0-9]*\.tmp')
    [ -z "$pending" ] || fail "left to be deleted at the next start: $pending"
    wineboot -r >>"$scratch/wineboot.log" 2>&1 || fail "wineboot -r"
    settle "after the restart"
}

# after_uninstall FILE: the listing once the uninstaller is done and Windows
# restarted. Wine's restart deletes the copy's folder before the copy in it
# (the order in which NSIS asks), so the emptied folder stays in %TEMP%: that
# folder, empty, is all that is let pass.
after_uninstall() {
    for folder in "$drive_c"/users/*/Temp/~nsu*.tmp; do
        [ -d "$folder" ] || continue
        [ -z "$(ls -A "$folder")" ] || fail "the uninstaller's copy is still in $folder"
    done
    listing | grep -v '^\./users/[^/]*/Temp/~nsu[0-9]*\.tmp$' >"$1"
}

# --- silent uninstall --------------------------------------------------------------
settings_key='HKCU\Software\Tessavine'
wine reg add "$settings_key" /v ShowIcons /t REG_DWORD /d 0 /f >/dev/null 2>&1 || fail "wine reg add $settings_key"
wine 'C:\Program Files\Tessavine\uninstall.exe' /S >"$scratch/uninstall.log" 2>&1 || fail "the uninstaller did not start"
settle "while the uninstaller's copy works"
# Nobody was asked: the user's settings stay.
wine reg query "$settings_key" >/dev/null 2>&1 || fail "the silent uninstaller removed the user's settings"
wine reg delete "$settings_key" /f >/dev/null 2>&1
settle "after the settings were deleted"
restart
after_uninstall "$scratch/after.txt"
diff "$scratch/before.txt" "$scratch/after.txt" >"$scratch/left.txt" ||
    fail "the uninstall left the prefix changed: $(head -20 "$scratch/left.txt")"
note "uninstalled: the prefix is as it was before the install ($(wc -l <"$scratch/before.txt") files and keys)"

# --- another folder ----------------------------------------------------------------
wine "$installer" /S '/D=C:\Tessavine' >"$scratch/install-elsewhere.log" 2>&1
settle "after the install into C:\\Tessavine"
[ -f "$drive_c/Tessavine/tessavine.exe" ] || fail "/D=C:\\Tessavine: no tessavine.exe there"
[ ! -e "$program_folder" ] || fail "/D=C:\\Tessavine: installed into Program Files all the same"
wine reg query "$uninstall_key" /v InstallLocation 2>/dev/null | grep -q 'C:\\Tessavine' || fail "/D=: InstallLocation"
# This time with its pages: Uninstall on the first, then yes to removing the
# settings too, then Close once it is done.
wine reg add "$settings_key" /v ShowIcons /t REG_DWORD /d 0 /f >/dev/null 2>&1 || fail "wine reg add $settings_key"
uninstaller_windows() {
    xdotool search --onlyvisible --name '^Tessavine.*Uninstall' 2>/dev/null
}
at_least_uninstaller_windows() {
    [ "$(uninstaller_windows | wc -l)" -ge "$1" ]
}
wine 'C:\Tessavine\uninstall.exe' >"$scratch/uninstall-elsewhere.log" 2>&1 || fail "the uninstaller in C:\\Tessavine did not start"
wait_until 60000 "the uninstaller's window" at_least_uninstaller_windows 1
xdotool windowfocus --sync "$(uninstaller_windows | head -n 1)" key Return
wait_until 60000 "the question whether to remove the settings" at_least_uninstaller_windows 2
question=$(uninstaller_windows | tail -n 1)
import -window "$question" "$scratch/question.png"
xdotool windowfocus --sync "$question" key Return
settings_gone() {
    ! wine reg query "$settings_key" >/dev/null 2>&1
}
wait_until 60000 "the settings to be removed after yes" settings_gone
one_uninstaller_window() {
    [ "$(uninstaller_windows | wc -l)" -eq 1 ]
}
wait_until 60000 "the question to go" one_uninstaller_window
xdotool windowfocus --sync "$(uninstaller_windows | head -n 1)" key Return
settle "while the uninstaller's copy works"
note "asked, the uninstaller removed the user's settings too (the question is in $scratch/question.png)"
restart
after_uninstall "$scratch/after-elsewhere.txt"
diff "$scratch/before.txt" "$scratch/after-elsewhere.txt" >"$scratch/left-elsewhere.txt" ||
    fail "the uninstall from C:\\Tessavine left the prefix changed: $(head -20 "$scratch/left-elsewhere.txt")"
note "/D=C:\\Tessavine installed there, and its uninstaller removed everything and the settings"
echo "installer_test.sh: passed"
