#!/usr/bin/env bash
# The launcher's switches, on the staged bundle: -show_launcher brings back a
# window the settings switch off; -h, --help and --version print and end at
# once, before anything starts; any other argument goes to the game as a
# launch option (launch_options.sh), the Finder's -psn_ word excepted.
source "$(dirname "$0")/lib.sh"
: "${ORVEX_VERSION:?ORVEX_VERSION must hold the product version}"

off_store="FPS:2 Resolution:1 LaunchFlags:1 RunLauncher:0"
off_args="-no_launcher -windowed -no_vsync -no_post -30fps -width 1920 -height 1080"

e2e_start_xvfb 1920x1080

# ---- -show_launcher ----------------------------------------------------------
# Launch starts the game once, with the stored choices, and stores them again
# with the window switched on.
on_store="FPS:2 Resolution:1 LaunchFlags:1 RunLauncher:1"
# name | arguments | action | game arguments (- for no game) | stored afterwards (- for unchanged)
show_cases=(
    "-show_launcher, then Launch|-show_launcher|launch|$off_args|$on_store"
    "-show_launcher, then Escape|-show_launcher|key:Escape|-|-"
    "the Finder's argument before it|-psn_0_12345 -show_launcher|launch|$off_args|$on_store"
)
for row in "${show_cases[@]}"; do
    IFS='|' read -r name arguments action args expected <<<"$row"
    e2e_case "$name" $off_store

    e2e_start_launcher "$E2E_BUNDLE" $arguments
    window=$(e2e_wait_window "$E2E_TITLE")
    e2e_act "$window" "$action"
    e2e_wait_exit
    e2e_expect_eq "[$name] exit status" 0 "$E2E_STATUS"
    e2e_expect_outcome "[$name]" "$args" "$expected"
done

# ---- -h, --help, --version ---------------------------------------------------
# Every file under the user's data folder, and the settings' bytes.
data_state() {
    [ -d "$XDG_DATA_HOME" ] && find "$XDG_DATA_HOME" | sort
    [ -f "$PREFS" ] && cat "$PREFS"
    return 0
}

help_lines=("-show_launcher" "-h, --help" "--version" "--" "launch option" "Shift" "Orvex/launcher/launcher.prefs")
# name | arguments | settings before (none: a new user) | what stdout must hold
info_cases=(
    "-h|-h|off|help"
    "--help|--help|off|help"
    "--help, new user|--help|none|help"
    "--help after -show_launcher|-show_launcher --help|off|help"
    "--help among launch options|-debug --help -novideo|off|help"
    "--version|--version|off|version"
    "--version, new user|--version|none|version"
)
for row in "${info_cases[@]}"; do
    IFS='|' read -r name arguments store expected <<<"$row"
    e2e_case "$name"
    if [ "$store" = off ]; then e2e_store_prefs $off_store; fi
    data_before=$(data_state)

    e2e_watch_windows
    status=0
    (cd "$E2E_TMP" && exec timeout 20 "$E2E_BUNDLE/Contents/MacOS/launcher" $arguments) \
        >"$E2E_TMP/case$E2E_CASE.out" 2>"$E2E_TMP/case$E2E_CASE.err" || status=$?
    e2e_expect_eq "[$name] exit status" 0 "$status"
    e2e_expect_eq "[$name] standard error (no log line: SDL was not started)" "" "$(cat "$E2E_TMP/case$E2E_CASE.err")"
    if [ "$expected" = help ]; then
        for line in "${help_lines[@]}"; do
            grep -qF -- "$line" "$E2E_TMP/case$E2E_CASE.out" || e2e_fail "[$name] the usage does not name [$line]"
        done
    else
        e2e_expect_eq "[$name] output" "Orvex Launcher $ORVEX_VERSION" "$(cat "$E2E_TMP/case$E2E_CASE.out")"
    fi
    e2e_expect_no_game
    e2e_expect_eq "[$name] windows mapped" 0 "$(e2e_windows_mapped)"
    e2e_expect_eq "[$name] files under the data folder and the settings" "$data_before" "$(data_state)"
done

# ---- arguments that are not the launcher's -----------------------------------
# name | arguments | settings | action (- when no window) | game arguments | log line (- for none)
other_cases=(
    "the Finder's argument, launcher off|-psn_0_12345|$off_store|-|$off_args|-"
    "two launch options, window on|--fullscreen -width|FPS:1 LaunchFlags:6 RunLauncher:1|launch|-no_launcher -60fps --fullscreen -width|Passing launch options on to the game: [--fullscreen] [-width]"
)
for row in "${other_cases[@]}"; do
    IFS='|' read -r name arguments stored action args line <<<"$row"
    e2e_case "$name" $stored

    e2e_watch_windows
    e2e_start_launcher "$E2E_BUNDLE" $arguments
    if [ "$action" != - ]; then
        window=$(e2e_wait_window "$E2E_TITLE")
        e2e_act "$window" "$action"
    fi
    e2e_wait_exit
    e2e_expect_eq "[$name] exit status" 0 "$E2E_STATUS"
    e2e_expect_game "$args"
    if [ "$line" = - ]; then
        for argument in $arguments; do
            e2e_expect_eq "[$name] lines naming $argument" 0 "$(grep -cF -- "$argument" "$E2E_LAUNCHER_LOG" || true)"
        done
    else
        e2e_expect_eq "[$name] log lines naming the launch options" 1 \
            "$(grep -cF -- "$line" "$E2E_LAUNCHER_LOG" || true)"
    fi
    if [ "$action" = - ]; then
        e2e_expect_eq "[$name] windows mapped" 0 "$(e2e_windows_mapped)"
        e2e_expect_prefs_kept "[$name]"
    else
        e2e_expect_prefs FPS:1 Resolution:0 LaunchFlags:6 RunLauncher:1
    fi
done
e2e_finish
