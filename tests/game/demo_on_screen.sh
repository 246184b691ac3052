#!/usr/bin/env bash
# The demo as a player meets it, started from the staged bundle:
# - on Xvfb its window is mapped once, carries the application icon, and shows (read back through OCR) the
#   flags it was started with, its keys and "Connect a controller"; Escape
#   ends it with status 0;
# - on Xorg with several display modes, under a window manager, a size
#   without -windowed is full screen at that display mode and no size keeps
#   the desktop's; F goes from that full screen to a window and back; the
#   desktop's mode returns when the demo ends.
source "$(dirname "$0")/../e2e/lib.sh"

DEMO=$E2E_BUNDLE/Contents/MacOS/Orvex
READ_SCREEN=$E2E_DIR/../support/read-screen.sh
unset ORVEX_STANDIN_LOG  # the stand-in's recording role is not wanted here
export XDG_DATA_HOME=$E2E_TMP/data

squeeze() { tr 'A-Z' 'a-z' | tr -cd 'a-z0-9'; }  # OCR's reading of "-", "_" and spaces does not count

# Starts the demo from an unrelated folder and waits for its window; sets
# DEMO_WINDOW, and E2E_LAUNCHER_PID, which the lib's waits follow.
demo_start() {  # ARGS...
    E2E_LAUNCHER_LOG=$E2E_TMP/demo-$RANDOM.log
    (cd "$E2E_TMP" && exec "$DEMO" "$@") >"$E2E_LAUNCHER_LOG" 2>&1 &
    E2E_LAUNCHER_PID=$!
    _e2e_pids+=("$E2E_LAUNCHER_PID")
    DEMO_WINDOW=$(timeout 20 xdotool search --sync --onlyvisible --pid "$E2E_LAUNCHER_PID" 2>/dev/null | head -n 1) || true
    [ -n "$DEMO_WINDOW" ] || e2e_die "no demo window for: $*"
}

demo_key() {  # KEY
    xdotool windowfocus --sync "$DEMO_WINDOW" key "$1"
}

demo_quit() {  # WHAT
    demo_key Escape
    e2e_wait_exit
    e2e_expect_eq "$1: exit status after Escape" 0 "$E2E_STATUS"
}

# Polls until every TEXT is on the window, as OCR reads it (10 s at most).
demo_expect_on_screen() {  # WHAT TEXT...
    local what=$1 shot=$E2E_TMP/demo-shot.png tries=20 reading text missing
    shift
    while :; do
        import -window "$DEMO_WINDOW" "$shot"
        reading=$("$READ_SCREEN" "$shot")
        missing=
        for text in "$@"; do
            [[ $(squeeze <<<"$reading") == *$(squeeze <<<"$text")* ]] || missing+="[$text] "
        done
        [ -n "$missing" ] || return 0
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || { e2e_fail "$what: not on the screen: $missing; OCR read: $(tr '\n' '|' <<<"$reading")"; return 0; }
        sleep 0.2
    done
}

# Polls until COMMAND prints EXPECTED (10 s at most), so a change the server
# is still making is waited for, not raced.
expect_soon() {  # WHAT EXPECTED COMMAND...
    local what=$1 expected=$2 actual tries=50
    shift 2
    while :; do
        actual=$("$@" 2>/dev/null) || true
        [ "$actual" != "$expected" ] && [ "$tries" -gt 0 ] || break
        sleep 0.2
        tries=$((tries - 1))
    done
    e2e_expect_eq "$what" "$expected" "$actual"
}

window_geometry() {  # WIDTHxHEIGHT+X+Y of the demo's window
    xwininfo -id "$DEMO_WINDOW" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /^ +Width:/ {w=$2} /^ +Height:/ {h=$2} END {print w "x" h "+" x "+" y}'
}
window_size() { window_geometry | sed 's/+.*//'; }

# The mode the output shows now, e.g. 1280x720 (its CRTC's size).
screen_mode() {
    xrandr --current | awk '/ connected/ {
        for (i = 3; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+\+/) { sub(/\+.*/, "", $i); print $i; exit } }'
}

e2e_log "case: the window on Xvfb"
e2e_start_xvfb 1920x1080
e2e_watch_windows
demo_start -no_launcher -windowed -no_vsync -30fps -width 800 -height 600
e2e_expect_eq "window size" 800x600 "$(window_size)"
e2e_expect_eq "the window's icon" "128x128 middle-opaque corner-clear" "$(e2e_window_icon "$DEMO_WINDOW")"
demo_expect_on_screen "windowed demo" \
    "Started with: -no_launcher -windowed -no_vsync -30fps -width 800 -height 600" \
    "Keys: Escape quits, F toggles full screen" "Connect a controller"
e2e_expect_eq "windows mapped" 1 "$(e2e_windows_mapped)"
demo_quit "windowed demo"

e2e_log "case: full screen on Xorg with several modes, under a window manager"
# A skip below must not hide a failure above.
[ "$_e2e_failures" -eq 0 ] || e2e_finish
e2e_start_xorg_dummy "$E2E_DIR/xorg-dummy.conf"
e2e_start_window_manager
desktop=$(screen_mode)
e2e_expect_eq "the desktop's mode" 1920x1080 "$desktop"

# name | flags | window geometry | display mode
cases=(
    "a size: that display mode|-no_launcher -width 1280 -height 720|1280x720+0+0|1280x720"
    "another size|-no_launcher -no_post -width 1000 -height 600|1000x600+0+0|1000x600"
    "no size: the desktop as it is|-no_launcher|1920x1080+0+0|1920x1080"
)
for row in "${cases[@]}"; do
    IFS='|' read -r name flags geometry mode <<<"$row"
    e2e_log "case: $name"
    demo_start $flags
    expect_soon "[$name] display mode" "$mode" screen_mode
    expect_soon "[$name] window" "$geometry" window_geometry
    demo_expect_on_screen "[$name]" "Started with: $flags"
    demo_quit "[$name]"
    expect_soon "[$name] the desktop's mode after the demo" "$desktop" screen_mode
done

e2e_log "case: F leaves that full screen for a window and comes back"
demo_start -no_launcher -width 1280 -height 720
expect_soon "full screen at the start" 1280x720 screen_mode
demo_key f
expect_soon "after F: the desktop's mode" "$desktop" screen_mode
expect_soon "after F: a window of the chosen size" 1280x720 window_size
demo_key f
expect_soon "after F again: the chosen mode" 1280x720 screen_mode
expect_soon "after F again: the window covers it" 1280x720+0+0 window_geometry
demo_quit "F twice"

e2e_finish
