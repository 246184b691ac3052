#!/usr/bin/env bash
# A FIFO swapped in over launcher.prefs while launchers start: a helper
# renames a FIFO and a good copy over the file in turn every 200 us, for a
# bounded time, while one launcher after the other starts (the window
# switched off, so each reads the file and starts the game at once; where it
# read the FIFO, it takes the file as damaged and shows the window, and
# Return launches, which saves over whatever lies there then). None may hang:
# each ends within its bound with status 0 and starts the game once, and the
# next one is never told that another launcher did not answer.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/lib-robustness.sh"
swapper=${ORVEX_PREFS_SWAPPER:?ORVEX_PREFS_SWAPPER must name the prefs_swapper helper}

starts=${ROBUST_FIFO_STARTS:-40}

launcher_ended() { ! e2e_launcher_alive; }
launcher_done_or_window() {
    ! e2e_launcher_alive || xdotool search --onlyvisible --name "^${E2E_TITLE}\$" >/dev/null 2>&1
}

e2e_start_xvfb 1024x768
robust_new_user swapped
e2e_store_prefs FPS:2 Resolution:0 LaunchFlags:7 RunLauncher:0
# Longer than every start together; ended once they are done.
"$swapper" "$PREFS" 600 >"$E2E_TMP/swapper.log" 2>&1 &
swapper_pid=$!
_e2e_pids+=("$swapper_pid")
windows=0
for ((i = 1; i <= starts; i++)); do
    rm -f "$ORVEX_STANDIN_LOG"
    e2e_start_launcher
    e2e_wait_until 20 launcher_done_or_window || e2e_die "[start $i] the launcher hung: $(cat "$E2E_LAUNCHER_LOG")"
    if e2e_launcher_alive; then
        windows=$((windows + 1))
        e2e_key "$(e2e_wait_window "$E2E_TITLE")" Return
    fi
    e2e_wait_until 20 launcher_ended || e2e_die "[start $i] the launcher hung: $(cat "$E2E_LAUNCHER_LOG")"
    e2e_wait_exit 1
    e2e_expect_eq "[start $i] exit status" 0 "$E2E_STATUS"
    robust_expect_no_output "[start $i]" "did not answer"
    e2e_expect_eq "[start $i] games started" 1 "$(robust_game_runs)"
done
kill "$swapper_pid"
wait "$swapper_pid" || e2e_fail "the swapper failed: $(cat "$E2E_TMP/swapper.log")"
e2e_log "$starts starts, $windows of them read the FIFO and showed the window; $(cat "$E2E_TMP/swapper.log")"
e2e_finish
