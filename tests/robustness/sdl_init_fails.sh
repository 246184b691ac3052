#!/usr/bin/env bash
# SDL's start-up fails (no such video driver): the launcher logs why, still
# shows its window with "Auto" as the only Resolution, and Launch starts the
# game without a size; a stored size index falls back to "Auto".
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/lib-robustness.sh"

e2e_start_xvfb 1024x768
robust_new_user sdl_fails
e2e_store_prefs FPS:2 Resolution:1 LaunchFlags:6 RunLauncher:1

robust_start_launcher_with env SDL_VIDEODRIVER=nosuchdriver
window=$(e2e_wait_window "$E2E_TITLE")
e2e_key "$window" Return
e2e_wait_exit
e2e_expect_eq "exit status" 0 "$E2E_STATUS"
robust_expect_output "SDL's failure" "ERROR: SDL failed to Init due to: "
e2e_expect_game "-no_launcher -30fps"
e2e_expect_prefs FPS:2 Resolution:0 LaunchFlags:6 RunLauncher:1
e2e_finish
