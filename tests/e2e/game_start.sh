#!/usr/bin/env bash
# Launch follows the game's first two seconds. Stand-ins for the game record
# how they were started, as the real stand-in does, then end at once with 0,
# end at once with a failure or a crash, or keep running. A failure brings the
# error box and then the window again (also where the window was switched
# off), every time; closing it then ends the launcher with 0 and stores
# nothing. A game that keeps running outlives the launcher, which ends with 0.
# SIGTERM or SIGINT to the launcher's process group during the watch ends the
# launcher at once with 0; the game runs on.
# Whatever descriptors and signal dispositions the launcher was started with,
# the game gets only its input, output and error and every signal at its
# default, none blocked, and every descriptor the launcher made itself is
# closed on exec; a launcher started with SIGCHLD ignored still sees a game
# that fails.
source "$(dirname "$0")/lib.sh"

ARGS="-no_launcher -windowed -30fps"  # what the stored settings below call for

standin_pid() {  # -> the last started game's process id
    e2e_wait_until 10 test -s "$ORVEX_STANDIN_LOG.pid" || true
    cat "$ORVEX_STANDIN_LOG.pid" 2>/dev/null || true
}

# Fails unless the game recorded RUNS starts, each with the expected words,
# from the bundle's MacOS folder.
expect_runs() {  # WHAT RUNS
    local cwd i
    cwd=$(realpath "$STANDIN_BUNDLE/Contents/MacOS")
    e2e_expect_eq "$1 lines the game recorded" $(($2 * 2)) "$(wc -l <"$ORVEX_STANDIN_LOG" 2>/dev/null || echo 0)"
    for ((i = 1; i <= $2; i++)); do
        e2e_expect_eq "$1 game arguments, run $i" "$ARGS" "$(sed -n "$((2 * i - 1))p" "$ORVEX_STANDIN_LOG")"
        e2e_expect_eq "$1 game working directory, run $i" "$cwd" "$(sed -n "$((2 * i))p" "$ORVEX_STANDIN_LOG")"
    done
}

window_viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# The error box after a failed start, with the window off the screen (it
# went when the game started); dismissed, the window comes back.
dismiss_failure_box() {  # WHAT [OLD_WINDOW]
    local box
    box=$(e2e_wait_window "$E2E_ERROR_TITLE")
    if [ -n "${2:-}" ] && window_viewable "$2"; then e2e_fail "$1 the window is on the screen beside the error box"; fi
    grep -qF "ERROR: Orvex ended right after its start, " "$E2E_LAUNCHER_LOG" ||
        e2e_fail "$1 no line about the failed start in the launcher's output: $(cat "$E2E_LAUNCHER_LOG")"
    e2e_key "$box" Escape
}

e2e_start_xvfb 1920x1080

# The launcher's main thread's wake-ups while the game runs a second, as
# the game reads them from its parent: the watch sleeps until the game's end
# (a look every 50 ms would be 20). The count starts a moment after the
# start, once the launcher is past recording the game: on a loaded machine
# that write's own waits would otherwise be counted as wake-ups.
watch_wakeups='w() { awk "/^voluntary_ctxt_switches/ {print \$2}" /proc/$PPID/task/$PPID/status; }; sleep 0.3; a=$(w); sleep 1; echo $(($(w) - a)) >"$ORVEX_STANDIN_LOG.wakeups"; exit 3'
most_wakeups=3

# name | what the game does after recording | RunLauncher | how it ends
cases=(
    "ends with 0 (window)|exit 0|1|well"
    "ends with 0 (direct)|exit 0|0|well"
    "ends with status 3 (window)|exit 3|1|failure"
    "ends with status 3 (direct)|exit 3|0|failure"
    "crashes (window)|kill -SEGV \$\$|1|failure"
    "crashes (direct)|kill -SEGV \$\$|0|failure"
    "keeps running (window)|exec sleep 60|1|runs"
    "keeps running (direct)|exec sleep 60|0|runs"
    "ends with status 3 (window), SIGTERM to the box|exit 3|1|signal-to-box"
    "ends with status 3 (direct), SIGTERM to the box|exit 3|0|signal-to-box"
    "ends with status 3 after a second (direct): seen at its end|$watch_wakeups|0|seen-at-end"
)
for row in "${cases[@]}"; do
    IFS='|' read -r name body run_launcher ending <<<"$row"
    e2e_case "$name" FPS:2 Resolution:0 LaunchFlags:7 "RunLauncher:$run_launcher"
    e2e_stage_standin "case$E2E_CASE" "$body"
    e2e_start_launcher "$STANDIN_BUNDLE"
    window=
    if [ "$run_launcher" = 1 ]; then
        window=$(e2e_wait_window "$E2E_TITLE")
        e2e_act "$window" launch
    fi
    case $ending in
        well)
            e2e_wait_exit
            e2e_expect_eq "[$name] exit status" 0 "$E2E_STATUS"
            expect_runs "[$name]" 1
            ;;
        runs)
            game=$(standin_pid)
            [ -n "$game" ] && _e2e_pids+=("$game")
            e2e_wait_exit
            e2e_expect_eq "[$name] exit status" 0 "$E2E_STATUS"
            kill -0 "$game" 2>/dev/null || e2e_fail "[$name] the game did not outlive the launcher"
            expect_runs "[$name]" 1
            ;;
        signal-to-box)
            e2e_wait_window "$E2E_ERROR_TITLE" >/dev/null
            kill -s TERM "$E2E_LAUNCHER_PID"
            e2e_wait_exit 5  # a box that ignores the signal stays up for good
            e2e_expect_eq "[$name] exit status" 0 "$E2E_STATUS"
            expect_runs "[$name]" 1
            ;;
        seen-at-end)
            dismiss_failure_box "[$name]" "$window"
            window=$(e2e_wait_window "$E2E_TITLE")
            "$E2E_X_HELPER" close "$window"
            e2e_wait_exit
            e2e_expect_eq "[$name] exit status" 0 "$E2E_STATUS"
            expect_runs "[$name]" 1
            wakeups=$(cat "$ORVEX_STANDIN_LOG.wakeups" 2>/dev/null || echo none)
            e2e_log "[$name] the launcher woke $wakeups times while the game ran a second"
            [ "$wakeups" != none ] && [ "$wakeups" -le "$most_wakeups" ] ||
                e2e_fail "[$name] the launcher woke $wakeups times while the game ran a second"
            ;;
        failure)
            dismiss_failure_box "[$name] first failure:" "$window"
            window=$(e2e_wait_window "$E2E_TITLE")
            e2e_act "$window" launch
            dismiss_failure_box "[$name] second failure:" "$window"
            window=$(e2e_wait_window "$E2E_TITLE")
            cp "$PREFS" "$E2E_TMP/prefs-case$E2E_CASE"  # as the last Launch stored them
            "$E2E_X_HELPER" close "$window"
            e2e_wait_exit
            e2e_expect_eq "[$name] exit status" 0 "$E2E_STATUS"
            expect_runs "[$name]" 2
            cmp -s "$E2E_TMP/prefs-case$E2E_CASE" "$PREFS" || e2e_fail "[$name] closing stored something: $(cat "$PREFS")"
            ;;
    esac
done

# The game fails 1.5 s after its start, within the watch: a launcher that
# ended at once never sees it. The launcher has a process group of its own,
# which the signal goes to, as from a terminal.
# name | signal | RunLauncher
signal_cases=(
    "SIGTERM (window)|TERM|1"
    "SIGTERM (direct)|TERM|0"
    "SIGINT (window)|INT|1"
    "SIGINT (direct)|INT|0"
)
for row in "${signal_cases[@]}"; do
    IFS='|' read -r name signal run_launcher <<<"$row"
    e2e_case "$name" FPS:2 Resolution:0 LaunchFlags:7 "RunLauncher:$run_launcher"
    e2e_stage_standin "case$E2E_CASE" "sleep 1.5; echo ran-on >\"\$ORVEX_STANDIN_LOG.end\"; exit 3"
    E2E_LAUNCHER_LOG=$E2E_TMP/launcher-$E2E_CASE.log
    (cd "$E2E_TMP" && exec setsid "$STANDIN_BUNDLE/Contents/MacOS/launcher") >"$E2E_LAUNCHER_LOG" 2>&1 &
    E2E_LAUNCHER_PID=$!
    _e2e_pids+=("$E2E_LAUNCHER_PID")
    if [ "$run_launcher" = 1 ]; then
        window=$(e2e_wait_window "$E2E_TITLE")
        e2e_act "$window" launch
    fi
    game=$(standin_pid)
    [ -n "$game" ] || e2e_die "[$name] the game did not start"
    _e2e_pids+=("$game")
    kill -s "$signal" -- "-$E2E_LAUNCHER_PID"
    e2e_wait_exit
    e2e_expect_eq "[$name] exit status" 0 "$E2E_STATUS"
    e2e_wait_until 5 test -s "$ORVEX_STANDIN_LOG.end" || e2e_fail "[$name] the game did not run on"
    ! grep -qF "Orvex ended right after its start" "$E2E_LAUNCHER_LOG" ||
        e2e_fail "[$name] the launcher followed the game after the signal: $(cat "$E2E_LAUNCHER_LOG")"
    expect_runs "[$name]" 1
done

# Started with SIGCHLD ignored, as a process manager may leave it, the
# launcher still learns how the game ended: the system does not reap it first.
name="ends with status 3 (direct), the launcher started with SIGCHLD ignored"
e2e_case "$name" FPS:2 Resolution:0 LaunchFlags:7 RunLauncher:0
e2e_stage_standin "case$E2E_CASE" "exit 3"
E2E_LAUNCHER_LOG=$E2E_TMP/launcher-$E2E_CASE.log
(trap '' CHLD && cd "$E2E_TMP" && exec "$STANDIN_BUNDLE/Contents/MacOS/launcher") >"$E2E_LAUNCHER_LOG" 2>&1 &
E2E_LAUNCHER_PID=$!
_e2e_pids+=("$E2E_LAUNCHER_PID")
dismiss_failure_box "[$name]"
grep -qF "ERROR: Orvex ended right after its start, with status 3" "$E2E_LAUNCHER_LOG" ||
    e2e_fail "[$name] the game's end was not seen: $(cat "$E2E_LAUNCHER_LOG")"
window=$(e2e_wait_window "$E2E_TITLE")
"$E2E_X_HELPER" close "$window"
e2e_wait_exit
e2e_expect_eq "[$name] exit status" 0 "$E2E_STATUS"
expect_runs "[$name]" 1

# The launcher's descriptors beyond those it was started with (the standard
# three, INHERITED, and what this shell hands on, as the test runner's log)
# that a program it starts would get.
kept_on_exec() {  # PID INHERITED...
    local pid=$1 fd flags
    shift
    for fd in $(ls "/proc/$pid/fd"); do
        case " 0 1 2 $* " in *" $fd "*) continue ;; esac
        [ "$(readlink "/proc/$$/fd/$fd" 2>/dev/null)" = "$(readlink "/proc/$pid/fd/$fd")" ] && continue
        flags=$(awk '/^flags:/ {print $2}' "/proc/$pid/fdinfo/$fd" 2>/dev/null) || continue
        [ -n "$flags" ] && (((8#$flags & 8#2000000) == 0)) && printf '%s ' "$fd=$(readlink "/proc/$pid/fd/$fd")"
    done
    return 0
}

# The real stand-in records what it inherited; the launcher is started
# holding extra descriptors (a pipe, a socket pair, a file) with signals
# ignored and blocked, as a desktop or a shell may leave them.
LEFT_IGNORED=HUP,INT,QUIT,PIPE,CHLD
LEFT_BLOCKED=USR1,USR2,ALRM
# name | RunLauncher
inherit_cases=(
    "what the game inherits (window)|1"
    "what the game inherits (direct)|0"
)
for row in "${inherit_cases[@]}"; do
    IFS='|' read -r name run_launcher <<<"$row"
    e2e_case "$name" FPS:2 Resolution:0 LaunchFlags:7 "RunLauncher:$run_launcher"
    e2e_start_launcher_via "$E2E_PROC_HELPER" exec -d -i "$LEFT_IGNORED" -b "$LEFT_BLOCKED" --
    if [ "$run_launcher" = 1 ]; then
        window=$(e2e_wait_window "$E2E_TITLE")
        e2e_expect_eq "[$name] the launcher's descriptors kept on exec" "" "$(kept_on_exec "$E2E_LAUNCHER_PID" 7 9 10 11 251)"
        e2e_act "$window" launch
    fi
    e2e_wait_exit
    e2e_expect_eq "[$name] exit status" 0 "$E2E_STATUS"
    e2e_expect_game "$ARGS"
    inherited=$ORVEX_STANDIN_LOG.process
    e2e_expect_eq "[$name] the game's descriptors" "descriptors: 0 1 2" "$(sed -n 1p "$inherited" 2>/dev/null)"
    e2e_expect_eq "[$name] signals the game found ignored" "ignored signals: " "$(sed -n 2p "$inherited" 2>/dev/null)"
    e2e_expect_eq "[$name] signals the game found blocked" "blocked signals: " "$(sed -n 3p "$inherited" 2>/dev/null)"
done
e2e_finish
