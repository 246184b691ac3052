#!/usr/bin/env bash
# With the launcher switched off in the settings, the game starts at once with
# the stored choices, no window ever appears, and the settings stay as they are.
source "$(dirname "$0")/lib.sh"

# name | stored settings | game arguments
cases=(
    "RunLauncher 0 with stored choices|FPS:1 Resolution:1 LaunchFlags:1 RunLauncher:0|-no_launcher -windowed -no_vsync -no_post -60fps -width 1920 -height 1080"
    "RunLauncher 2 counts as off|FPS:0 Resolution:0 LaunchFlags:6 RunLauncher:2|-no_launcher"
)

e2e_start_xvfb 1920x1080
for row in "${cases[@]}"; do
    IFS='|' read -r name stored args <<<"$row"
    e2e_case "$name" $stored

    e2e_watch_windows
    e2e_start_launcher
    e2e_wait_exit
    e2e_expect_eq "[$name] exit status" 0 "$E2E_STATUS"
    e2e_expect_game "$args"
    e2e_expect_eq "[$name] windows mapped" 0 "$(e2e_windows_mapped)"
    e2e_expect_prefs_kept "[$name]"
done
e2e_finish
