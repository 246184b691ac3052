#!/usr/bin/env bash
# Shift held while the launcher starts brings the window back although the
# settings switch it off, with Show Launcher on Startup ticked. Launch then
# stores it on; closing the window leaves the settings alone.
source "$(dirname "$0")/lib.sh"

stored="FPS:0 Resolution:0 LaunchFlags:6 RunLauncher:0"

# name | action after the window shows | game arguments (- for no game) | stored afterwards (- for unchanged)
cases=(
    "Shift, then Launch|launch|-no_launcher|RunLauncher:1"
    "Shift, then Escape|key:Escape|-|-"
)

e2e_start_xvfb 1920x1080
for row in "${cases[@]}"; do
    IFS='|' read -r name action args expected <<<"$row"
    e2e_case "$name" $stored

    # xdotool releases what it pressed when it ends, so one process holds the
    # key across the launcher's start, until its window shows (at most 20 s).
    xdotool keydown Shift_L sleep 20 keyup Shift_L &
    holder=$!
    _e2e_pids+=("$holder")
    "$E2E_X_HELPER" wait-key Shift_L || e2e_die "[$name] Shift was not held"
    e2e_start_launcher
    window=$(e2e_wait_window "$E2E_TITLE")
    xdotool keyup Shift_L
    kill "$holder" 2>/dev/null || e2e_fail "[$name] xdotool did not hold Shift until the window showed"
    wait "$holder" 2>/dev/null || true

    e2e_act "$window" "$action"
    e2e_wait_exit
    e2e_expect_eq "[$name] exit status" 0 "$E2E_STATUS"
    e2e_expect_outcome "[$name]" "$args" "$expected"
done
e2e_finish
