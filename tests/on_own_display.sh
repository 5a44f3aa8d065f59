#!/bin/sh
# Runs a command on a display of its own: a fresh Xvfb with the screen given
# (for instance 1024x768x16), stopped again when the command ends, or when
# this script is told to end. The exit code is the command's. Further Xvfb
# options (for instance "-extension GLX") may follow --xvfb.
#
#   on_own_display.sh WIDTHxHEIGHTxDEPTH [--xvfb "OPTIONS"] command [arguments...]
set -u
screen=$1
shift
options=
if [ "${1:-}" = --xvfb ]; then
    options=$2
    shift 2
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tessavine-display-XXXXXX") || exit 1
# Made before Xvfb starts: its redirection is opened in the background, and
# the loop below may look before that.
: >"$scratch/display"
# -displayfd: Xvfb picks a free display number and writes it once it accepts
# clients, so there is neither a guess nor a race.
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
    echo "on_own_display.sh: Xvfb did not start:" >&2
    cat "$scratch/log" >&2
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    rm -rf "$scratch"
    exit 1
fi

stop_server() {
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    rm -rf "$scratch"
}
# Told to end (a timeout, ^C), it ends the command and still stops the server.
# The command runs in the background for that, with this script's input.
trap 'kill "$command" 2>/dev/null; wait "$command"; stop_server; exit 143' TERM INT HUP
exec 3<&0
DISPLAY=":$number" "$@" <&3 3<&- &
command=$!
wait "$command"
status=$?

stop_server
exit "$status"
