#!/usr/bin/env bash
# A bundle whose game executable is missing or cannot be run: Launch stores the
# settings, then an error box tells the user, the error is logged, and once the
# box is dismissed the launcher exits with status 1.
source "$(dirname "$0")/lib.sh"

# name | how the copied bundle is broken
cases=(
    "game missing|rm"
    "game not executable|chmod a-x"
)

e2e_start_xvfb 1920x1080
n=0
for row in "${cases[@]}"; do
    IFS='|' read -r name breakage <<<"$row"
    n=$((n + 1))
    e2e_log "case: $name"
    e2e_new_user "case$n"
    bundle=$E2E_TMP/case$n/Orvex.app
    mkdir -p "$(dirname "$bundle")"
    cp -a "$E2E_BUNDLE" "$bundle"
    $breakage "$bundle/Contents/MacOS/Orvex"

    e2e_start_launcher "$bundle"
    window=$(e2e_wait_window "$E2E_TITLE")
    e2e_act "$window" windowed launch
    box=$(e2e_wait_window "$E2E_ERROR_TITLE")
    e2e_key "$box" Escape
    e2e_wait_exit
    e2e_expect_eq "[$name] exit status" 1 "$E2E_STATUS"
    line="ERROR: Cannot start Orvex: [$(realpath "$bundle")/Contents/MacOS/../MacOS/Orvex] is missing or not executable"
    grep -qFx "$line" "$E2E_LAUNCHER_LOG" ||
        e2e_fail "[$name] no line [$line] in the launcher's output: [$(cat "$E2E_LAUNCHER_LOG")]"
    e2e_expect_prefs "LaunchFlags:7" "RunLauncher:1"
done
e2e_finish
