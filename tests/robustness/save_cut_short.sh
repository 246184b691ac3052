#!/usr/bin/env bash
# A save cut short: the staged launcher is killed (SIGKILL, as a crash or a
# power cut) at each instant of saving its settings, through the preloaded
# kill_on_write library: as the new file is opened for writing, as it is
# flushed, as it is renamed into place. Each time the old file must be whole,
# byte for byte; the next start shows its values and its Launch saves again,
# clearing what the cut save left.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/lib-robustness.sh"
preload=${ORVEX_KILL_ON_WRITE:?ORVEX_KILL_ON_WRITE must name the kill_on_write library}

# The stored entries of the old form, without the sizes Launch adds, so that
# every save changes the file.
old_entries=(FPS:3 Resolution:0 LaunchFlags:1 RunLauncher:1)
saved_entries=(FPS:3 Resolution:0 ResolutionWidth:0 ResolutionHeight:0 LaunchFlags:1 RunLauncher:1)
game_args="-no_launcher -windowed -no_vsync -no_post -20fps"

left_saves() { find "$(dirname "$PREFS")" -mindepth 1 -name '.launcher.prefs-*'; }

e2e_start_xvfb 1024x768
for instant in open fsync rename; do
    e2e_log "case: killed at $instant"
    e2e_new_user "$instant"
    e2e_store_prefs "${old_entries[@]}"
    e2e_keep_prefs

    ORVEX_KILL_PATH='*/.launcher.prefs-*/launcher.prefs' ORVEX_KILL_AT=$instant LD_PRELOAD=$preload e2e_start_launcher
    e2e_key "$(e2e_wait_window "$E2E_TITLE")" Return
    e2e_wait_exit 30
    e2e_expect_eq "[$instant] status: killed by SIGKILL" 137 "$E2E_STATUS"
    grep -q "kill_on_write: killed" "$E2E_LAUNCHER_LOG" || e2e_fail "[$instant] the library never killed"
    e2e_expect_prefs_kept "[$instant]"
    e2e_expect_no_game
    e2e_expect_eq "[$instant] save folders the cut left" 1 "$(left_saves | wc -l)"

    e2e_start_launcher
    e2e_key "$(e2e_wait_window "$E2E_TITLE")" Return
    e2e_wait_exit 30
    e2e_expect_eq "[$instant] the next start's status" 0 "$E2E_STATUS"
    e2e_expect_game "$game_args"
    e2e_expect_prefs "${saved_entries[@]}"
    e2e_expect_eq "[$instant] save folders left after the next save" "" "$(left_saves)"
done
e2e_finish
