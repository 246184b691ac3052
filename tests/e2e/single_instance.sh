#!/usr/bin/env bash
# A second launcher while one is open: it opens no window of its own, starts
# no game, ends with status 0 and brings the open window forward (raised on a
# bare server; shown again and made active under a window manager). A
# launcher that crashed, or a game still running after Launch, does not stop
# the next launcher from opening its window.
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
bundle=$E2E_TMP/running_game/Orvex.app
mkdir -p "$(dirname "$bundle")"
cp -a "$E2E_BUNDLE" "$bundle"
game_pid_file=$E2E_TMP/running_game/game.pid
printf '#!/bin/sh\necho $$ >"%s"\nprintf "%%s\\n" "$*" "$(pwd -P)" >"$ORVEX_STANDIN_LOG"\nexec sleep 60\n' \
    "$game_pid_file" >"$bundle/Contents/MacOS/Orvex"
first_launcher "$bundle"
e2e_key "$FIRST_WINDOW" Return
e2e_wait_exit
e2e_wait_game
game_pid=$(cat "$game_pid_file")
_e2e_pids+=("$game_pid")
kill -0 "$game_pid" 2>/dev/null || e2e_fail "[running game] the game is not running"
e2e_start_launcher "$bundle"
window=$(e2e_wait_window "$E2E_TITLE")
grep -F "Another " "$E2E_LAUNCHER_LOG" && e2e_fail "[running game] the launcher found the lock held by the game"
e2e_key "$window" Escape
e2e_wait_exit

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
