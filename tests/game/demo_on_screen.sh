#!/usr/bin/env bash
# The demo as a player meets it, started from the staged bundle:
# - on Xvfb its window is mapped once, carries the application icon, and shows (read back through OCR) the
#   flags it was started with, its keys and "Connect a controller"; Escape
#   ends it with status 0;
# - on Xorg with several display modes, under a window manager, a size
#   without -windowed is full screen at that display mode and no size keeps
#   the desktop's; F goes from that full screen to a window and back; the
#   desktop's mode returns when the demo ends;
# - with one size at three rates (144, 60 and 50 Hz), -refresh runs the
#   display at that rate, or the nearest with a log line, and the screen
#   names the mode it got.
source "$(dirname "$0")/lib-demo.sh"

# The rate the output runs now, in whole Hz, from xrandr's starred one.
screen_rate() {
    xrandr --current | awk '/ connected/ { on = 1; next } /^[^ ]/ { on = 0 }
        on { for (i = 2; i <= NF; i++) if ($i ~ /\*/) { sub(/[*+]+/, "", $i); printf "%.0f\n", $i; exit } }'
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

# The issue's recipe: the dummy driver tells modes of one size apart by their pixel clocks.
xrandr --newmode 1920x1080_144 356.40 1920 2008 2052 2200 1080 1084 1089 1125 +hsync +vsync
xrandr --addmode DUMMY0 1920x1080_144
desktop_rate=$(screen_rate)
e2e_expect_eq "the desktop's rate" 60 "$desktop_rate"
nearest_notice() { echo "Display [0] has no mode at [$1 Hz]: the game uses the nearest, [$2]"; }

# name | flags | display mode | rate | on the screen | log line for the nearest rate (- for none)
rate_cases=(
    "144 Hz at a size|-no_launcher -width 1920 -height 1080 -refresh 144|1920x1080|144|1920x1080 @ 144 Hz|-"
    "50 Hz at a size|-no_launcher -width 1920 -height 1080 -refresh 50|1920x1080|50|1920x1080 @ 50 Hz|-"
    "a rate alone: the desktop's size|-no_launcher -refresh 144|1920x1080|144|1920x1080 @ 144 Hz|-"
    "a rate it lacks: the nearest|-no_launcher -width 1920 -height 1080 -refresh 120|1920x1080|144|1920x1080 @ 144 Hz|120 1920x1080 @ 144 Hz"
    "a size with one rate|-no_launcher -width 1280 -height 720 -refresh 144|1280x720|60|1280x720 @ 60 Hz|144 1280x720 @ 60 Hz"
    "no rate: as before|-no_launcher -width 1920 -height 1080|1920x1080|60|1920x1080 @ 60 Hz|-"
)
for row in "${rate_cases[@]}"; do
    IFS='|' read -r name flags mode rate shown nearest <<<"$row"
    e2e_log "case: $name"
    demo_start $flags
    expect_soon "[$name] display mode" "$mode" screen_mode
    expect_soon "[$name] rate" "$rate" screen_rate
    demo_expect_on_screen "[$name]" "Started with: $flags" "$shown"
    demo_quit "[$name]"
    expected_notices=0
    [ "$nearest" = - ] || expected_notices=1
    e2e_expect_eq "[$name] notices of the nearest rate" "$expected_notices" \
        "$(grep -c "has no mode at" "$E2E_LAUNCHER_LOG" || true)"
    if [ "$nearest" != - ]; then
        grep -qF "$(nearest_notice "${nearest%% *}" "${nearest#* }")" "$E2E_LAUNCHER_LOG" ||
            e2e_fail "[$name] no notice of the nearest rate: $(cat "$E2E_LAUNCHER_LOG")"
    fi
    expect_soon "[$name] the desktop's rate after the demo" "$desktop_rate" screen_rate
done

e2e_finish
