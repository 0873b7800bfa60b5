#!/bin/sh
# Runs a command with an X display and the project's Wine prefix ready:
# starts a virtual display when there is none (a server, CI), makes the prefix
# on first use, and stops what it started when the command ends.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
[ -z "$DISPLAY" ] && HEADLESS=1
if [ -n "$HEADLESS" ]; then
    export WINEPREFIX="${WINEPREFIX:-$root/build/wineprefix-headless}"
else
    export WINEPREFIX="${WINEPREFIX:-$root/build/wineprefix}"
fi
export WINEDEBUG="${WINEDEBUG:--all}"

xvfb_pid=""
cleanup() {
    wineserver -k 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT INT TERM

if [ -n "$HEADLESS" ]; then
    display=99
    while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
    Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$display"
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
fi

if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "making the Wine prefix in $WINEPREFIX (once, about 20 s)"
    "$root/tools/wine.sh" wineboot -i >/dev/null 2>&1 || true
    wineserver -w 2>/dev/null || true
    # Wine's own fonts (Tahoma, Marlett), which its 64-bit loader started
    # directly does not find by itself.
    cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
    if [ -n "$HEADLESS" ]; then
        # With no window manager, every program runs in a Wine desktop: Wine
        # then handles focus itself, and hiding a window does not wait for a
        # window manager that will never answer.
        "$root/tools/wine.sh" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
        "$root/tools/wine.sh" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 640x400 /f >/dev/null 2>&1
        wineserver -w 2>/dev/null || true
    fi
fi
# One server for the whole run: each program then starts in a fraction of a second.
# Wine's own services start here, with no part in the command's output: left
# to start under a test runner, they would hold its pipes open after the end.
wineserver -p 2>/dev/null || true
"$root/tools/wine.sh" wineboot </dev/null >/dev/null 2>&1 || true

"$@"
