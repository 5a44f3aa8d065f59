#!/bin/sh
# The real tessavine.exe under Wine, driven with xdotool and photographed with
# ImageMagick. Run by on_wine_display.sh, on a display of its own (without a
# window manager) with the build's Wine prefix; every wait polls for what it
# waits for, within a time limit.
#
#   program_test.sh CASE PROGRAM TEXTURES SCRATCH [REFERENCE_SNAPSHOT]
#
# CASE is one of
#   scene     in the textures' folder: the window "Tessavine" shows the sky and
#             the terrain; F1 to F4 each bring their icon to half brightness,
#             as the Linux build draws it at the same size (REFERENCE_SNAPSHOT,
#             its snapshot tool); once everything has gone, the whole picture
#             is the Linux build's within the rendering tests' tolerance;
#             Alt+F4 brings "Thanks.", Return dismisses it, the exit code is 0
#   broken    the textures with a broken moon.bmp: the box "Error" says
#             "Unknown DIB file format."; once dismissed the scene runs; exit 0
#   bare      an empty folder: no box, the scene is drawn untextured; exit 0
#   no_opengl on a display without OpenGL (GLX): the box "bah." says
#             "ChoosePixelFormat()"; once dismissed the exit code is -1
set -u
case_name=$1
program=$2
textures=$3
scratch=$4
# The exit code as Windows gives it (exit_code.cpp): Wine's own process
# status is SIGKILL's when tearing it down takes long on a busy machine.
exit_code_tool=$5
reference_tool=${6:-}

fail() {
    echo "program_test.sh $case_name: $*; the screen is in $scratch/failure.png" >&2
    import -window root "$scratch/failure.png" 2>/dev/null
    [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
    exit 1
}

# shellcheck source=tests/windows/polling.sh
. "$(dirname "$0")/polling.sh"

window_named() {
    xdotool search --name "^$1\$" 2>/dev/null | head -n 1
}

has_window() {
    [ -n "$(window_named "$1")" ]
}

# The program's window and its client area: Wine draws OpenGL into a child
# window that covers exactly the client area.
find_client() {
    top=$(window_named Tessavine)
    [ -n "$top" ] || return 1
    child=$(xwininfo -tree -id "$top" | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p' | head -n 1)
    [ -n "$child" ] || return 1
    info=$(xwininfo -id "$child")
    client_x=$(echo "$info" | sed -n 's/.*Absolute upper-left X: *//p')
    client_y=$(echo "$info" | sed -n 's/.*Absolute upper-left Y: *//p')
    client_w=$(echo "$info" | sed -n 's/.*Width: *//p')
    client_h=$(echo "$info" | sed -n 's/.*Height: *//p')
    [ "${client_w:-0}" -gt 100 ] && [ "${client_h:-0}" -gt 100 ]
}

# The client area as it is on the screen now.
photograph() {
    import -window root -crop "${client_w}x${client_h}+${client_x}+${client_y}" +repage "$scratch/$1"
}

region() {
    awk -v w="$client_w" -v h="$client_h" -v x0="$1" -v y0="$2" -v x1="$3" -v y1="$4" \
        'BEGIN { printf "%dx%d+%d+%d", (x1 - x0) * w, (y1 - y0) * h, x0 * w, y0 * h }'
}

# A frame has been drawn: the client area is no longer all the white
# background (an untextured frame is mostly white too, but not all of it).
frame_drawn() {
    photograph frame.png
    white=$(convert "$scratch/frame.png" -colorspace gray -threshold 99% -format '%[fx:round(mean*1000)]' info:)
    [ "$white" -lt 980 ]
}

# share FILE X0 Y0 X1 Y1 TEST: how many of 1000 pixels of the region pass
# TEST, an ImageMagick -fx expression of r, g, b (0 to 1).
share() {
    convert "$1" -crop "$(region "$2" "$3" "$4" "$5")" +repage -fx "$6" \
        -format '%[fx:round(mean*1000)]' info:
}

# The icons in the top-left corner, in the order F1 to F4, as fractions of
# the client area (the scene is laid out for a width-to-height quotient of 1).
icon_box() {
    awk -v k="$1" 'BEGIN { x = 0.05 + 0.1175 * k; printf "%.4f 0.045 %.4f 0.11", x, x + 0.055 }'
}

# differing FILE REFERENCE X0 Y0 X1 Y1: how many of 100000 pixels of the
# region differ from the reference by more than 12 of 255 in some channel.
differing() {
    crop=$(region "$3" "$4" "$5" "$6")
    convert "$2" "$1" -crop "$crop" +repage -compose difference -composite \
        -separate -evaluate-sequence max -threshold 4.9% -format '%[fx:round(mean*100000)]' info:
}

# icon_looks_as INDEX REFERENCE: the icon is as in the reference picture, but
# for the odd leaf blowing across it (at most 15 of 100 pixels).
icon_looks_as() {
    photograph icons.png
    # shellcheck disable=SC2046
    [ "$(differing "$scratch/icons.png" "$2" $(icon_box "$1"))" -le 15000 ]
}

start_program() {
    rm -f "$scratch/exit-code"
    WINEDEBUG=+msgbox wine "$exit_code_tool" "Z:$(echo "$scratch/exit-code" | tr / '\\')" \
        "Z:$(echo "$program" | tr / '\\')" >"$scratch/wine.log" 2>&1 &
    pid=$!
}

# The code the program ended with, once it has.
exit_code() {
    cat "$scratch/exit-code" 2>/dev/null || echo "none"
}

# The boxes' texts, as Wine's message box reports them.
box_texts() {
    sed -n 's/.*MSGBOX_OnInit L"\(.*\)"$/\1/p' "$scratch/wine.log"
}

answer_box() {
    wait_until 30000 "the box \"$1\"" has_shown_window "$1"
    box=$(shown_window_named "$1")
    xdotool windowfocus --sync "$box" key Return
    wait_until 30000 "the box \"$1\" to close" sh -c "! xdotool search --name '^$1\$' >/dev/null 2>&1"
}

program_ended() {
    ! kill -0 "$pid" 2>/dev/null
}

close_and_expect() {
    xdotool windowfocus --sync "$(window_named Tessavine)" key alt+F4
    answer_box Thanks.
    wait_until 30000 "the program to end" program_ended
    wait "$pid"
    status=$(exit_code)
    [ "$status" = "$1" ] || fail "exit code $status, not $1"
    pid=
}

frames_with_window() {
    wait_until 60000 "the window \"Tessavine\"" has_window Tessavine
    wait_until 30000 "the window's client area" find_client
    wait_until 60000 "the first frame" frame_drawn
}

rm -rf "$scratch"
mkdir -p "$scratch/folder"
pid=

case "$case_name" in
scene)
    cd "$textures" || fail "no folder $textures"
    start_program
    frames_with_window
    photograph start.png
    # Night sky above (dark, more blue than red), grass below (green over
    # red and blue); a few leaves fly across either.
    sky=$(share "$scratch/start.png" 0.82 0.02 0.98 0.12 'b > r && r + g + b < 1.2')
    [ "$sky" -gt 700 ] || fail "only $sky of 1000 pixels of the sky are dark blue"
    grass=$(share "$scratch/start.png" 0.05 0.88 0.95 0.98 'g > r && g > b')
    [ "$grass" -gt 800 ] || fail "only $grass of 1000 pixels of the grass are green"
    # The Linux build's pictures at the same size, on a display of their own
    # so that their windows take nothing from Wine's: the first frame, every
    # element on, and everything switched off and come to rest (no tree, no
    # lake, no leaf, no fire).
    [ -x "$reference_tool" ] || fail "no reference snapshot tool at '$reference_tool'"
    own_display="$(dirname "$0")/../on_own_display.sh"
    "$own_display" 1920x1200x24 "$reference_tool" --textures "$textures" --size "${client_w}x${client_h}" \
        --first --out "$scratch/all_on.png" || fail "no reference picture"
    "$own_display" 1920x1200x24 "$reference_tool" --textures "$textures" --size "${client_w}x${client_h}" \
        --ms 20000 --off earth,water,air,fire --out "$scratch/all_off.png" || fail "no reference picture"
    xdotool windowfocus --sync "$(window_named Tessavine)"
    for key in 1 2 3 4; do
        index=$((key - 1))
        wait_until 10000 "icon $key to show on" icon_looks_as "$index" "$scratch/all_on.png"
        # Held until the switch poll has seen it: a tap shorter than a poll
        # period would rightly do nothing.
        xdotool keydown "F$key"
        wait_until 10000 "F$key to dim its icon" icon_looks_as "$index" "$scratch/all_off.png"
        xdotool keyup "F$key"
    done
    # At rest, the whole picture is the Linux build's, within the rendering
    # tests' tolerance: at most 2 of 1000 pixels differ by more than 12 of 255.
    at_rest() {
        photograph rest.png
        [ "$(differing "$scratch/rest.png" "$scratch/all_off.png" 0 0 1 1)" -le 200 ]
    }
    wait_until 60000 "the picture to match the Linux build's" at_rest
    close_and_expect 0
    box_texts | grep -q "Thank you" || fail "the closing note said: $(box_texts)"
    ;;
broken)
    cp "$textures"/*.bmp "$scratch/folder/"
    # A bitmap header of 108 bytes, which the reader does not know.
    printf 'BM\000\000\000\000\000\000\000\000\172\000\000\000\154\000\000\000' >"$scratch/folder/moon.bmp"
    head -c 200 /dev/zero >>"$scratch/folder/moon.bmp"
    cd "$scratch/folder" || exit 1
    start_program
    answer_box Error
    [ "$(box_texts)" = "Unknown DIB file format." ] || fail "the reader's box said: $(box_texts)"
    frames_with_window
    close_and_expect 0
    ;;
bare)
    cd "$scratch/folder" || exit 1
    start_program
    frames_with_window
    # Texture loading comes before the first frame: any box would be up now.
    [ -z "$(box_texts)" ] || fail "a box was shown: $(box_texts)"
    has_window Error && fail "an error box is up"
    # Untextured, the ground is the plain white of its colour: no grass.
    photograph bare.png
    white=$(share "$scratch/bare.png" 0.25 0.90 0.75 0.99 'r + g + b > 2.95')
    [ "$white" -gt 950 ] || fail "only $white of 1000 pixels of the ground are plain white"
    close_and_expect 0
    ;;
no_opengl)
    cd "$textures" || exit 1
    start_program
    answer_box bah.
    [ "$(box_texts)" = "ChoosePixelFormat()" ] || fail "the start-up box said: $(box_texts)"
    wait_until 30000 "the program to end" program_ended
    wait "$pid"
    status=$(exit_code)
    [ "$status" = -1 ] || fail "exit code $status, not -1"
    pid=
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "program_test.sh $case_name: passed"
