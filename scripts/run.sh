#!/usr/bin/env bash
# Builds the project into build/ and runs the staged launcher,
# build/Orvex.app/Contents/MacOS/launcher. Installs what it needs first.
# Without a reachable display it runs the launcher on a private Xvfb instead,
# saves a screenshot of its window to build/launcher-screenshot.png, closes it
# and ends.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
launcher=$build/Orvex.app/Contents/MacOS/launcher
title="Orvex Launcher"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build"
cmake --build "$build" -j "${ORVEX_JOBS:-$(nproc)}" --target launcher Orvex

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    exec "$launcher" "$@"
fi

echo "No display reachable (DISPLAY='${DISPLAY:-}'): running the launcher on a private Xvfb."
work=$(mktemp -d)
xvfb_pid= launcher_pid=
cleanup() {
    [ -z "$launcher_pid" ] || kill "$launcher_pid" 2>/dev/null || true
    [ -z "$xvfb_pid" ] || { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; } || true
    rm -rf "$work"
}
trap cleanup EXIT

mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
read -r -t 20 display <"$work/display" || { cat "$work/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$display

"$launcher" "$@" &
launcher_pid=$!

window=
for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && break
    if ! kill -0 "$launcher_pid" 2>/dev/null; then
        status=0
        wait "$launcher_pid" || status=$?
        launcher_pid=
        echo "The launcher ended (status $status) without showing its window: with Show Launcher on"
        echo "Startup off it starts the game at once. Hold Shift while it starts to see the window."
        exit "$status"
    fi
    sleep 0.1
done
[ -n "$window" ] || { echo "The launcher window did not appear." >&2; exit 1; }

sleep 0.5  # let the first frame finish drawing
shot=$build/launcher-screenshot.png
import -window "$window" "$shot"
echo "Screenshot of the launcher window ($(identify -format '%wx%h' "$shot")): $shot"

# SIGTERM is the launcher's quit request: the window closes, nothing is stored.
kill -TERM "$launcher_pid"
status=0
wait "$launcher_pid" || status=$?
launcher_pid=
echo "Launcher closed (status $status)."
exit "$status"
