#!/bin/sh
# Runs a Windows program under Wine, in the project's own prefix.
# Where this machine cannot run 32-bit Linux programs (and so not Wine's
# 32-bit loader), Wine's 64-bit loader is used directly.
root=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX="${WINEPREFIX:-$root/build/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
if [ -x /usr/lib/wine/wine64 ] && ! "$root/tools/can-run-32bit.sh"; then
    export WINELOADER=/usr/lib/wine/wine64
    exec /usr/lib/wine/wine64 "$@"
fi
exec wine "$@"
