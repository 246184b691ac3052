#!/usr/bin/env bash
# No X display (DISPLAY unset, or naming a server that is not there): a clear
# message on stderr, first and alone (none of SDL's or its drivers' lines),
# and a failing exit status that is not a crash; no game, no window, the
# settings untouched.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/lib-robustness.sh"

ulimit -c unlimited 2>/dev/null || true  # a crash would leave a core where the pattern allows
core_pattern=$(cat /proc/sys/kernel/core_pattern 2>/dev/null || echo core)

cores() {  # the core files in the folders a crash would write to
    find "$E2E_TMP" "$E2E_BUNDLE/Contents/MacOS" -maxdepth 1 -name 'core*' 2>/dev/null | wc -l
}

# name | DISPLAY ("-" leaves it unset) | what the user is told
cases=(
    "DISPLAY unset|-|cannot open a display: DISPLAY is not set"
    "DISPLAY names no server|:99999|cannot open the display [:99999]: no X server answers at that name"
)
n=0
for row in "${cases[@]}"; do
    IFS='|' read -r name display message <<<"$row"
    n=$((n + 1))
    e2e_log "case: $name"
    robust_new_user "case$n"
    e2e_store_prefs FPS:2 Resolution:1 LaunchFlags:1 RunLauncher:1
    robust_snapshot "$PREFS" "$E2E_TMP/case$n.before"
    cores_before=$(cores)

    if [ "$display" = - ]; then
        robust_start_launcher_with env -u DISPLAY
    else
        robust_start_launcher_with env DISPLAY="$display"
    fi
    e2e_wait_exit 30
    robust_expect_no_crash "[$name]" "$E2E_STATUS"
    [ "$E2E_STATUS" -ne 0 ] || e2e_fail "[$name] exit status 0 without a display"
    e2e_expect_eq "[$name] the whole output" "Orvex Launcher: $message" "$(cat "$E2E_LAUNCHER_LOG")"
    robust_expect_no_output "[$name]" "Can't open display"  # the toolkit's own fatal exit
    e2e_expect_eq "[$name] new core files (pattern: $core_pattern)" "$cores_before" "$(cores)"
    e2e_expect_no_game
    robust_expect_same "[$name]" "$PREFS" "$E2E_TMP/case$n.before"
    e2e_log "  exit status $E2E_STATUS: $(grep -F "$message" "$E2E_LAUNCHER_LOG")"
done
e2e_finish
