#!/bin/sh
# Starts the program under Wine. With a display, on it, until the user closes
# the program. Without one, in a virtual display: shows the window, saves a
# screenshot of it, and stops the program again.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
program="$1"
shot="$root/build/screenshot.png"

if [ -n "$DISPLAY" ] && [ -z "$HEADLESS" ]; then
    exec "$root/tools/headless.sh" "$root/tools/wine.sh" "$program"
fi

export HEADLESS=1
exec "$root/tools/headless.sh" sh -c '
    # A Wine desktop of its own draws the window frame and the taskbar with
    # the notification area, which a bare virtual display has not.
    "$1/tools/wine.sh" explorer /desktop=cpcorrector,640x400 "$2" &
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
