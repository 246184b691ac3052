#!/usr/bin/env bash
# The demo on a machine with two displays (Xorg's dummy driver, under a window
# manager), as -display chooses:
# - full screen at a size switches display 1 to that mode, or the nearest it
#   has, and covers it, display 0 keeping its own; without a size it covers display 1 as it
#   is; F goes to a window centred on display 1 and back, on the same display;
# - windowed, the window is centred on display 1;
# - a display that is not there (an index past the last, or display 1
#   unplugged) opens on display 0 with one log line;
# - its screen names the display it is on.
source "$(dirname "$0")/lib-demo.sh"

DISPLAY0_BOUNDS=1920x1080+0+0

# Where a window's centre lies from the centre of BOUNDS, e.g. "0 10";
# a frame around the window moves it by a few pixels.
centre_offset() {  # GEOMETRY BOUNDS
    local w h x y bw bh bx by
    IFS='x+' read -r w h x y <<<"$1"
    IFS='x+' read -r bw bh bx by <<<"$2"
    echo "$(((x + w / 2) - (bx + bw / 2))) $(((y + h / 2) - (by + bh / 2)))"
}

expect_centred_on() {  # WHAT BOUNDS
    local dx dy
    read -r dx dy <<<"$(centre_offset "$(window_geometry)" "$2")"
    [ "${dx#-}" -le 30 ] && [ "${dy#-}" -le 30 ] ||
        e2e_fail "$1: window $(window_geometry) is not centred on $2 (off by $dx, $dy)"
}

expect_modes() {  # WHAT DISPLAY0 DISPLAY1
    expect_soon "$1: display 0" "$2" e2e_output_geometry DUMMY0
    expect_soon "$1: display 1" "$3" e2e_output_geometry DUMMY1
}

fallback_notice() { echo "There is no display [$1]: the game opens on display 0"; }

e2e_start_xorg_two_displays
e2e_start_window_manager
expect_modes "the desktop" "$DISPLAY0_BOUNDS" "$E2E_DISPLAY1_BOUNDS"

e2e_log "case: full screen at a size on display 1; F to a window and back"
demo_start -no_launcher -width 1280 -height 720 -display 1
expect_modes "full screen" "$DISPLAY0_BOUNDS" 1280x720+1920+0
expect_soon "full screen: the window" 1280x720+1920+0 window_geometry
demo_expect_on_screen "full screen" "Started with: -no_launcher -width 1280 -height 720 -display 1" \
    "Display 1: DUMMY1"
demo_key f
expect_modes "after F" "$DISPLAY0_BOUNDS" "$E2E_DISPLAY1_BOUNDS"
expect_soon "after F: a window of the chosen size" 1280x720 window_size
expect_centred_on "after F" "$E2E_DISPLAY1_BOUNDS"
demo_key f
expect_modes "after F again" "$DISPLAY0_BOUNDS" 1280x720+1920+0
expect_soon "after F again: the window covers display 1" 1280x720+1920+0 window_geometry
demo_quit "full screen on display 1"
expect_modes "after the demo" "$DISPLAY0_BOUNDS" "$E2E_DISPLAY1_BOUNDS"

e2e_log "case: a size display 1 lacks: the nearest of its modes"
demo_start -no_launcher -width 1100 -height 700 -display 1
expect_modes "nearest mode" "$DISPLAY0_BOUNDS" 1280x720+1920+0
expect_soon "nearest mode: the window" 1280x720+1920+0 window_geometry
demo_quit "nearest mode on display 1"

e2e_log "case: display 1 as it is"
demo_start -no_launcher -display 1
expect_soon "desktop full screen: the window" "$E2E_DISPLAY1_BOUNDS" window_geometry
expect_modes "desktop full screen" "$DISPLAY0_BOUNDS" "$E2E_DISPLAY1_BOUNDS"
demo_quit "desktop full screen on display 1"

e2e_log "case: windowed on display 1"
demo_start -no_launcher -windowed -width 800 -height 600 -display 1
expect_soon "windowed: the window" 800x600 window_size
expect_centred_on "windowed" "$E2E_DISPLAY1_BOUNDS"
demo_expect_on_screen "windowed" "Display 1: DUMMY1"
demo_quit "windowed on display 1"

# name | unplug display 1 first | display asked for
cases=(
    "an index past the last|no|2"
    "display 1 unplugged|yes|1"
)
for row in "${cases[@]}"; do
    IFS='|' read -r name unplug asked <<<"$row"
    e2e_log "case: $name"
    [ "$unplug" = no ] || e2e_unplug_display1
    demo_start -no_launcher -windowed -width 800 -height 600 -display "$asked"
    expect_soon "[$name] the window" 800x600 window_size
    expect_centred_on "[$name]" "$DISPLAY0_BOUNDS"
    demo_expect_on_screen "[$name]" "Display 0: DUMMY"  # OCR reads DUMMY0's last 0 as an O
    demo_quit "[$name]"
    e2e_expect_eq "[$name] notices" 1 "$(grep -cF "$(fallback_notice "$asked")" "$E2E_LAUNCHER_LOG" || true)"
    [ "$unplug" = no ] || e2e_plug_display1
done

e2e_finish
