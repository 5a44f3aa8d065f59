#!/bin/sh
# Runs a command that starts Windows programs under Wine, on a display of its
# own: a fresh Xvfb with the screen given and any further Xvfb options (for
# instance "-extension GLX"), stopped again when the command ends, and Wine's
# server for WINEPREFIX stopped with it, so that the next command's programs
# start afresh on their own display. The exit code is the command's.
#
#   on_wine_display.sh WIDTHxHEIGHTxDEPTH "XVFB OPTIONS" command [arguments...]
set -u
screen=$1
options=$2
shift 2

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tessavine-wine-display-XXXXXX") || exit 1
# -displayfd: Xvfb picks a free display number and writes it once it accepts
# clients, so there is neither a guess nor a race.
: >"$scratch/display"
# shellcheck disable=SC2086
Xvfb -displayfd 3 -screen 0 "$screen" -noreset -nolisten tcp $options 3>"$scratch/display" 2>"$scratch/log" &
server=$!

number=
tries=0
while [ -z "$number" ] && [ "$tries" -lt 100 ]; do
    if ! kill -0 "$server" 2>/dev/null; then
        break
    fi
    number=$(tr -d '\n' <"$scratch/display")
    if [ -z "$number" ]; then
        sleep 0.1
        tries=$((tries + 1))
    fi
done
if [ -z "$number" ]; then
    echo "on_wine_display.sh: Xvfb did not start:" >&2
    cat "$scratch/log" >&2
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    rm -rf "$scratch"
    exit 1
fi

DISPLAY=":$number" "$@"
status=$?

# Every Wine process of the prefix ends with its server.
wineserver -k 2>/dev/null
wineserver -w 2>/dev/null
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$scratch"
exit "$status"
