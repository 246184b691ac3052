#!/usr/bin/env bash
# Under a window manager the error box opens centred over the launcher's
# window wherever that stands (not at the pointer or the screen's corner),
# and centred on the screen while the window is hidden (during the game's
# first moments).
source "$(dirname "$0")/lib.sh"

TOLERANCE=4  # pixels: the frames the window manager adds may differ a little

# "X Y" of a window's centre on the screen.
centre_of() {  # WINDOW
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /^ +Width:/ {w=$2} /^ +Height:/ {h=$2} END {print int(x + w / 2), int(y + h / 2)}'
}

expect_near() {  # WHAT "X Y" "X Y"
    local ex ey ax ay
    read -r ex ey <<<"$2"
    read -r ax ay <<<"$3"
    if [ $((ex > ax ? ex - ax : ax - ex)) -gt $TOLERANCE ] || [ $((ey > ay ? ey - ay : ay - ey)) -gt $TOLERANCE ]; then
        e2e_fail "$1: centred at [$3], not at [$2]"
    fi
}

# A copy of the bundle whose game is broken by COMMAND (run on its path).
stage_bundle() {  # NAME COMMAND...
    STAGED=$E2E_TMP/$1/Orvex.app
    mkdir -p "$(dirname "$STAGED")"
    cp -a "$E2E_BUNDLE" "$STAGED"
    "${@:2}" "$STAGED/Contents/MacOS/Orvex"
}
fails_at_once() { printf '#!/bin/sh\nexit 3\n' >"$1"; }

e2e_start_xvfb 1920x1080
e2e_start_window_manager

e2e_log "case: over the window, moved away from the middle"
e2e_new_user over
stage_bundle over rm
e2e_start_launcher "$STAGED"
window=$(e2e_wait_window "$E2E_TITLE")
xdotool windowmove --sync "$window" 150 120
e2e_wait_until 5 sh -c "xwininfo -id $window | grep -q 'Absolute upper-left X: *15[0-9]'" || true
e2e_act "$window" launch
box=$(e2e_wait_window "$E2E_ERROR_TITLE")
sleep 0.3  # the window manager's frame settles
expect_near "the box over the window" "$(centre_of "$window")" "$(centre_of "$box")"
e2e_key "$box" Escape
e2e_wait_exit

e2e_log "case: the window hidden while the game starts"
e2e_new_user hidden
stage_bundle hidden fails_at_once
e2e_start_launcher "$STAGED"
window=$(e2e_wait_window "$E2E_TITLE")
xdotool windowmove --sync "$window" 150 120
e2e_act "$window" launch
box=$(e2e_wait_window "$E2E_ERROR_TITLE")
sleep 0.3
expect_near "the box with the window hidden" "960 540" "$(centre_of "$box")"
e2e_key "$box" Escape
window=$(e2e_wait_window "$E2E_TITLE")  # back for another try
"$E2E_X_HELPER" close "$window"
e2e_wait_exit

e2e_finish
