#!/usr/bin/env bash
# The Display choice on a machine with two displays (Xorg's dummy driver):
# each display offers its own sizes, a size both have is kept when the
# display changes and one the new display lacks gives Auto; Launch passes
# -display for display 1 only and stores the display by name; the next start,
# with the window or without it, chooses it again, and falls back to display
# 0 with one log line once it is unplugged; displays plugged in or out while
# the window is open are followed, "Display:" coming and going with them, and
# the chosen display, unplugged and plugged back, is chosen again with its
# size. A game controller, and Tab under a window manager, reach the choice
# after Post Process and change it; the arrow keys reach it by the screen,
# right of Resolution.
source "$(dirname "$0")/lib.sh"

stored_gone() { echo "The stored display [$1] is not connected; display 0 is shown"; }
chosen_gone() { echo "The chosen display [$1] was unplugged; display 0 is shown"; }
# The brightest of the place where "Display:" stands, 0 to 100: its light
# letters, or the dark picture alone.
label_brightness() {  # WINDOW
    local shot=$E2E_TMP/display-label.png
    import -window "$1" "$shot"
    convert "$shot" -crop 90x20+498+46 -colorspace Gray -format '%[fx:int(100*maxima+0.5)]' info:
}
label_is() {  # WINDOW shown|gone
    LABEL_BRIGHTEST=$(label_brightness "$1")
    if [ "$2" = shown ]; then [ "$LABEL_BRIGHTEST" -ge 80 ]; else [ "$LABEL_BRIGHTEST" -lt 50 ]; fi
}
# Waits (10 s at most) for "Display:" to be drawn, or gone.
expect_label() {  # WHAT WINDOW shown|gone
    e2e_wait_until 10 label_is "$2" "$3" && return 0
    if [ "$3" = shown ]; then
        e2e_fail "$1: no \"Display:\" on the window (brightest $LABEL_BRIGHTEST)"
    else
        e2e_fail "$1: something is drawn where \"Display:\" stood (brightest $LABEL_BRIGHTEST)"
    fi
}
notices() { grep -cF "$1" "$E2E_LAUNCHER_LOG" || true; }  # TEXT -> lines of the launcher's log holding it

e2e_start_xorg_two_displays

e2e_log "== the choice and each display's list"
# name | actions | game arguments | stored afterwards
cases=(
    "display 0, its first size|resolution=1 launch|-no_launcher -width 1920 -height 1080|DisplayName:DUMMY0 DisplayIndex:0 Resolution:1 ResolutionWidth:1920"
    "display 1, its first size|display=1 resolution=1 launch|-no_launcher -width 1600 -height 900 -display 1|DisplayName:DUMMY1 DisplayIndex:1 Resolution:1 ResolutionWidth:1600 ResolutionHeight:900"
    "display 1, its last size|display=1 resolution=3 launch|-no_launcher -width 1024 -height 768 -display 1|DisplayName:DUMMY1 Resolution:3"
    "display 1 at Auto|display=1 launch|-no_launcher -display 1|DisplayName:DUMMY1 DisplayIndex:1 Resolution:0 ResolutionWidth:0"
    "a size both have is kept|resolution=2 display=1 launch|-no_launcher -width 1280 -height 720 -display 1|DisplayName:DUMMY1 Resolution:2 ResolutionWidth:1280"
    "a size display 1 lacks gives Auto|resolution=1 display=1 launch|-no_launcher -display 1|DisplayName:DUMMY1 Resolution:0 ResolutionWidth:0"
    "back to display 0 keeps the size|display=1 resolution=2 display=-1 launch|-no_launcher -width 1280 -height 720|DisplayName:DUMMY0 DisplayIndex:0 Resolution:2"
    "back to display 0 from 1600x900 gives Auto|display=1 resolution=1 display=-1 launch|-no_launcher|DisplayName:DUMMY0 Resolution:0"
    "Reset goes back to display 0|display=1 resolution=2 reset launch|-no_launcher|DisplayName:DUMMY0 DisplayIndex:0 Resolution:0"
)
n=0
for row in "${cases[@]}"; do
    IFS='|' read -r name actions args stored <<<"$row"
    n=$((n + 1))
    e2e_log "case: $name"
    e2e_new_user "choice$n"
    e2e_start_launcher
    window=$(e2e_wait_window "$E2E_TITLE")
    e2e_act "$window" $actions
    e2e_wait_exit
    e2e_expect_eq "[$name] exit status" 0 "$E2E_STATUS"
    e2e_expect_outcome "[$name]" "$args" "$stored"
done

e2e_log "case: a game controller alone"
e2e_new_user pad
ORVEX_E2E_PAD="dpdown dpdown dpdown dpright dpdown dpright start" LD_PRELOAD=${ORVEX_E2E_PAD_PRELOAD:?} \
    e2e_start_launcher
e2e_wait_window "$E2E_TITLE" >/dev/null
e2e_wait_exit 30
e2e_expect_outcome "[controller]" "-no_launcher -width 1600 -height 900 -display 1" "DisplayName:DUMMY1 Resolution:1"

e2e_log "== the stored display at the next start"
e2e_log "case: across starts"
e2e_new_user across
e2e_start_launcher
window=$(e2e_wait_window "$E2E_TITLE")
e2e_act "$window" display=1 resolution=2 launch
e2e_wait_exit
e2e_expect_game "-no_launcher -width 1280 -height 720 -display 1"
rm -f "$ORVEX_STANDIN_LOG"
e2e_start_launcher
window=$(e2e_wait_window "$E2E_TITLE")
e2e_act "$window" launch
e2e_wait_exit
e2e_expect_game "-no_launcher -width 1280 -height 720 -display 1"

display1_stored="DisplayName:DUMMY1 DisplayIndex:1 FPS:0 LaunchFlags:6"
# name | display 1 plugged | stored | Show Launcher on Startup | game arguments | stored-gone notices
cases=(
    "display 1 through the window|yes|$display1_stored Resolution:1 ResolutionWidth:1600 ResolutionHeight:900|1|-no_launcher -width 1600 -height 900 -display 1|0"
    "display 1, direct launch|yes|$display1_stored Resolution:1 ResolutionWidth:1600 ResolutionHeight:900|0|-no_launcher -width 1600 -height 900 -display 1|0"
    "gone: display 0, and its size gone too|no|$display1_stored Resolution:1 ResolutionWidth:1600 ResolutionHeight:900|1|-no_launcher|1"
    "gone, direct launch|no|$display1_stored Resolution:1 ResolutionWidth:1600 ResolutionHeight:900|0|-no_launcher|1"
    "gone: a size display 0 has is kept|no|$display1_stored Resolution:2 ResolutionWidth:1280 ResolutionHeight:720|1|-no_launcher -width 1280 -height 720|1"
    "gone, direct launch with a size display 0 has|no|$display1_stored Resolution:2 ResolutionWidth:1280 ResolutionHeight:720|0|-no_launcher -width 1280 -height 720|1"
    "a file without the display entries|yes|FPS:0 LaunchFlags:6 Resolution:1 ResolutionWidth:1920 ResolutionHeight:1080|0|-no_launcher -width 1920 -height 1080|0"
)
for row in "${cases[@]}"; do
    IFS='|' read -r name plugged stored shown args gone <<<"$row"
    n=$((n + 1))
    e2e_log "case: $name"
    [ "$plugged" = yes ] || e2e_unplug_display1
    e2e_new_user "stored$n"
    e2e_store_prefs $stored "RunLauncher:$shown"
    e2e_start_launcher
    if [ "$shown" = 1 ]; then
        window=$(e2e_wait_window "$E2E_TITLE")
        e2e_act "$window" launch
    fi
    e2e_wait_exit
    e2e_expect_eq "[$name] exit status" 0 "$E2E_STATUS"
    e2e_expect_game "$args"
    e2e_expect_eq "[$name] stored-display notices" "$gone" "$(notices "$(stored_gone DUMMY1)")"
    # A start on one display, where there is no choice, forgets no display.
    [ "$plugged" = yes ] || e2e_expect_prefs "DisplayName:DUMMY1" "DisplayIndex:1"
    [ "$plugged" = yes ] || e2e_plug_display1
done

e2e_log "== displays plugged in or out while the window is open"
e2e_log "case: the chosen display unplugged"
e2e_new_user unplugged
e2e_start_launcher
window=$(e2e_wait_window "$E2E_TITLE")
e2e_act "$window" display=1 resolution=1
expect_label "two displays" "$window" shown
e2e_unplug_display1
expect_label "display 1 unplugged" "$window" gone
e2e_act "$window" launch
e2e_wait_exit
e2e_expect_game "-no_launcher"
# Launched where there was no choice to make: no display stored.
e2e_expect_prefs "DisplayName:" "Resolution:0"
e2e_expect_eq "chosen-display notices" 1 "$(notices "$(chosen_gone DUMMY1)")"

e2e_log "case: a second display plugged in"
e2e_new_user plugged
e2e_start_launcher
window=$(e2e_wait_window "$E2E_TITLE")
e2e_screenshot "$window" "$E2E_TMP/one-display.png"  # drawn
expect_label "one display" "$window" gone
e2e_plug_display1
expect_label "display 1 plugged in" "$window" shown
e2e_act "$window" display=1 resolution=1 launch
e2e_wait_exit
e2e_expect_game "-no_launcher -width 1600 -height 900 -display 1"
e2e_expect_eq "chosen-display notices" 0 "$(notices "was unplugged")"

e2e_log "case: the chosen display unplugged and plugged back"
e2e_new_user returned
e2e_start_launcher
window=$(e2e_wait_window "$E2E_TITLE")
e2e_act "$window" display=1 resolution=1
expect_label "two displays" "$window" shown
e2e_unplug_display1
expect_label "display 1 unplugged" "$window" gone
e2e_plug_display1
expect_label "display 1 plugged back" "$window" shown
e2e_act "$window" launch
e2e_wait_exit
e2e_expect_outcome "[returned]" "-no_launcher -width 1600 -height 900 -display 1" "DisplayName:DUMMY1 DisplayIndex:1"
e2e_expect_eq "chosen-display notices" 1 "$(notices "$(chosen_gone DUMMY1)")"
e2e_expect_eq "chosen-again notices" 1 "$(notices "The chosen display [DUMMY1] is back; it is chosen again")"

e2e_log "== the keyboard, under a window manager (the focus starts on Windowed)"
e2e_start_window_manager
e2e_log "case: Tab reaches Display after Post Process"
e2e_new_user keyboard
e2e_start_launcher
window=$(e2e_wait_window "$E2E_TITLE")
e2e_screenshot "$window" "$E2E_TMP/keyboard.png"  # drawn, and so the focus in place
# Space opens the focused choice's menu; Down and Return pick the next item,
# the pointer left where it is (moved off the menu, it would pick nothing).
shown_before=$(e2e_shown_windows)
menu_open() { [ "$(e2e_shown_windows)" -gt "$shown_before" ]; }
menu_closed() { ! menu_open; }
e2e_act "$window" key:Tab key:Tab key:Tab key:space
e2e_wait_until 10 menu_open || e2e_die "Space opened no menu"
xdotool key --delay 40 Down Return
e2e_wait_until 10 menu_closed || e2e_die "the menu did not close"
e2e_act "$window" key:Return
e2e_wait_exit
e2e_expect_outcome "[keyboard]" "-no_launcher -display 1" "DisplayName:DUMMY1 DisplayIndex:1"

e2e_log "case: the arrows reach Display right of Resolution"
e2e_new_user arrows
e2e_start_launcher
window=$(e2e_wait_window "$E2E_TITLE")
e2e_screenshot "$window" "$E2E_TMP/arrows.png"  # drawn, and so the focus in place
shown_before=$(e2e_shown_windows)
e2e_act "$window" key:Right key:Right key:space
e2e_wait_until 10 menu_open || e2e_die "Space opened no menu"
xdotool key --delay 40 Down Return
e2e_wait_until 10 menu_closed || e2e_die "the menu did not close"
e2e_act "$window" key:Return
e2e_wait_exit
e2e_expect_outcome "[arrows]" "-no_launcher -display 1" "DisplayName:DUMMY1 DisplayIndex:1"

e2e_finish
