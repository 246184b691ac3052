#!/usr/bin/env bash
# SIGTERM at a range of moments during the direct launch (RunLauncher 0).
# Before the launcher takes the signal, or after it has given it back at the
# end, the default action ends the process (status 143); in between it is a
# quit request (status 0): taken before the game starts, no game starts
# (as on the window's path), and the launcher says so; taken later, the game
# runs on. Never a crash, the settings file never changes, and the game runs
# at most once per start, exactly once when the launcher started it.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/lib-robustness.sh"

# Seconds after the start; the direct launch takes about 0.3 s here.
delays=(0 0.002 0.005 0.01 0.02 0.03 0.04 0.05 0.07 0.09 0.11 0.13 0.15 0.18 0.21 0.24 0.27 0.3 0.35 0.4)

e2e_start_xvfb 1024x768
declare -A statuses=()
n=0
for delay in "${delays[@]}"; do
    n=$((n + 1))
    robust_new_user "run$n"
    e2e_store_prefs FPS:2 Resolution:0 LaunchFlags:7 RunLauncher:0
    robust_snapshot "$PREFS" "$E2E_TMP/run$n.before"

    e2e_start_launcher
    sleep "$delay"
    kill -TERM "$E2E_LAUNCHER_PID" 2>/dev/null || true  # it may have finished already
    e2e_wait_exit 30
    statuses[$E2E_STATUS]=$((${statuses[$E2E_STATUS]:-0} + 1))

    runs=0
    case $E2E_STATUS in
        0)
            if grep -qF "Quit requested before the game was started: no game is started" "$E2E_LAUNCHER_LOG"; then
                e2e_expect_no_game
            else
                e2e_expect_game "-no_launcher -windowed -30fps"  # waits for it, exactly one run
            fi
            runs=$(robust_game_runs)
            ;;
        143)
            e2e_wait_games_ended  # a game started before the end records itself
            runs=$(robust_game_runs)
            [ "$runs" -le 1 ] || e2e_fail "[run $n, ${delay}s] the game ran $runs times"
            ;;
        *) e2e_fail "[run $n, ${delay}s] exit status $E2E_STATUS: $(cat "$E2E_LAUNCHER_LOG")" ;;
    esac
    robust_expect_same "[run $n, ${delay}s]" "$PREFS" "$E2E_TMP/run$n.before"
    e2e_log "run $n: SIGTERM after ${delay}s: exit status $E2E_STATUS, game runs $runs"
done
summary=""
for status in "${!statuses[@]}"; do summary+=" status $status: ${statuses[$status]} runs;"; done
e2e_log "$n runs:$summary"
e2e_finish
