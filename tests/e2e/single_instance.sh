#!/usr/bin/env bash
# A second launcher while one is open: it opens no window of its own, starts
# no game, ends with status 0 and brings the open window forward (raised on a
# bare server; shown again and made active under a window manager). A
# launcher that crashed, or a game still running after Launch, does not stop
# the next launcher from opening its window. A first launcher that does not
# answer (stopped, or watching the game's first seconds) is never said to
# have come forward: a later one waits out the watch, then says so and ends
# with status 1, and a quit signal ends it at once; none opens a window or starts a
# game beside the first. Whatever ends a launcher, its socket goes with it.
source "$(dirname "$0")/lib.sh"

covers=()
cleanup_extra() { for pid in "${covers[@]}"; do kill "$pid" 2>/dev/null || true; done; }

# Another client's window over the launcher's, as a user's other program.
cover_screen() {
    xmessage -name cover -geometry 1900x1000+0+0 "another program" >/dev/null 2>&1 &
    covers+=($!)
    _e2e_pids+=($!)
    e2e_wait_until 10 cover_shown || e2e_die "the covering window did not show"
}
cover_shown() { xdotool search --onlyvisible --classname '^cover$' >/dev/null 2>&1; }

# The top-most viewable top-level window (xwininfo lists the top first).
top_window() {
    local id
    for id in $(xwininfo -root -children | awk '/^ +0x/ {print $1}'); do
        if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
            printf '%d\n' "$id"
            return 0
        fi
    done
}

first_launcher() {  # starts the launcher whose window stays open; sets FIRST_* and FIRST_WINDOW
    e2e_start_launcher "${1:-}"
    FIRST_PID=$E2E_LAUNCHER_PID FIRST_LOG=$E2E_LAUNCHER_LOG
    FIRST_WINDOW=$(e2e_wait_window "$E2E_TITLE")
}

# Runs a second launcher to its end; sets SECOND_STATUS and SECOND_LOG.
second_launcher() {  # WHAT
    e2e_start_launcher
    e2e_wait_exit 10
    SECOND_STATUS=$E2E_STATUS SECOND_LOG=$E2E_LAUNCHER_LOG
    e2e_expect_eq "[$1] second launcher's exit status" 0 "$SECOND_STATUS"
    grep -qF "Another Orvex Launcher is open; it has been brought forward" "$SECOND_LOG" ||
        e2e_fail "[$1] the second launcher did not reach the first: $(tr '\n' '|' <"$SECOND_LOG")"
    E2E_LAUNCHER_PID=$FIRST_PID E2E_LAUNCHER_LOG=$FIRST_LOG
    e2e_launcher_alive || e2e_fail "[$1] the first launcher ended"
}

visible_launcher_windows() { xdotool search --onlyvisible --name "^${E2E_TITLE}\$" 2>/dev/null | wc -l; }

UNANSWERED="Another Orvex Launcher is open but did not answer; this one ends"
UNREACHABLE="Another Orvex Launcher is open but cannot be reached; this one ends"
KNOCKING="Another Orvex Launcher is open; asking it to come forward"

# Runs a later launcher that must give up on the first: it ends within
# SECONDS with status 1 and LINE in its output, having claimed nothing.
refused_launcher() {  # WHAT SECONDS LINE
    e2e_start_launcher
    e2e_wait_exit "$2"
    e2e_expect_eq "[$1] exit status" 1 "$E2E_STATUS"
    grep -qF "$3" "$E2E_LAUNCHER_LOG" || e2e_fail "[$1] expected \"$3\": $(tr '\n' '|' <"$E2E_LAUNCHER_LOG")"
    ! grep -qF "brought forward" "$E2E_LAUNCHER_LOG" || e2e_fail "[$1] claimed the first came forward"
}

socket_file() { echo "$(dirname "$PREFS")/launcher.socket"; }
lock_free() { flock -n "$(dirname "$PREFS")/launcher.lock" true; }

game_runs() { wc -l <"$ORVEX_STANDIN_LOG" 2>/dev/null | awk '{print $1 / 2}'; }

# ---- a bare X server: raised over another window, nothing else shown ----
e2e_start_xvfb 1920x1080
e2e_new_user bare
first_launcher
cover_screen
[ "$(top_window)" != "$FIRST_WINDOW" ] || e2e_die "[bare] the other window is not over the launcher's"
e2e_watch_windows
second_launcher bare
e2e_expect_eq "[bare] windows mapped by the second launcher" 0 "$(e2e_windows_mapped)"
e2e_expect_eq "[bare] launcher windows on the screen" 1 "$(visible_launcher_windows)"
e2e_expect_eq "[bare] the open window is on top" "$FIRST_WINDOW" "$(top_window)"
cleanup_extra
e2e_act "$FIRST_WINDOW" windowed launch
e2e_wait_exit
e2e_expect_eq "[bare] first launcher's exit status" 0 "$E2E_STATUS"
e2e_expect_game "-no_launcher -windowed"
e2e_expect_prefs "LaunchFlags:7"

# ---- the window switched off in the store: still no game from the second ----
e2e_new_user direct
first_launcher
e2e_store_prefs RunLauncher:0  # as if changed since the first one read it
second_launcher direct
e2e_expect_no_game
e2e_key "$FIRST_WINDOW" Escape
e2e_wait_exit
e2e_expect_eq "[direct] first launcher's exit status" 0 "$E2E_STATUS"
e2e_expect_no_game

# ---- a crashed launcher leaves its socket file; the next one opens ----
e2e_new_user crash
first_launcher
kill -KILL "$FIRST_PID"
wait "$FIRST_PID" 2>/dev/null || true
[ -S "$(dirname "$PREFS")/launcher.socket" ] || e2e_fail "[crash] expected the crashed launcher's socket file"
e2e_start_launcher
e2e_wait_window "$E2E_TITLE" >/dev/null
grep -F "Another " "$E2E_LAUNCHER_LOG" && e2e_fail "[crash] the next launcher looked for a dead one"
e2e_key "$(e2e_wait_window "$E2E_TITLE")" Escape
e2e_wait_exit

# ---- a game still running after Launch holds nothing of the launcher's ----
e2e_new_user running_game
e2e_stage_standin running_game "exec sleep 60"
first_launcher "$STANDIN_BUNDLE"
e2e_key "$FIRST_WINDOW" Return
e2e_wait_exit
e2e_wait_game
game_pid=$(cat "$ORVEX_STANDIN_LOG.pid")
_e2e_pids+=("$game_pid")
kill -0 "$game_pid" 2>/dev/null || e2e_fail "[running game] the game is not running"
e2e_start_launcher "$STANDIN_BUNDLE"
window=$(e2e_wait_window "$E2E_TITLE")
grep -F "Another " "$E2E_LAUNCHER_LOG" && e2e_fail "[running game] the launcher found the lock held by the game"
e2e_key "$window" Escape
e2e_wait_exit

# ---- a stopped first launcher: every later one gives up, and says so ----
e2e_new_user stopped
first_launcher
kill -STOP "$FIRST_PID"
e2e_watch_windows
# More than the first's listen queue holds: knocks given up must not block later ones.
for ((i = 1; i <= 7; i++)); do refused_launcher "stopped, start $i" 8 "$UNANSWERED"; done
for signal in TERM INT HUP QUIT; do
    e2e_start_launcher
    e2e_wait_until 10 grep -qF "$KNOCKING" "$E2E_LAUNCHER_LOG" || e2e_die "[stopped] the later launcher did not knock"
    kill -s "$signal" "$E2E_LAUNCHER_PID"
    e2e_wait_exit 2  # well inside the answer's wait
    e2e_expect_eq "[stopped, SIG$signal while waiting] exit status" 0 "$E2E_STATUS"
    grep -qF "Quit requested while waiting" "$E2E_LAUNCHER_LOG" ||
        e2e_fail "[stopped, SIG$signal while waiting] not ended by the signal: $(tr '\n' '|' <"$E2E_LAUNCHER_LOG")"
done
e2e_expect_eq "[stopped] windows mapped by later launchers" 0 "$(e2e_windows_mapped)"
e2e_expect_no_game
kill -CONT "$FIRST_PID"
second_launcher "stopped, then resumed"
e2e_key "$FIRST_WINDOW" Escape
e2e_wait_exit
e2e_expect_eq "[stopped, then resumed] first launcher's exit status" 0 "$E2E_STATUS"

# ---- the first watching the game's first seconds: no second game ----
# name | the game after its start | what the later launcher does
watch_cases=(
    "the game fails during the watch|sleep 1; exit 3|forwarded"
    "the game runs on|exec sleep 60|opens"
)
for row in "${watch_cases[@]}"; do
    IFS='|' read -r name body later <<<"$row"
    e2e_log "case: $name"
    e2e_new_user "watch-${later}"
    e2e_stage_standin "watch-${later}" "$body"
    first_launcher "$STANDIN_BUNDLE"
    e2e_act "$FIRST_WINDOW" launch
    e2e_wait_until 10 test -s "$ORVEX_STANDIN_LOG.pid" || e2e_die "[$name] the game did not start"
    _e2e_pids+=("$(cat "$ORVEX_STANDIN_LOG.pid")")
    # After Launch stored the first's: a later launcher that took over now
    # would start a game of its own at once, or open a window.
    [ "$later" = forwarded ] && e2e_store_prefs RunLauncher:0
    e2e_start_launcher "$STANDIN_BUNDLE"
    if [ "$later" = forwarded ]; then
        e2e_wait_exit 10
        e2e_expect_eq "[$name] later launcher's exit status" 0 "$E2E_STATUS"
        grep -qF "it has been brought forward" "$E2E_LAUNCHER_LOG" ||
            e2e_fail "[$name] the later launcher did not reach the first: $(tr '\n' '|' <"$E2E_LAUNCHER_LOG")"
        E2E_LAUNCHER_PID=$FIRST_PID E2E_LAUNCHER_LOG=$FIRST_LOG
        e2e_key "$(e2e_wait_window "$E2E_ERROR_TITLE")" Escape
        "$E2E_X_HELPER" close "$(e2e_wait_window "$E2E_TITLE")"
        e2e_wait_exit
    else
        window=$(e2e_wait_window "$E2E_TITLE")
        ! grep -qF "brought forward" "$E2E_LAUNCHER_LOG" || e2e_fail "[$name] claimed the first came forward"
        e2e_key "$window" Escape
        e2e_wait_exit
        E2E_LAUNCHER_PID=$FIRST_PID
        e2e_wait_exit
        e2e_expect_eq "[$name] first launcher's exit status" 0 "$E2E_STATUS"
    fi
    e2e_expect_eq "[$name] games started" 1 "$(game_runs)"
done

# ---- a directory where the socket goes: one window all the same ----
e2e_new_user socket_directory
mkdir -p "$(socket_file)"
first_launcher
e2e_watch_windows
refused_launcher "directory for a socket" 8 "$UNREACHABLE"
e2e_expect_eq "[directory for a socket] windows mapped by the later launcher" 0 "$(e2e_windows_mapped)"
E2E_LAUNCHER_PID=$FIRST_PID E2E_LAUNCHER_LOG=$FIRST_LOG
e2e_key "$FIRST_WINDOW" Escape
e2e_wait_exit
e2e_expect_eq "[directory for a socket] first launcher's exit status" 0 "$E2E_STATUS"
lock_free || e2e_fail "[directory for a socket] the lock is still held"

# ---- whatever ends the launcher, its socket goes, SDL started or not ----
# name | SDL's video driver (- for the usual one) | signal
ending_cases=(
    "SIGTERM|-|TERM"
    "SIGINT|-|INT"
    "SIGHUP|-|HUP"
    "SIGQUIT|-|QUIT"
    "SIGTERM after SDL failed to start|orvex-none|TERM"
    "SIGINT after SDL failed to start|orvex-none|INT"
)
n=0
for row in "${ending_cases[@]}"; do
    IFS='|' read -r name driver signal <<<"$row"
    n=$((n + 1))
    e2e_new_user "ending$n"
    if [ "$driver" = - ]; then
        e2e_start_launcher
    else
        e2e_start_launcher_via env SDL_VIDEODRIVER="$driver" --
    fi
    e2e_wait_window "$E2E_TITLE" >/dev/null
    [ -S "$(socket_file)" ] || e2e_fail "[$name] no socket while the window is open"
    kill -s "$signal" "$E2E_LAUNCHER_PID"
    e2e_wait_exit 10
    e2e_expect_eq "[$name] exit status" 0 "$E2E_STATUS"
    [ ! -e "$(socket_file)" ] || e2e_fail "[$name] the socket was left behind"
    lock_free || e2e_fail "[$name] the lock is still held"
done

# ---- a socket path of 108 bytes, too long for a socket: the lock alone ----
# A fresh user whose data folder makes launcher.socket's path exactly 108
# bytes long, one more than a socket's name holds.
long_path_user() {  # NAME
    e2e_new_user "$1"
    local base=$E2E_TMP/users/$1/ suffix=/Orvex/launcher/launcher.socket room
    room=$((108 - ${#base} - ${#suffix}))
    [ "$room" -gt 0 ] || e2e_skip "the test's folder is too long to make a 108-byte socket path in"
    export XDG_DATA_HOME=$base$(printf 'd%.0s' $(seq "$room"))
    PREFS=$XDG_DATA_HOME/Orvex/launcher/launcher.prefs
}
LOOKING="Another Orvex Launcher is open; looking for its window"
NO_WINDOW="Another Orvex Launcher is open, but its window was not found; this one ends"

e2e_log "case: long socket path, the first's window comes forward"
long_path_user long_path
first_launcher
cover_screen
e2e_watch_windows
second_launcher "long path"
e2e_expect_eq "[long path] windows mapped by the second launcher" 0 "$(e2e_windows_mapped)"
e2e_expect_eq "[long path] the open window is on top" "$FIRST_WINDOW" "$(top_window)"
grep -qF "$LOOKING" "$SECOND_LOG" || e2e_fail "[long path] the second did not look for the window: $(cat "$SECOND_LOG")"
[ ! -e "$(socket_file)" ] || e2e_fail "[long path] a socket file was made"
cleanup_extra
e2e_click "$FIRST_WINDOW" launch
xdotool click 1  # again, where Launch was
e2e_wait_exit
e2e_expect_eq "[long path] first launcher's exit status" 0 "$E2E_STATUS"
e2e_expect_eq "[long path] games started by two Launch clicks" 1 "$(game_runs)"

e2e_log "case: long socket path, the lock held by a program without a window"
long_path_user long_path_no_window
lock=$(dirname "$PREFS")/launcher.lock
mkdir -p "$(dirname "$lock")"
(exec 9>"$lock" && flock 9 && exec sleep 60) &
holder=$!
_e2e_pids+=("$holder")
e2e_wait_until 5 bash -c "! flock -n '$lock' true" || e2e_die "[long path, no window] the lock was not taken"
e2e_start_launcher
e2e_key "$(e2e_wait_window "$E2E_ERROR_TITLE" 10)" Escape
e2e_wait_exit 5
e2e_expect_eq "[long path, no window] exit status" 1 "$E2E_STATUS"
grep -qF "$NO_WINDOW" "$E2E_LAUNCHER_LOG" || e2e_fail "[long path, no window] expected \"$NO_WINDOW\": $(cat "$E2E_LAUNCHER_LOG")"
e2e_start_launcher
e2e_wait_until 10 grep -qF "$LOOKING" "$E2E_LAUNCHER_LOG" || e2e_die "[long path, no window] the launcher did not look"
kill -s TERM "$E2E_LAUNCHER_PID"
e2e_wait_exit 2  # well inside the wait
e2e_expect_eq "[long path, SIGTERM while looking] exit status" 0 "$E2E_STATUS"
grep -qF "Quit requested while waiting" "$E2E_LAUNCHER_LOG" ||
    e2e_fail "[long path, SIGTERM while looking] not ended by the signal: $(cat "$E2E_LAUNCHER_LOG")"
kill "$holder"
wait "$holder" 2>/dev/null || true
e2e_expect_no_game

e2e_log "case: long socket path, the first ends while the later one looks"
long_path_user long_path_watch
e2e_stage_standin long_path_watch "exec sleep 60"
first_launcher "$STANDIN_BUNDLE"
e2e_act "$FIRST_WINDOW" launch
e2e_wait_until 10 test -s "$ORVEX_STANDIN_LOG.pid" || e2e_die "[long path, watch] the game did not start"
_e2e_pids+=("$(cat "$ORVEX_STANDIN_LOG.pid")")
e2e_start_launcher "$STANDIN_BUNDLE"
window=$(e2e_wait_window "$E2E_TITLE")
grep -qF "$LOOKING" "$E2E_LAUNCHER_LOG" || e2e_fail "[long path, watch] the later one did not look: $(cat "$E2E_LAUNCHER_LOG")"
! grep -qF "brought forward" "$E2E_LAUNCHER_LOG" || e2e_fail "[long path, watch] claimed the first came forward"
e2e_key "$window" Escape
e2e_wait_exit
E2E_LAUNCHER_PID=$FIRST_PID
e2e_wait_exit
e2e_expect_eq "[long path, watch] first launcher's exit status" 0 "$E2E_STATUS"
e2e_expect_eq "[long path, watch] games started" 1 "$(game_runs)"

# ---- a window manager: shown again when minimised, and made active ----
e2e_start_xvfb 1920x1080
e2e_start_window_manager
first_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$FIRST_WINDOW" ]; }
first_minimised() { xwininfo -id "$FIRST_WINDOW" | grep -q IsUnMapped; }
e2e_new_user managed
first_launcher
e2e_wait_until 10 first_active || e2e_die "[managed] the window manager never made the launcher active"
cover_screen
xdotool windowminimize "$FIRST_WINDOW"
e2e_wait_until 10 first_minimised || e2e_die "[managed] the window did not minimise"
second_launcher managed
e2e_wait_until 5 first_active || true  # judged below
xwininfo -id "$FIRST_WINDOW" | grep -q 'Map State: IsViewable' || e2e_fail "[managed] the window stayed minimised"
e2e_expect_eq "[managed] active window" "$FIRST_WINDOW" "$(xdotool getactivewindow 2>/dev/null)"
e2e_expect_eq "[managed] launcher windows on the screen" 1 "$(visible_launcher_windows)"
cleanup_extra
e2e_key "$FIRST_WINDOW" Escape
e2e_wait_exit
e2e_expect_no_game
e2e_finish
