#!/usr/bin/env bash
# On a display with one size at three refresh rates (Xorg's dummy driver and
# xrandr), the Refresh choice as a user meets it: picked, it adds -refresh N
# after the size; stored, it holds at the next start and on the direct
# launch; Windowed passes no rate; a size that lacks the rate drops it to
# Auto with one log line.
source "$(dirname "$0")/lib.sh"

e2e_start_xorg_dummy "$E2E_DIR/xorg-dummy.conf"
# The dummy driver tells modes of one size apart by their pixel clocks.
xrandr --newmode 1920x1080_144 356.40 1920 2008 2052 2200 1080 1084 1089 1125 +hsync +vsync
xrandr --addmode DUMMY0 1920x1080_144

mapfile -t sizes < <(e2e_offered_sizes)
item_of() {  # SIZE -> its Resolution item
    local k
    for ((k = 1; k <= ${#sizes[@]}; k++)); do [ "${sizes[k - 1]}" = "$1" ] && { echo "$k"; return; }; done
    e2e_die "the server does not offer $1: ${sizes[*]}"
}
full=$(item_of 1920x1080)
small=$(item_of 1280x720)
dropped="The refresh rate [144 Hz] is not offered at the chosen size; Auto is shown"
fast_store="FPS:0 Resolution:$full ResolutionWidth:1920 ResolutionHeight:1080 RefreshRate:144"

# name | settings (- for a new user) | actions (- for none: the direct launch) | game arguments | stored afterwards (- unchanged) | lines telling of a dropped rate
cases=(
    "144 Hz picked at 1920x1080|-|resolution=$full refresh=1 launch|-no_launcher -width 1920 -height 1080 -refresh 144|Resolution:$full RefreshRate:144|0"
    "60 Hz picked|-|resolution=$full refresh=2 launch|-no_launcher -width 1920 -height 1080 -refresh 60|RefreshRate:60|0"
    "Auto resolution: the desktop's rates|-|refresh=1 launch|-no_launcher -refresh 144|Resolution:0 RefreshRate:144|0"
    "stored: kept at the next start|$fast_store LaunchFlags:6 RunLauncher:1|launch|-no_launcher -width 1920 -height 1080 -refresh 144|RefreshRate:144|0"
    "stored, on the direct launch|$fast_store LaunchFlags:6 RunLauncher:0|-|-no_launcher -width 1920 -height 1080 -refresh 144|-|0"
    "Windowed: no rate, the rate kept|$fast_store LaunchFlags:7 RunLauncher:1|launch|-no_launcher -windowed -width 1920 -height 1080|RefreshRate:144|0"
    "a smaller size drops it|$fast_store LaunchFlags:6 RunLauncher:1|resolution=$((small - full)) launch|-no_launcher -width 1280 -height 720|RefreshRate:0|1"
    "a stored size that lacks it, on the direct launch|FPS:0 Resolution:$small ResolutionWidth:1280 ResolutionHeight:720 RefreshRate:144 LaunchFlags:6 RunLauncher:0|-|-no_launcher -width 1280 -height 720|-|1"
    "a file without it: as before|FPS:0 Resolution:$full LaunchFlags:6 RunLauncher:1|launch|-no_launcher -width 1920 -height 1080|RefreshRate:0|0"
)
for row in "${cases[@]}"; do
    IFS='|' read -r name stored actions args after lines <<<"$row"
    if [ "$stored" = - ]; then e2e_case "$name"; else e2e_case "$name" $stored; fi
    e2e_start_launcher
    if [ "$actions" != - ]; then
        window=$(e2e_wait_window "$E2E_TITLE")
        e2e_act "$window" $actions
    fi
    e2e_wait_exit
    e2e_expect_eq "[$name] exit status" 0 "$E2E_STATUS"
    e2e_expect_outcome "[$name]" "$args" "$after"
    e2e_expect_eq "[$name] lines telling of the dropped rate" "$lines" "$(grep -cF "$dropped" "$E2E_LAUNCHER_LOG" || true)"
done
e2e_finish
