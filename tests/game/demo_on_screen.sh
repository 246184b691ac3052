#!/usr/bin/env bash
# The demo as a player meets it, started from the staged bundle:
# - on Xvfb its window is mapped once, carries the application icon, and shows (read back through OCR) the
#   flags it was started with, its keys and "Connect a controller"; Escape
#   ends it with status 0;
# - on Xorg with several display modes, under a window manager, a size
#   without -windowed is full screen at that display mode and no size keeps
#   the desktop's; F goes from that full screen to a window and back; the
#   desktop's mode returns when the demo ends.
source "$(dirname "$0")/lib-demo.sh"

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
