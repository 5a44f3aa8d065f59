# shellcheck shell=sh
# polling.sh -- what the scripts that drive Windows programs under Wine wait
# with: every wait polls for what it waits for, within a time limit. Sourced;
# the script defines fail MESSAGE, which must not return.

# now_ms: milliseconds on the clock, for the time limits.
now_ms() {
    echo $(($(date +%s%N) / 1000000))
}

# wait_until LIMIT_MS DESCRIPTION COMMAND...: polls COMMAND until it succeeds.
wait_until() {
    limit=$1
    what=$2
    shift 2
    deadline=$(($(now_ms) + limit))
    until "$@"; do
        [ "$(now_ms)" -lt "$deadline" ] || fail "gave up waiting for $what"
        sleep 0.1
    done
}

# A window that is on the screen: Wine makes windows (boxes too) before it
# maps them, and the focus cannot be given to a window that is not yet shown.
shown_window_named() {
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1
}

has_shown_window() {
    [ -n "$(shown_window_named "$1")" ]
}
