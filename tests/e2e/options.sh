#!/usr/bin/env bash
# The options window driven with the mouse and keyboard: what the game is
# started with, from which folder, and what the launcher stores.
source "$(dirname "$0")/lib.sh"

defaults="FPS:0 Resolution:0 LaunchFlags:6 RunLauncher:1"

# name | stored settings | actions | game arguments | stored afterwards
cases=(
    "first run, Launch|-|launch|-no_launcher|$defaults"
    "every option changed|-|windowed vsync post fps=2 resolution=1 launch|-no_launcher -windowed -no_vsync -no_post -30fps -width 1920 -height 1080|FPS:2 Resolution:1 LaunchFlags:1 RunLauncher:1"
    "stored choices shown again|FPS:4 Resolution:1 LaunchFlags:3 RunLauncher:1|launch|-no_launcher -windowed -no_post -15fps -width 1920 -height 1080|FPS:4 Resolution:1 LaunchFlags:3 RunLauncher:1"
    "choices move from the stored item|FPS:1 LaunchFlags:6 RunLauncher:1|fps=2 launch|-no_launcher -20fps|FPS:3 Resolution:0 LaunchFlags:6 RunLauncher:1"
    "Reset restores the defaults|FPS:4 Resolution:1 LaunchFlags:1 RunLauncher:1|reset launch|-no_launcher|$defaults"
    "Return at once launches|FPS:1 LaunchFlags:7 RunLauncher:1|key:Return|-no_launcher -windowed -60fps|FPS:1 Resolution:0 LaunchFlags:7 RunLauncher:1"
    "Return launches after an option took the focus|-|windowed key:Return|-no_launcher -windowed|FPS:0 Resolution:0 LaunchFlags:7 RunLauncher:1"
    "Return launches after a choice was used|-|fps=1 key:Return|-no_launcher -60fps|FPS:1 Resolution:0 LaunchFlags:6 RunLauncher:1"
    "launcher switched off|-|show launch|-no_launcher|FPS:0 Resolution:0 LaunchFlags:6 RunLauncher:0"
    "index past the list falls back to Auto|Resolution:2 FPS:9|launch|-no_launcher|FPS:0 Resolution:0 LaunchFlags:6 RunLauncher:1"
)

e2e_start_xvfb 1920x1080
for row in "${cases[@]}"; do
    IFS='|' read -r name stored actions args expected <<<"$row"
    e2e_case "$name"
    [ "$stored" = - ] || e2e_store_prefs $stored

    e2e_start_launcher
    window=$(e2e_wait_window "$E2E_TITLE")
    e2e_act "$window" $actions
    e2e_wait_exit
    e2e_expect_eq "[$name] exit status" 0 "$E2E_STATUS"
    e2e_expect_game "$args"
    e2e_expect_prefs $expected
done
e2e_finish
