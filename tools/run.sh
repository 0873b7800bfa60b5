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
