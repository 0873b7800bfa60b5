#!/bin/sh
# Starts the program under Wine. With a display, on it, until the user closes
# the program. Without one, in a virtual display: shows the window, saves a
# screenshot of it, and stops the program again.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
program="$1"
shot="$root/build/screenshot.png"

# DPI=144 (say): the screen's pixel density, in a Wine prefix of its own.
if [ -n "$DPI" ] && [ "$DPI" != 96 ]; then
    export WINEPREFIX="$root/build/wineprefix-dpi$DPI"
    shot="$root/build/screenshot-dpi$DPI.png"
    HEADLESS=1 "$root/tools/headless.sh" sh -c "
        '$root/tools/wine.sh' reg add 'HKCU\\Control Panel\\Desktop' /v LogPixels /t REG_DWORD /d $DPI /f
        '$root/tools/wine.sh' reg add 'HKCU\\Software\\Wine\\Explorer\\Desktops' /v Default /d \
            $((640 * DPI / 96))x$((400 * DPI / 96)) /f" >/dev/null 2>&1
fi

if [ -n "$DISPLAY" ] && [ -z "$HEADLESS" ]; then
    exec "$root/tools/headless.sh" "$root/tools/wine.sh" "$program"
fi

export HEADLESS=1
exec "$root/tools/headless.sh" sh -c '
    # Headless, Wine runs its programs in a Wine desktop, which draws the
    # window frame and a taskbar with the notification area.
    "$1/tools/wine.sh" "$2" &
    for _ in $(seq 100); do
        desktop=$(xdotool search --name "Wine desktop" 2>/dev/null | head -1)
        [ -n "$desktop" ] && break
        sleep 0.2
    done
    [ -n "$desktop" ] || { echo "the program did not start" >&2; exit 1; }
    sleep 3
    import -window "$desktop" "$3"
    echo "no display: the window was shown in a virtual one; screenshot saved to $3"
' run "$root" "$program" "$shot"
