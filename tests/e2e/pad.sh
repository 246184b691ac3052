#!/usr/bin/env bash
# The window driven with a game controller alone, on a bare X server (no
# window manager, so the window never holds the keyboard focus): a virtual
# controller, attached inside the staged launcher by a test-only library,
# moves the focus, toggles options, picks choice items with the D-pad and the
# left stick, and launches with Start or closes with B.
source "$(dirname "$0")/lib.sh"

preload=${ORVEX_E2E_PAD_PRELOAD:?ORVEX_E2E_PAD_PRELOAD must name the controller library}
stored="FPS:0 Resolution:0 LaunchFlags:6 RunLauncher:1"

# name | controller words | game arguments (- for none) | stored afterwards (- for unchanged)
cases=(
    "D-pad and A change options, Start launches|a dpdown a dpdown dpdown dpright dpdown dpright dpright start|-no_launcher -windowed -no_vsync -30fps -width 1920 -height 1080|FPS:2 Resolution:1 LaunchFlags:5 RunLauncher:1"
    "the left stick moves and picks, Start launches|lefty+ lefty+ lefty+ leftx+ leftx+ lefty- lefty- a start|-no_launcher -no_vsync -width 1920 -height 1080|FPS:0 Resolution:1 LaunchFlags:4 RunLauncher:1"
    "B closes after a change: nothing kept|a dpdown a b|-|-"
)

e2e_start_xvfb 1920x1080
n=0
for row in "${cases[@]}"; do
    IFS='|' read -r name script args expected <<<"$row"
    n=$((n + 1))
    e2e_log "case: $name"
    e2e_new_user "case$n"
    e2e_store_prefs $stored
    e2e_keep_prefs

    ORVEX_E2E_PAD=$script LD_PRELOAD=$preload e2e_start_launcher
    e2e_wait_window "$E2E_TITLE" >/dev/null
    e2e_wait_exit 30
    e2e_expect_eq "[$name] exit status" 0 "$E2E_STATUS"
    e2e_expect_outcome "[$name]" "$args" "$expected"
    grep -q "pad_preload" "$E2E_LAUNCHER_LOG" && e2e_fail "[$name] $(grep pad_preload "$E2E_LAUNCHER_LOG")"
done
e2e_finish
