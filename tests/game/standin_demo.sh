#!/usr/bin/env bash
# standin_demo.sh ORVEX
# Runs the stand-in game as the launcher starts it, on the X server that
# with-xvfb.sh provides: its window must have the size it was given, and it
# must end with status 0 on the quit key and on SIGTERM. Also checks that with
# ORVEX_STANDIN_LOG set it only records its start and exits.
set -uo pipefail
source "$(dirname "$0")/../../scripts/lib-x.sh"

orvex=${1:?usage: standin_demo.sh ORVEX}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_DATA_HOME=$tmp/data SDL_AUDIODRIVER=dummy
unset ORVEX_STANDIN_LOG
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

expect_eq() {  # what expected actual
    [ "$2" = "$3" ] || fail "$1: expected [$2], got [$3]"
}

# Waits up to 10 s for the demo to end; sets status to its exit status.
# Bash reaps a finished child at once and keeps its status for wait.
wait_exit() {
    local tries=100
    while kill -0 "$pid" 2>/dev/null && [ "$tries" -gt 0 ]; do
        sleep 0.1
        tries=$((tries - 1))
    done
    if kill -0 "$pid" 2>/dev/null; then
        fail "the demo did not end"
        kill -KILL "$pid"
    fi
    wait "$pid"
    status=$?
}

# Starts the demo with the given flags; sets pid and window.
start_demo() {
    "$orvex" "$@" &
    pid=$!
    window=$(x_wait_window "$pid" 20 --pid "$pid") || fail "no window for: $*"
}

check_window() {  # width height title-part
    local geometry
    geometry=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
    expect_eq "window size" "$1x$2" "$geometry"
    local title
    title=$(xdotool getwindowname "$window")
    case $title in
        *"$3"*) ;;
        *) fail "title [$title] lacks [$3]" ;;
    esac
}

# The record of the running game names the demo's process and its flags
# while it runs; its clean end removes it.
record=$XDG_DATA_HOME/Orvex/running-game
check_record() {  # what flags
    grep -qx "pid $pid" "$record" 2>/dev/null || fail "$1: the record does not name the demo [$pid]: $(cat "$record" 2>&1)"
    grep -qxF "options $2" "$record" || fail "$1: the record lacks [options $2]: $(cat "$record" 2>&1)"
}
expect_no_record() {  # what
    [ ! -e "$record" ] || fail "$1: a record is left: $(cat "$record")"
}

# The launcher's flags for Windowed at 800 x 600; Escape ends the demo.
start_demo -no_launcher -windowed -width 800 -height 600
if [ -n "$window" ]; then
    check_window 800 600 "[-no_launcher -windowed -width 800 -height 600] first run"
    check_record "running" "-no_launcher -windowed -width 800 -height 600"
    xdotool windowfocus --sync "$window" key Escape
fi
wait_exit
expect_eq "exit status after Escape" 0 "$status"
expect_no_record "after Escape"
[ -f "$XDG_DATA_HOME/Orvex/game/demo/last_run" ] || fail "no last-run file in the preference directory"

# A second run knows the first; SIGTERM ends it through SDL's quit event.
start_demo -no_launcher -windowed -no_vsync -no_post -30fps -width 640 -height 480
if [ -n "$window" ]; then
    check_window 640 480 "[-no_launcher -windowed -no_vsync -no_post -30fps -width 640 -height 480] last run "
    kill -TERM "$pid"
fi
wait_exit
expect_eq "exit status after SIGTERM" 0 "$status"
expect_no_record "after SIGTERM"

# A crash leaves the record behind, naming the process that is gone.
start_demo -windowed
if [ -n "$window" ]; then
    kill -SEGV "$pid"
fi
wait_exit
check_record "after a crash" "-windowed"
rm -f "$record"

# Unknown and malformed flags are passed over; the size falls back to the default.
start_demo -windowed -bogus -width x -height
if [ -n "$window" ]; then
    check_window 1280 720 "[-windowed] last run "
    kill -TERM "$pid"
fi
wait_exit
expect_eq "exit status with bad flags" 0 "$status"

# Without a display SDL would fall back to a driver that shows nothing; the
# demo says so and ends with status 1 instead of running unseen.
# name | DISPLAY ("-" leaves it unset)
no_display_cases=(
    "DISPLAY unset|-"
    "DISPLAY names no server|:99999"
)
for row in "${no_display_cases[@]}"; do
    IFS='|' read -r name display <<<"$row"
    rm -f "$XDG_DATA_HOME/Orvex/game/demo/last_run"
    if [ "$display" = - ]; then
        env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$orvex" -no_launcher -windowed >"$tmp/out.log" 2>&1
    else
        env -u WAYLAND_DISPLAY DISPLAY="$display" timeout 20 "$orvex" -no_launcher -windowed >"$tmp/out.log" 2>&1
    fi
    status=$?
    [ "$status" -ne 124 ] || fail "[$name] the demo did not end"
    expect_eq "[$name] exit status" 1 "$status"
    grep -q "There is no display to show the game on." "$tmp/out.log" || fail "[$name] no message: $(cat "$tmp/out.log")"
    [ ! -e "$XDG_DATA_HOME/Orvex/game/demo/last_run" ] || fail "[$name] the demo marked a run it did not make"
    expect_no_record "[$name]"
done

# The recording role: two lines appended, no window, at once.
log=$tmp/standin.log
echo "earlier line" >"$log"
(cd "$tmp" && ORVEX_STANDIN_LOG=$log timeout 5 "$orvex" -no_launcher -windowed >/dev/null)
expect_eq "recording exit status" 0 "$?"
expect_eq "recorded lines" "earlier line
-no_launcher -windowed
$tmp" "$(cat "$log")"
expect_no_record "recording role"

[ "$failures" -eq 0 ] && echo "standin_demo: all checks passed"
exit $((failures > 0))
