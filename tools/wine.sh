#!/bin/sh
# Runs a Windows program under Wine, in the project's own prefix.
# A 32-bit program needs Wine's 32-bit loader, which runs where this machine
# runs 32-bit Linux programs: natively, or through qemu's user-mode emulation
# once tools/enable-32bit.sh has set that up. Everything else (64-bit
# programs, Wine's own tools) goes straight to the 64-bit loader.
root=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX="${WINEPREFIX:-$root/build/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

# The machine field of a PE file's header: 014c for i386, 8664 for x86-64.
pe_machine() {
    offset=$(od -An -tu4 -j60 -N4 "$1" 2>/dev/null | tr -d ' ')
    [ -n "$offset" ] && od -An -tx2 -j$((offset + 4)) -N2 "$1" 2>/dev/null | tr -d ' '
}

if [ -f "$1" ] && [ "$(pe_machine "$1")" = 014c ] && "$root/tools/can-run-32bit.sh"; then
    exec wine "$@"
fi
if [ -x /usr/lib/wine/wine64 ]; then
    export WINELOADER=/usr/lib/wine/wine64
    exec /usr/lib/wine/wine64 "$@"
fi
exec wine "$@"
