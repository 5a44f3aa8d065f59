#!/bin/sh
# Runs a command that starts Windows programs under Wine, on a display of its
# own (see on_own_display.sh): a fresh Xvfb with the screen given and any
# further Xvfb options (for instance "-extension GLX"), stopped again when the
# command ends, and Wine's server for WINEPREFIX stopped before it, so that
# the next command's programs start afresh on their own display. The exit
# code is the command's.
#
#   on_wine_display.sh WIDTHxHEIGHTxDEPTH "XVFB OPTIONS" command [arguments...]
set -u
screen=$1
options=$2
shift 2

# Every Wine process of the prefix ends with its server.
exec sh "$(dirname "$0")/../on_own_display.sh" "$screen" --xvfb "$options" \
    sh -c '"$@"; status=$?; wineserver -k 2>/dev/null; wineserver -w 2>/dev/null; exit "$status"' sh "$@"
