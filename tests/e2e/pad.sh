#!/usr/bin/env bash
# The window driven with a game controller alone, on a bare X server (no
# window manager, so the window never holds the keyboard focus): a virtual
# controller, attached inside the staged launcher by a test-only library,
# moves the focus, toggles options, picks choice items with the D-pad and the
# left stick, and launches with Start or closes with B. A game that fails at
# once brings the failed-start box, with the window hidden or never shown:
# the controller closes it too, and the game never sees the test's library;
# closing the box of a refused start ends the launcher with 1.
source "$(dirname "$0")/lib.sh"

preload=${ORVEX_E2E_PAD_PRELOAD:?ORVEX_E2E_PAD_PRELOAD must name the controller library}
stored="FPS:0 Resolution:0 LaunchFlags:6 RunLauncher:1"

# name | controller words | game arguments (- for none) | stored afterwards (- for unchanged)
cases=(
    "D-pad and A change options, Start launches|a dpdown a dpdown dpdown dpright dpdown dpright dpright start|-no_launcher -windowed -no_vsync -30fps -width 1920 -height 1080|FPS:2 Resolution:1 LaunchFlags:5 RunLauncher:1"
    "the left stick moves and picks, Start launches|lefty+ lefty+ lefty+ leftx+ leftx+ lefty- lefty- a start|-no_launcher -no_vsync -width 1920 -height 1080|FPS:0 Resolution:1 LaunchFlags:4 RunLauncher:1"
    "B closes after a change: nothing kept|a dpdown a b|-|-"
)

e2e_start_xvfb 1920x1080
for row in "${cases[@]}"; do
    IFS='|' read -r name script args expected <<<"$row"
    e2e_case "$name" $stored

    ORVEX_E2E_PAD=$script LD_PRELOAD=$preload e2e_start_launcher
    e2e_wait_window "$E2E_TITLE" >/dev/null
    e2e_wait_exit 30
    e2e_expect_eq "[$name] exit status" 0 "$E2E_STATUS"
    e2e_expect_outcome "[$name]" "$args" "$expected"
    grep -q "pad_preload" "$E2E_LAUNCHER_LOG" && e2e_fail "[$name] $(grep pad_preload "$E2E_LAUNCHER_LOG")"
done

# The game ends at once with status 3; the box's button is what A or B
# presses, then the window is back and B closes it. "go" holds the next
# press until what it is for is on the screen.
go=$E2E_TMP/pad-go
pad_go() { touch "$go"; }
# name | RunLauncher | controller words | stored afterwards (- for unchanged)
failure_cases=(
    "Start launches, A closes the failed-start box, B the window|1|go start go a go b|FPS:0 Resolution:0 LaunchFlags:6 RunLauncher:1"
    "direct launch: B closes the failed-start box, B the window|0|go b go b|-"
)
for row in "${failure_cases[@]}"; do
    IFS='|' read -r name run_launcher script expected <<<"$row"
    e2e_case "$name" FPS:0 Resolution:0 LaunchFlags:6 "RunLauncher:$run_launcher"
    e2e_stage_standin "case$E2E_CASE" "exit 3"
    rm -f "$go"

    ORVEX_E2E_PAD=$script ORVEX_E2E_PAD_GO=$go LD_PRELOAD=$preload e2e_start_launcher "$STANDIN_BUNDLE"
    if [ "$run_launcher" = 1 ]; then
        e2e_wait_window "$E2E_TITLE" >/dev/null
        pad_go
    fi
    e2e_wait_window "$E2E_ERROR_TITLE" >/dev/null
    pad_go
    e2e_wait_window "$E2E_TITLE" >/dev/null  # back after the box
    pad_go
    e2e_wait_exit 30
    e2e_expect_eq "[$name] exit status" 0 "$E2E_STATUS"
    grep -qF "ERROR: Orvex ended right after its start, with status 3" "$E2E_LAUNCHER_LOG" ||
        e2e_fail "[$name] no failed start in the launcher's output: $(cat "$E2E_LAUNCHER_LOG")"
    e2e_expect_game "-no_launcher" "$STANDIN_BUNDLE"
    e2e_expect_clean_game_environment "[$name]"
    if [ "$expected" = - ]; then e2e_expect_prefs_kept "[$name]"; else e2e_expect_prefs $expected; fi
    grep -q "pad_preload" "$E2E_LAUNCHER_LOG" && e2e_fail "[$name] $(grep pad_preload "$E2E_LAUNCHER_LOG")"
done

# A refused start stays a failure however its box is closed.
name="direct launch, game missing: A closes the refusal box, status 1"
e2e_case "$name" FPS:0 Resolution:0 LaunchFlags:6 RunLauncher:0
e2e_stage_standin "case$E2E_CASE" "exit 0"
rm -f "$go" "$STANDIN_BUNDLE/Contents/MacOS/Orvex"
ORVEX_E2E_PAD="go a" ORVEX_E2E_PAD_GO=$go LD_PRELOAD=$preload e2e_start_launcher "$STANDIN_BUNDLE"
e2e_wait_window "$E2E_ERROR_TITLE" >/dev/null
pad_go
e2e_wait_exit 30
e2e_expect_eq "[$name] exit status" 1 "$E2E_STATUS"
grep -qF "ERROR: Cannot start Orvex: [" "$E2E_LAUNCHER_LOG" ||
    e2e_fail "[$name] no refused start in the launcher's output: $(cat "$E2E_LAUNCHER_LOG")"
e2e_expect_no_game
e2e_expect_prefs_kept "[$name]"
e2e_finish
