#!/bin/sh
# The real tessavine.scr under Wine, as Windows starts a screensaver, driven
# with xdotool and photographed with ImageMagick. Run by on_wine_display.sh,
# on a display of its own (without a window manager) with the build's Wine
# prefix; every wait polls for what it waits for, within a time limit.
#
#   scr_test.sh CASE SCREENSAVER HOST TEXTURES SCRATCH [DAMAGED]
#
# The screensaver is copied with the textures into a folder of its own and
# started from another, empty one. HOST is
# scr_host.exe, which makes the window a preview or the settings are started
# for. Frames are counted in Wine's log of buffer swaps (WINEDEBUG=+wgl), with
# their times (+timestamp). CASE is one of
#   preview    /p HWND: the child window fills the host's client area, follows
#              a resize, draws frames, and ends with 0 when the host window is
#              destroyed (scr_host preview)
#   screen     /s: one window covers the screen and draws the textured scene
#              with its icons; the movement Wine reports when the window
#              appears under the pointer and a movement of 2 pixels do not
#              end it; a key ends it with 0; in a second run a movement of
#              12 pixels ends it with 0, a mouse button in a third, and
#              another program's window coming to the front in a fourth
#   settings   /c:HWND: the dialog "Tessavine Settings" is modal to the window
#              (scr_host settings); /c: the dialog stores what is chosen in
#              it with the keyboard under HKEY_CURRENT_USER\Software\Tessavine;
#              with no argument the dialog comes again and Escape stores
#              nothing
#   stored     the settings in the registry (set with wine reg) change /s:
#              at the defaults the icons show and frames come less than half
#              a second apart; with ShowIcons 0, ShowFrameRate 1 and Delay
#              1000000 the icons are gone, the frame rate is written in the
#              lower left corner, and frames come a second apart (the mean
#              of 4 intervals)
#   alone      /s with the screensaver alone in an empty folder, no bitmap
#              anywhere near it: it draws the textured scene from the
#              textures it carries, and says nothing on stderr
#   damaged    the textures it carries win over files beside it: with a
#              damaged moon.bmp beside it, the scene is textured and nothing
#              is said; the screensaver built with that damaged moon inside
#              (DAMAGED) tells "Error: Unknown DIB file format." on stderr, as
#              the program's box does for the file, and draws the scene on
#   arguments  every form of argument Windows passes (either case, '/' or
#              '-', the handle after a space or a colon) does what it asks;
#              a bad one brings a box "Tessavine" naming the valid ones and
#              exit code 1
set -u
case_name=$1
screensaver_built=$2
host=$3
textures=$4
scratch=$5
damaged=$6
# The exit code as Windows gives it (exit_code.cpp): Wine's own process
# status is SIGKILL's when tearing it down takes long on a busy machine.
exit_code_tool=$7

fail() {
    echo "scr_test.sh $case_name: $*; the screen is in $scratch/failure.png, Wine's log in $scratch" >&2
    import -window root "$scratch/failure.png" 2>/dev/null
    [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
    exit 1
}

note() {
    echo "scr_test.sh $case_name: $*"
}

# shellcheck source=tests/windows/polling.sh
. "$(dirname "$0")/polling.sh"

windows_path() {
    # shellcheck disable=SC1003
    echo "Z:$1" | tr / '\\'
}

rm -rf "$scratch"
mkdir -p "$scratch/saver" "$scratch/elsewhere"
cp "$screensaver_built" "$scratch/saver/tessavine.scr"
cp "$textures"/*.bmp "$scratch/saver/"
screensaver="$scratch/saver/tessavine.scr"
cd "$scratch/elsewhere" || exit 1
pid=
run=0
# Every case starts from no stored settings: the prefix is shared.
wine reg delete 'HKCU\Software\Tessavine' /f >/dev/null 2>&1

# start ARGUMENTS...: the screensaver in the background, its log in
# $log; $pid is its process.
start() {
    run=$((run + 1))
    log="$scratch/wine-$run.log"
    rm -f "$scratch/exit-code"
    WINEDEBUG=+timestamp,+wgl,+msgbox wine "$exit_code_tool" "$(windows_path "$scratch/exit-code")" \
        "$(windows_path "$screensaver")" "$@" >"$log" 2>&1 &
    pid=$!
}

ended() {
    ! kill -0 "$pid" 2>/dev/null
}

# expect_end STATUS WHY: the screensaver ends by itself with STATUS.
expect_end() {
    started=$(now_ms)
    wait_until 30000 "the screensaver to end ($2)" ended
    wait "$pid"
    status=$(cat "$scratch/exit-code" 2>/dev/null || echo none)
    pid=
    [ "$status" = "$1" ] || fail "exit code $status, not $1 ($2)"
    note "$2: ended with $status within $(($(now_ms) - started)) ms"
}

swaps() {
    grep -c wglSwapBuffers "$log"
}

at_least_swaps() {
    [ "$(swaps)" -ge "$1" ]
}

# The times between buffer swaps, in milliseconds, one a line.
swap_intervals() {
    awk -F: '/wglSwapBuffers/ { t = $1 * 1000; if (n++) printf "%d\n", t - last; last = t }' "$log"
}

# The boxes' texts, as Wine's message box reports them.
box_texts() {
    sed -n 's/.*MSGBOX_OnInit L"\(.*\)"$/\1/p' "$log"
}

answer_box() {
    wait_until 30000 "the box \"$1\"" has_shown_window "$1"
    xdotool windowfocus --sync "$(shown_window_named "$1")" key Return
}

# share FILE GEOMETRY TEST: how many of 1000 pixels of the region pass TEST,
# an ImageMagick -fx expression of r, g, b (0 to 1).
share() {
    convert "$1" -crop "$2" +repage -fx "$3" -format '%[fx:round(mean*1000)]' info:
}

brightness() {
    convert "$1" -crop "$2" +repage -colorspace gray -format '%[fx:mean]' info:
}

screen_size=$(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*x[0-9]*\) .*/\1/p')
screen_w=${screen_size%x*}
screen_h=${screen_size#*x}

# The screensaver's window covers the screen and shows the night scene,
# textured: a dark blue sky above and green grass below.
screen_window=
covers_screen() {
    ended && fail "the screensaver ended before its window covered the screen"
    screen_window=$(shown_window_named Tessavine)
    [ -n "$screen_window" ] || return 1
    geometry=$(xdotool getwindowgeometry "$screen_window")
    echo "$geometry" | grep -q "Position: 0,0 " && echo "$geometry" | grep -q "Geometry: $screen_size\$"
}

night_scene() {
    ended && fail "the screensaver ended before it showed the scene"
    import -window root "$scratch/$1"
    sky=$(share "$scratch/$1" "$((screen_w / 6))x$((screen_h / 10))+$((screen_w * 4 / 5))+$((screen_h / 50))" \
        'b > r && r + g + b < 1.2')
    grass=$(share "$scratch/$1" "$((screen_w * 9 / 10))x$((screen_h / 10))+$((screen_w / 20))+$((screen_h * 88 / 100))" \
        'g > r && g > b')
    [ "$sky" -gt 700 ] && [ "$grass" -gt 800 ]
}

expect_screen_saver() {
    # Ended before it showed anything: no need to wait on.
    ended && fail "the screensaver ended before it showed the scene"
    wait_until 60000 "a window \"Tessavine\" covering the screen ($screen_size)" covers_screen
    wait_until 60000 "the textured night scene on the screen" night_scene "$1"
}

# The icon row in the top-left corner; the frame-rate read-out in the lower
# left one, in pure white.
icon_row=$((screen_w * 45 / 100))x$((screen_h / 12))+$((screen_w / 32))+$((screen_h / 32))
readout_corner=$((screen_w * 3 / 16))x$((screen_h / 12))+0+$((screen_h * 11 / 12))
# The inside of the moon's square, at the right of the icon row.
moon_area=$((screen_w * 22 / 100))x$((screen_h * 2 / 10))+$((screen_w * 53 / 100))+$((screen_h * 4 / 100))

case "$case_name" in
preview)
    log="$scratch/host.log"
    # The host counts the swaps in its own standard error, which the
    # screensaver it starts shares.
    # shellcheck disable=SC2094
    WINEDEBUG=+wgl wine "$host" preview "$(windows_path "$screensaver")" "$(windows_path "$log")" \
        >"$scratch/host.out" 2>"$log"
    status=$?
    cat "$scratch/host.out"
    grep 'scr_host' "$log" >&2
    [ "$status" -eq 0 ] || fail "scr_host preview: exit code $status"
    ;;
screen)
    xdotool mousemove 100 100
    start /s
    expect_screen_saver start.png
    brightness_with_icons=$(brightness "$scratch/start.png" "$icon_row")
    note "icon row brightness $brightness_with_icons"
    awk -v b="$brightness_with_icons" 'BEGIN { exit !(b > 0.12) }' || fail "no icons: the icon row is dark"
    # Frames drawn after a movement show that the screensaver has taken it.
    xdotool mousemove 102 101
    next=$(($(swaps) + 3))
    wait_until 30000 "frames after a movement of 2 pixels" at_least_swaps "$next"
    ended && fail "ended by a movement of 2 pixels, or by the movement reported at the start"
    xdotool windowfocus --sync "$screen_window" key x
    expect_end 0 "a key"

    start /s
    expect_screen_saver moved.png
    next=$(($(swaps) + 3))
    wait_until 30000 "frames" at_least_swaps "$next"
    ended && fail "ended by the movement reported at the start"
    xdotool mousemove 112 101
    expect_end 0 "a movement of 12 pixels"

    start -S
    expect_screen_saver clicked.png
    xdotool click 1
    expect_end 0 "a mouse button"

    start /s
    expect_screen_saver deactivated.png
    wine "$host" activate 2>&1 || fail "scr_host activate"
    expect_end 0 "another window coming to the front"
    ;;
settings)
    log="$scratch/host.log"
    wine "$host" settings "$(windows_path "$screensaver")" >"$scratch/host.out" 2>"$log"
    status=$?
    grep 'scr_host' "$log" >&2
    [ "$status" -eq 0 ] || fail "scr_host settings: exit code $status"
    note "/c:HWND: the dialog is modal to the window given"

    start /c
    wait_until 60000 "the dialog \"Tessavine Settings\"" has_shown_window "Tessavine Settings"
    # The slider has the focus: Home takes it to its slow end, 10 frames a
    # second. Then the icons off and the read-out on, and OK.
    xdotool windowfocus --sync "$(shown_window_named "Tessavine Settings")" key Home Tab space Tab space Return
    expect_end 0 "OK"
    stored() {
        wine reg query 'HKCU\Software\Tessavine' 2>/dev/null | tr -d '\r' |
            awk '$2 == "REG_DWORD" { print $1 "=" $3 }' | sort | tr '\n' ' '
    }
    chosen=$(stored)
    note "stored: $chosen"
    [ "$chosen" = "Delay=0x186a0 ShowFrameRate=0x1 ShowIcons=0x0 " ] ||
        fail "stored '$chosen', not Delay 100000, ShowIcons 0, ShowFrameRate 1"

    start
    wait_until 60000 "the dialog \"Tessavine Settings\" with no argument" has_shown_window "Tessavine Settings"
    xdotool windowfocus --sync "$(shown_window_named "Tessavine Settings")" key Home Tab space Escape
    expect_end 0 "Escape"
    [ "$(stored)" = "$chosen" ] || fail "Escape stored '$(stored)'"
    ;;
stored)
    xdotool mousemove 10 10
    start /s
    expect_screen_saver defaults.png
    wait_until 60000 "6 frames" at_least_swaps 6
    xdotool key x
    expect_end 0 "a key"
    default_median=$(swap_intervals | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
    with_icons=$(brightness "$scratch/defaults.png" "$icon_row")
    plain=$(share "$scratch/defaults.png" "$readout_corner" 'r + g + b > 2.97')
    note "defaults: frames $default_median ms apart (median), icon row brightness $with_icons"

    for value in "Delay 1000000" "ShowIcons 0" "ShowFrameRate 1"; do
        # shellcheck disable=SC2086
        set -- $value
        wine reg add 'HKCU\Software\Tessavine' /v "$1" /t REG_DWORD /d "$2" /f >/dev/null 2>&1 ||
            fail "wine reg add $1"
    done
    start /s
    expect_screen_saver stored.png
    wait_until 60000 "5 frames" at_least_swaps 5
    import -window root "$scratch/stored.png"
    xdotool key x
    expect_end 0 "a key"
    mean=$(swap_intervals | awk '{ sum += $1 } END { printf "%d", sum / NR }')
    without_icons=$(brightness "$scratch/stored.png" "$icon_row")
    readout=$(share "$scratch/stored.png" "$readout_corner" 'r + g + b > 2.97')
    note "stored: frames $mean ms apart (mean), icon row brightness $without_icons"
    note "pure white in the lower left corner: $plain of 1000 at the defaults, $readout with ShowFrameRate"
    [ "$default_median" -lt 500 ] || fail "at the defaults frames came $default_median ms apart"
    # Frames are due a second apart. One started late, or drawn slower than
    # the next, shortens an interval, but not the mean over several.
    [ "$mean" -ge 900 ] || fail "with Delay 1000000 frames came $mean ms apart"
    awk -v on="$with_icons" -v off="$without_icons" 'BEGIN { exit !(on > off + 0.08) }' ||
        fail "ShowIcons 0: the icon row is not left to the sky ($with_icons with icons, $without_icons without)"
    [ "$plain" -eq 0 ] || fail "at the defaults there is pure white in the lower left corner"
    [ "$readout" -gt 2 ] || fail "ShowFrameRate 1: no read-out in the lower left corner"
    ;;
alone)
    mkdir -p "$scratch/alone"
    cp "$screensaver_built" "$scratch/alone/tessavine.scr"
    screensaver="$scratch/alone/tessavine.scr"
    [ "$(ls "$scratch/alone")" = tessavine.scr ] || fail "the folder holds more than the screensaver"
    xdotool mousemove 100 100
    start /s
    expect_screen_saver alone.png
    xdotool windowfocus --sync "$screen_window" key x
    expect_end 0 "a key"
    ! grep -q 'untextured\|^Error' "$log" || fail "stderr: $(grep 'untextured\|^Error' "$log")"
    ;;
damaged)
    [ -n "$damaged" ] || fail "no screensaver with a damaged moon given"
    # A bitmap header of 108 bytes, which the reader does not know.
    printf 'BM\000\000\000\000\000\000\000\000\172\000\000\000\154\000\000\000' >"$scratch/saver/moon.bmp"
    head -c 200 /dev/zero >>"$scratch/saver/moon.bmp"
    xdotool mousemove 100 100
    start /s
    expect_screen_saver beside.png
    xdotool windowfocus --sync "$screen_window" key x
    expect_end 0 "a key"
    ! grep -q '^Error' "$log" || fail "the damaged file beside it was read: $(grep '^Error' "$log")"
    moon_white=$(share "$scratch/beside.png" "$moon_area" 'r + g + b > 2.95')
    [ "$moon_white" -lt 500 ] || fail "the moon is plain white ($moon_white of 1000): not textured"
    note "a damaged moon.bmp beside the screensaver is not read"

    mkdir -p "$scratch/damaged"
    cp "$damaged" "$scratch/damaged/tessavine.scr"
    screensaver="$scratch/damaged/tessavine.scr"
    start /s
    wait_until 60000 "a window \"Tessavine\" covering the screen ($screen_size)" covers_screen
    wait_until 60000 "the rest of the scene textured" night_scene damaged.png
    xdotool windowfocus --sync "$screen_window" key x
    expect_end 0 "a key"
    errors=$(grep '^Error' "$log" | tr -d '\r')
    [ "$errors" = "Error: Unknown DIB file format." ] || fail "stderr said: '$errors'"
    note "the damaged moon inside: $errors"
    # The moon's slot alone is left without its image: a plain white square.
    moon_white=$(share "$scratch/damaged.png" "$moon_area" 'r + g + b > 2.95')
    [ "$moon_white" -gt 950 ] || fail "the moon is not plain white ($moon_white of 1000)"
    ;;
arguments)
    for form in /s -S; do
        start "$form"
        wait_until 60000 "a window \"Tessavine\" covering the screen for $form" covers_screen
        xdotool windowfocus --sync "$screen_window" key x
        expect_end 0 "$form"
    done
    # /c:1 names no window: the dialog comes without an owner.
    for form in /c -C /C:HWND /c:1 none; do
        if [ "$form" = /C:HWND ]; then
            log="$scratch/host.log"
            wine "$host" settings "$(windows_path "$screensaver")" "$form" >"$scratch/host.out" 2>"$log" ||
                fail "scr_host settings $form"
            note "$form: the dialog, modal to the window given; Cancel ends it with 0"
            continue
        fi
        if [ "$form" = none ]; then start; else start "$form"; fi
        wait_until 60000 "the dialog for $form" has_shown_window "Tessavine Settings"
        xdotool windowfocus --sync "$(shown_window_named "Tessavine Settings")" key Escape
        expect_end 0 "$form"
    done
    for form in "/p HWND" "-P:HWND"; do
        log="$scratch/host.log"
        # shellcheck disable=SC2094
        WINEDEBUG=+wgl wine "$host" preview "$(windows_path "$screensaver")" "$(windows_path "$log")" "$form" \
            >"$scratch/host.out" 2>"$log" || fail "scr_host preview $form: $(grep scr_host "$log")"
        note "$form: the preview in the window given, ended with 0 when it went"
    done
    # Unknown letters, a handle where none belongs or none where one does,
    # handles that are no number, nothing after the colon, more arguments.
    for form in /x /a /sx s /s:5 "/s 5" /p "/p 0" "/p x1" /p: /c: /c:x "/c 1 2" "/ s" - /; do
        # Split into its words, as a command line is; no pattern in them.
        set -f
        # shellcheck disable=SC2086
        start $form
        set +f
        answer_box Tessavine
        expect_end 1 "'$form'"
        box_texts | grep -q '/p HWND' || fail "'$form': the box said: $(box_texts)"
    done
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "scr_test.sh $case_name: passed"
