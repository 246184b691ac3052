#!/usr/bin/env bash
# An X protocol error never ends the launcher: it is logged ("X error ...")
# and the launcher goes on, so that Launch still stores the choices and
# starts the game. Two that players meet: display 1 switched off while the
# Display menu is open, then picked (SDL asks the server for a display that
# is gone), and the window manager ending while the Resolution menu is open,
# then Launch clicked twice (the toolkit asks about a frame window that is
# gone). A lost connection still ends the launcher, with status 1.
source "$(dirname "$0")/lib.sh"

X_ERROR="ERROR: X error ["

expect_x_error_logged() {  # WHAT
    grep -qF "$X_ERROR" "$E2E_LAUNCHER_LOG" ||
        e2e_fail "$1 no X error was logged (was one provoked?): $(tr '\n' '|' <"$E2E_LAUNCHER_LOG")"
    ! grep -qF "X Error of failed request" "$E2E_LAUNCHER_LOG" || e2e_fail "$1 Xlib's own handler ran"
}

e2e_log "case: display 1 switched off with the Display menu open, then picked"
e2e_start_xorg_two_displays
e2e_new_user display_gone
e2e_start_launcher
window=$(e2e_wait_window "$E2E_TITLE")
before=$(e2e_shown_windows)
e2e_click "$window" display
_e2e_wait_shown -gt "$before" "the Display menu did not open"
e2e_unplug_display1
xdotool key --delay 40 Down Return
_e2e_wait_shown -le "$before" "the Display menu did not close"
# The window follows the unplug as usual: display 0, with its log line.
e2e_wait_until 5 grep -qF "The chosen display [DUMMY1] was unplugged" "$E2E_LAUNCHER_LOG" ||
    e2e_die "[display gone] the launcher did not go on to follow the unplug"
e2e_act "$window" launch
e2e_wait_exit
e2e_expect_eq "[display gone] exit status" 0 "$E2E_STATUS"
expect_x_error_logged "[display gone]"
e2e_expect_game "-no_launcher"
e2e_expect_prefs LaunchFlags:6

e2e_log "case: the window manager ended with the Resolution menu open, then Launch twice"
e2e_start_xvfb 1024x768
e2e_start_window_manager
window_manager=${_e2e_pids[-1]}  # the one e2e_start_window_manager just started
e2e_new_user manager_gone
e2e_start_launcher
window=$(e2e_wait_window "$E2E_TITLE")
before=$(e2e_shown_windows)
e2e_click "$window" resolution
_e2e_wait_shown -gt "$before" "the Resolution menu did not open"
kill "$window_manager"
wait "$window_manager" 2>/dev/null || true
e2e_click "$window" launch
sleep 0.3
e2e_click "$window" launch
e2e_wait_exit
e2e_expect_eq "[manager gone] exit status" 0 "$E2E_STATUS"
expect_x_error_logged "[manager gone]"
e2e_expect_game "-no_launcher"
e2e_expect_prefs LaunchFlags:6

e2e_log "case: the X server ends under the open window"
e2e_new_user server_gone
e2e_start_launcher
e2e_wait_window "$E2E_TITLE" >/dev/null
e2e_stop_server
e2e_wait_exit 10
e2e_expect_eq "[server gone] exit status" 1 "$E2E_STATUS"
grep -qF "The connection to the display was lost" "$E2E_LAUNCHER_LOG" ||
    e2e_fail "[server gone] no line about the lost display: $(tr '\n' '|' <"$E2E_LAUNCHER_LOG")"
e2e_expect_no_game
e2e_finish
