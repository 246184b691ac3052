#!/usr/bin/env bash
# SIGTERM, SIGINT, SIGHUP and SIGQUIT end the open window whenever they
# come: while the Resolution or FPS menu is open (the toolkit then runs a loop
# of its own), and at seeded random moments after the window is shown. Every time the
# launcher exits 0, the settings file is left as it was and no game starts.
source "$(dirname "$0")/lib.sh"

stored="FPS:2 Resolution:0 LaunchFlags:6 RunLauncher:1"

# name | menu to open (or -) | signal | runs at random moments
cases=(
    "SIGTERM with the Resolution menu open|resolution|TERM|1"
    "SIGINT with the Resolution menu open|resolution|INT|1"
    "SIGTERM with the FPS menu open|fps|TERM|1"
    "SIGTERM at random moments|-|TERM|8"
    "SIGINT at random moments|-|INT|4"
    "SIGHUP with the FPS menu open|fps|HUP|1"
    "SIGQUIT with the Resolution menu open|resolution|QUIT|1"
    "SIGHUP at random moments|-|HUP|2"
    "SIGQUIT at random moments|-|QUIT|2"
)

RANDOM=20261221  # the same moments on every run
e2e_start_xvfb 1920x1080
for row in "${cases[@]}"; do
    IFS='|' read -r name menu signal runs <<<"$row"
    for ((run = 1; run <= runs; run++)); do
        e2e_case "$name, run $run" $stored

        e2e_start_launcher
        window=$(e2e_wait_window "$E2E_TITLE")
        if [ "$menu" = - ]; then
            delay=$(printf '0.%03d' $((RANDOM % 400)))
            what="$name, ${delay}s after the window"
            sleep "$delay"
        else
            what=$name
            before=$(e2e_shown_windows)
            e2e_click "$window" "$menu"
            _e2e_wait_shown -gt "$before" "[$what] the menu did not open"
        fi
        kill -s "$signal" "$E2E_LAUNCHER_PID"
        e2e_wait_exit 10
        e2e_log "$what: exit status $E2E_STATUS"
        e2e_expect_eq "[$what] exit status" 0 "$E2E_STATUS"
        e2e_expect_no_game
        e2e_expect_prefs_kept "[$what]"
        if [ "$menu" != - ]; then
            grep -q "Quit requested while a menu" "$E2E_LAUNCHER_LOG" ||
                e2e_fail "[$what] the launcher did not end from the menu: $(cat "$E2E_LAUNCHER_LOG")"
        fi
    done
done
e2e_finish
