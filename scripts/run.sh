#!/usr/bin/env bash
# Builds the project into build/ and runs the staged launcher,
# build/Orvex.app/Contents/MacOS/launcher. Installs what building and running
# need first (scripts/install-deps.sh run; the tests need more).
# Without a reachable display it shows the launcher's window on a private Xvfb
# instead, saves a screenshot of it to build/launcher-screenshot.png, closes it
# and ends; the game is never started there.
# ORVEX_BUILD_DIR names another build folder; ORVEX_JOBS sets the parallelism.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/lib-x.sh"
build=${ORVEX_BUILD_DIR:-$root/build}
launcher=$build/Orvex.app/Contents/MacOS/launcher
title="Orvex Launcher"
log=$build/run-build.log

"$root/scripts/install-deps.sh" run

echo "Building the launcher and the game into $build ..."
mkdir -p "$build"
if ! { cmake -S "$root" -B "$build" &&
       cmake --build "$build" -j "${ORVEX_JOBS:-$(nproc)}" --target launcher Orvex; } >"$log" 2>&1; then
    echo "The build failed; its output is in $log. The last lines:" >&2
    tail -n 15 "$log" >&2
    exit 1
fi

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    echo "Starting $launcher"
    exec "$launcher" "$@"
fi

# No display: nobody could use the window or the game here. The launcher runs
# with -show_launcher and settings of its own in a temporary folder (it
# neither reads the user's, which may switch the window off, nor writes any),
# so it shows its window and starts no game; it runs in a process group of its
# own, which ends with it.
echo "No display reachable (DISPLAY='${DISPLAY:-}'): showing the launcher on a private Xvfb."
work=$(mktemp -d)
launcher_pid= launcher_group=
cleanup() {
    if [ -n "$launcher_pid" ]; then
        kill -TERM "$launcher_pid" 2>/dev/null || true
        for _ in $(seq 50); do kill -0 "$launcher_pid" 2>/dev/null || break; sleep 0.1; done
    fi
    [ -z "$launcher_group" ] || kill -KILL -- "-$launcher_group" 2>/dev/null || true
    [ -z "$launcher_pid" ] || wait "$launcher_pid" 2>/dev/null || true
    x_stop "$X_PID"
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

x_start_xvfb "$work/xvfb" 1920x1080 || exit 1
export DISPLAY=$X_DISPLAY

mkdir -p "$work/home" "$work/data"
export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache
setsid "$launcher" -show_launcher "$@" >"$work/launcher.log" 2>&1 &
launcher_pid=$!
launcher_group=$launcher_pid  # setsid made the launcher the leader of its group

found=0
window=$(x_wait_window "$launcher_pid" 10 --name "^$title\$") || found=$?
if [ "$found" -eq 2 ]; then
    status=0
    wait "$launcher_pid" || status=$?
    launcher_pid=
    echo "The launcher ended (status $status) without showing its window. Its output:" >&2
    cat "$work/launcher.log" >&2
    exit $((status == 0 ? 1 : status))
fi
[ "$found" -eq 0 ] || { echo "The launcher window did not appear." >&2; cat "$work/launcher.log" >&2; exit 1; }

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
