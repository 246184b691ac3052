#!/usr/bin/env bash
# The window on screens of three heights: its size, the class and the icon
# the desktop knows it by, its dark picture, and its widgets where a user of the enlarged window clicks them. Keeps the largest
# screenshot in SCREENSHOT_DIR when that is set.
source "$(dirname "$0")/lib.sh"

# screen | window size
cases=(
    "1920x1080|602x331"
    "2560x1440|803x441"
    "3840x2160|1204x662"
)

for row in "${cases[@]}"; do
    IFS='|' read -r screen expected <<<"$row"
    e2e_log "case: screen $screen"
    e2e_start_xvfb "$screen"
    e2e_new_user "screen$screen"

    e2e_start_launcher
    window=$(e2e_wait_window "$E2E_TITLE")
    e2e_expect_eq "[$screen] window size" "$expected" "$(e2e_window_size "$window")"
    e2e_expect_eq "[$screen] window class" 'WM_CLASS(STRING) = "Orvex", "Orvex"' "$(xprop -id "$window" WM_CLASS)"
    e2e_expect_eq "[$screen] window icon" "32x32 middle-opaque corner-clear" "$(e2e_window_icon "$window")"

    shot=$E2E_TMP/launcher-$screen.png
    e2e_screenshot "$window" "$shot"
    e2e_expect_eq "[$screen] screenshot size" "$expected" "$(e2e_image_size "$shot")"
    brightness=$(e2e_image_brightness "$shot")
    [ "$brightness" -lt 30 ] || e2e_fail "[$screen] the window is not dark: mean brightness $brightness of 100"
    [ "$brightness" -gt 2 ] || e2e_fail "[$screen] the window is black: mean brightness $brightness of 100"
    [ -z "${SCREENSHOT_DIR:-}" ] || cp "$shot" "$SCREENSHOT_DIR/"

    e2e_act "$window" windowed post launch
    e2e_wait_exit
    e2e_expect_eq "[$screen] exit status" 0 "$E2E_STATUS"
    e2e_expect_game "-no_launcher -windowed -no_post"
done
e2e_finish
