#!/usr/bin/env bash
# Every way of ending the window other than Launch: the window goes, the
# launcher exits 0, the settings file is left as it was (even after a click
# changed an option), and no game starts.
source "$(dirname "$0")/lib.sh"

stored="FPS:2 Resolution:0 LaunchFlags:6 RunLauncher:1"

# name | how the window is ended
cases=(
    "close box (the window manager's delete request)|close-box"
    "Escape key|key:Escape"
    "Reset, then Escape|reset key:Escape"
    "SIGTERM (a quit request)|signal:TERM"
    "SIGINT (a quit request)|signal:INT"
)

e2e_start_xvfb 1920x1080
for row in "${cases[@]}"; do
    IFS='|' read -r name ending <<<"$row"
    e2e_case "$name" $stored

    e2e_start_launcher
    window=$(e2e_wait_window "$E2E_TITLE")
    e2e_act "$window" windowed
    case $ending in
        signal:*) kill -s "${ending#signal:}" "$E2E_LAUNCHER_PID" ;;
        close-box) "$E2E_X_HELPER" close "$window" ;;
        *) e2e_act "$window" $ending ;;
    esac
    e2e_wait_exit
    e2e_expect_eq "[$name] exit status" 0 "$E2E_STATUS"
    e2e_expect_no_game
    e2e_expect_prefs_kept "[$name]"
done

# A first run closed at once leaves no settings file at all.
e2e_new_user "first-run"
e2e_start_launcher
window=$(e2e_wait_window "$E2E_TITLE")
e2e_act "$window" key:Escape
e2e_wait_exit
e2e_expect_eq "[first run, Escape] exit status" 0 "$E2E_STATUS"
[ ! -e "$PREFS" ] || e2e_fail "[first run, Escape] a settings file was written: $(cat "$PREFS")"
e2e_finish
