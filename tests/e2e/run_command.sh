#!/usr/bin/env bash
# The run command as a new user meets it, on a fresh build folder of its own:
# - no display, and stored settings that switch the window off: the window is
#   shown on a private X server all the same, its screenshot taken, the game
#   never started, nothing in the user's home read or written, no process
#   left behind, and the build's output kept in a log instead of the screen;
# - a build that fails names its log;
# - with a display the user's settings hold: the window off starts the game.
source "$(dirname "$0")/lib.sh"

run_sh=$E2E_DIR/../../scripts/run.sh
build=$E2E_TMP/build
mark=$E2E_TMP  # in the environment of run.sh and of all it starts, nowhere else

# Runs scripts/run.sh with the build folder and the mark; output in OUT.
run_command() {  # OUT BUILD_DIR ARGS...
    local out=$1 dir=$2
    shift 2
    RUN_STATUS=0
    env ORVEX_BUILD_DIR="$dir" ORVEX_JOBS="${ORVEX_JOBS:-4}" ORVEX_E2E_RUN_MARK="$mark" \
        timeout 900 bash "$run_sh" "$@" >"$out" 2>&1 </dev/null || RUN_STATUS=$?
}

# Processes that carry the mark, that is, started by run.sh and still there.
marked_processes() {
    local proc
    for proc in /proc/[0-9]*; do
        tr "\\0" "\\n" 2>/dev/null <"$proc/environ" | grep -qxF "ORVEX_E2E_RUN_MARK=$mark" &&
            printf '%s ' "${proc#/proc/}: $(tr "\\0" " " 2>/dev/null <"$proc/cmdline")"
    done
    return 0
}

home_listing() { (cd "$HOME" && find . -printf '%p %s %T@\n' | sort); }

e2e_log "case: no display, the window switched off in the stored settings"
e2e_new_user no-display
e2e_store_prefs FPS:0 Resolution:0 LaunchFlags:0 RunLauncher:0
mkdir -p "$HOME/.config" "$HOME/.cache"
cp "$PREFS" "$E2E_TMP/prefs.before"
home_listing >"$E2E_TMP/home.before"
out=$E2E_TMP/no-display.out
run_command "$out" "$build"
e2e_expect_eq "exit status" 0 "$RUN_STATUS"
shot=$build/launcher-screenshot.png
grep -qF "Screenshot of the launcher window (602x331): $shot" "$out" || e2e_fail "no screenshot line: $(cat "$out")"
if [ -f "$shot" ]; then
    e2e_expect_eq "screenshot size" 602x331 "$(e2e_image_size "$shot")"
    [ "$(e2e_image_brightest "$shot")" -ge 80 ] || e2e_fail "the screenshot shows no light labels"
else
    e2e_fail "no screenshot at $shot"
fi
lines=$(wc -l <"$out")
[ "$lines" -le 6 ] || e2e_fail "the run command printed $lines lines: $(cat "$out")"
! grep -qE '^-- |Built target|Building CXX' "$out" || e2e_fail "build output on the screen: $(cat "$out")"
grep -qF "Built target launcher" "$build/run-build.log" || e2e_fail "no build output in $build/run-build.log"
e2e_expect_no_game
cmp -s "$PREFS" "$E2E_TMP/prefs.before" || e2e_fail "the stored settings changed"
home_listing >"$E2E_TMP/home.after"
cmp -s "$E2E_TMP/home.before" "$E2E_TMP/home.after" ||
    e2e_fail "the home changed: $(diff "$E2E_TMP/home.before" "$E2E_TMP/home.after" | tr '\n' '|')"
e2e_expect_eq "processes left behind" "" "$(marked_processes)"

e2e_log "case: the build fails"
broken=$E2E_TMP/broken-build
mkdir -p "$broken"
printf 'CMAKE_HOME_DIRECTORY:INTERNAL=/nowhere/else\n' >"$broken/CMakeCache.txt"
out=$E2E_TMP/broken.out
run_command "$out" "$broken"
[ "$RUN_STATUS" -ne 0 ] || e2e_fail "exit status 0 after a failed build"
grep -qF "The build failed; its output is in $broken/run-build.log" "$out" || e2e_fail "the log is not named: $(cat "$out")"
grep -qF "/nowhere/else" "$broken/run-build.log" || e2e_fail "cmake's complaint is not in the log"
[ ! -e "$broken/launcher-screenshot.png" ] || e2e_fail "a screenshot after a failed build"

e2e_log "case: a display, the window switched off in the stored settings"
e2e_new_user with-display
e2e_store_prefs FPS:1 Resolution:1 LaunchFlags:1 RunLauncher:0
e2e_start_xvfb 1920x1080
out=$E2E_TMP/with-display.out
run_command "$out" "$build"
e2e_expect_eq "exit status" 0 "$RUN_STATUS"
e2e_expect_game "-no_launcher -windowed -no_vsync -no_post -60fps -width 1920 -height 1080" "$build/Orvex.app"

e2e_finish
