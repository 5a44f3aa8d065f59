#!/bin/sh
# Makes the Wine prefix named by WINEPREFIX, once: a new prefix is set up by
# wineboot; one that is already there is left as it is.
#
# Wine's windows are made unmanaged: the tests' displays have no window
# manager, and Wine waits up to two seconds for one to take each managed
# window it hides.
set -eu
if [ -f "$WINEPREFIX/system.reg" ] && [ -f "$WINEPREFIX/.tessavine-ready" ]; then
    exit 0
fi
mkdir -p "$WINEPREFIX"
wineboot -i
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f
wineserver -w
touch "$WINEPREFIX/.tessavine-ready"
