#!/usr/bin/env bash
# The launcher remembers how the game last ended, through the record that the
# game keeps while it runs. With the real stand-in game (the demo) and the
# window switched off: a direct launch (a foreign record counts as none); the
# game crashes (SIGSEGV) after the
# launcher's watch has ended; the next start shows the window with a note that
# names the game's options, and Launch from it starts the game; a clean end
# (SIGTERM) is followed by a direct start again. With the game running, a new
# start starts no second game, shows no window, brings the game's window
# forward under a window manager and ends with 0.
source "$(dirname "$0")/lib.sh"

ARGS="-no_launcher -windowed -30fps"  # what the stored settings below call for
TITLE="Orvex demo \[$ARGS\].*"

e2e_new_user player
unset ORVEX_STANDIN_LOG  # the demo itself, not its recording role
RECORD=$XDG_DATA_HOME/Orvex/running-game

# The recorded process number, empty without a record.
record_pid() { sed -n 's/^pid //p' "$RECORD" 2>/dev/null || true; }

# Gone, or ended and not yet reaped: whoever took the game over may not reap it.
process_gone() {  # PID
    [ ! -e "/proc/$1" ] || grep -q ') [ZX] ' "/proc/$1/stat" 2>/dev/null
}

demo_windows() { xdotool search --onlyvisible --name "^Orvex demo" 2>/dev/null | wc -l; }

# Waits for the one demo window with the stored options; sets GAME (its
# process, from the record) and GAME_WINDOW.
expect_game_running() {  # WHAT
    GAME_WINDOW=$(e2e_wait_until 20 xdotool search --onlyvisible --name "^$TITLE\$" >/dev/null &&
        xdotool search --onlyvisible --name "^$TITLE\$" | head -n 1) || e2e_die "$1: no game window [$TITLE]"
    e2e_wait_until 5 test -s "$RECORD" || e2e_die "$1: the game left no record"
    GAME=$(record_pid)
    _e2e_pids+=("$GAME")
    e2e_expect_eq "$1: the record's process owns the window" "$GAME" "$(xdotool getwindowpid "$GAME_WINDOW")"
    grep -qxF "options $ARGS" "$RECORD" || e2e_fail "$1: the record lacks the options: $(cat "$RECORD")"
    e2e_expect_eq "$1: game windows" 1 "$(demo_windows)"
}

# A direct start: the launcher ends with 0 after its watch and shows nothing;
# the only window mapped meanwhile is the game's.
expect_direct_start() {  # WHAT
    e2e_watch_windows
    e2e_start_launcher
    e2e_wait_exit
    e2e_expect_eq "$1: exit status" 0 "$E2E_STATUS"
    expect_game_running "$1"
    e2e_expect_eq "$1: windows mapped (the game's alone)" 1 "$(e2e_windows_mapped)"
    # xev names the mapped window on the event's second line.
    grep -A1 '^MapNotify' "$E2E_XEV_LOG" | grep -q "window $(printf '0x%x' "$GAME_WINDOW")," ||
        e2e_fail "$1: the window mapped was not the game's: $(grep -A1 '^MapNotify' "$E2E_XEV_LOG")"
}

# The demo draws through Mesa, whose JIT registers its unwind tables under
# the lock that the sanitizer's slow unwinding on every malloc takes again: a
# sanitized demo with fast_unwind_on_malloc=0 deadlocks. Both programs run
# here with fast unwinding and no leak check (which needs the slow one for its
# suppressions); every memory access is still checked.
GAME_END_SECONDS=10
if [ "${ORVEX_SANITIZED:-0}" = 1 ]; then
    unset LSAN_OPTIONS
    export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
    GAME_END_SECONDS=30
fi

end_game() {  # SIGNAL
    local started=$SECONDS
    kill -s "$1" "$GAME"
    e2e_wait_until "$GAME_END_SECONDS" process_gone "$GAME" || e2e_die "the game did not end on SIG$1"
    e2e_log "the game ended $((SECONDS - started)) s after SIG$1"
}

e2e_start_xvfb 1280x1024
e2e_store_prefs FPS:2 Resolution:0 LaunchFlags:7 RunLauncher:0

e2e_log "step: a direct launch over a foreign record"
mkdir -p "$(dirname "$RECORD")"
printf 'not a record\n' >"$RECORD"
expect_direct_start "direct launch"
grep -qF "The running game's record [$RECORD] is taken as none: it is not a record of this kind" \
    "$E2E_LAUNCHER_LOG" || e2e_fail "no line about the foreign record: $(cat "$E2E_LAUNCHER_LOG")"

e2e_log "step: the game crashes after the launcher's watch"
crashed=$GAME
end_game SEGV
[ -e "$RECORD" ] || e2e_fail "the crash left no record"

e2e_log "step: the next start shows the window with its note"
e2e_start_launcher
window=$(e2e_wait_window "$E2E_TITLE")
grep -qF "Orvex did not close normally last time (its process has ended); it was started with [$ARGS]" \
    "$E2E_LAUNCHER_LOG" || e2e_fail "no line about the unclean end: $(cat "$E2E_LAUNCHER_LOG")"
e2e_wait_until 5 test ! -e "$RECORD" || e2e_fail "the stale record is still there: $(cat "$RECORD")"
e2e_screenshot "$window" "$E2E_TMP/note.png"
convert "$E2E_TMP/note.png" -crop 602x48+0+0 +repage "$E2E_TMP/note-strip.png"
note=$("$E2E_DIR/../support/read-screen.sh" "$E2E_TMP/note-strip.png" | tr '\n' ' ')
for words in "did not close normally" "Windowed" "Resolution Auto" "FPS 30" "launch again"; do
    case $note in
        *"$words"*) ;;
        *) e2e_fail "the note does not read [$words]: [$note]" ;;
    esac
done
e2e_expect_eq "game windows while the note shows" 0 "$(demo_windows)"

e2e_log "step: Launch from that window starts the game"
e2e_act "$window" launch
e2e_wait_exit
e2e_expect_eq "exit status after Launch" 0 "$E2E_STATUS"
expect_game_running "launch from the note"
[ "$GAME" != "$crashed" ] || e2e_fail "the record still names the crashed game"
e2e_expect_prefs RunLauncher:0  # shown for that one start, still switched off

e2e_log "step: a clean end, then a direct start"
end_game TERM
[ ! -e "$RECORD" ] || e2e_fail "the clean end left a record: $(cat "$RECORD")"
expect_direct_start "direct start after a clean end"

e2e_log "step: a start while the game runs, under a window manager"
e2e_start_window_manager
e2e_wait_until 10 sh -c "xprop -root _NET_CLIENT_LIST | grep -q $(printf '0x%x' "$GAME_WINDOW")" ||
    e2e_fail "the window manager does not list the game's window"
xdotool windowminimize --sync "$GAME_WINDOW" || e2e_fail "the game's window could not be minimised"
e2e_watch_windows
e2e_start_launcher
e2e_wait_exit 5
e2e_expect_eq "exit status while the game runs" 0 "$E2E_STATUS"
grep -qF "Orvex is running already [$GAME]: no second game is started and no window is shown" "$E2E_LAUNCHER_LOG" ||
    e2e_fail "no line about the running game: $(cat "$E2E_LAUNCHER_LOG")"
active() { xprop -root _NET_ACTIVE_WINDOW | grep -q "$(printf '0x%x' "$GAME_WINDOW")"; }
e2e_wait_until 5 active || e2e_fail "the game's window did not come forward: $(xprop -root _NET_ACTIVE_WINDOW)"
sleep 1  # a second game would have shown its window by now
e2e_expect_eq "game windows after a start while it runs" 1 "$(demo_windows)"
e2e_expect_eq "the record's game" "$GAME" "$(record_pid)"
! xdotool search --name "^$E2E_TITLE\$" >/dev/null 2>&1 || e2e_fail "a launcher window was made"
e2e_finish
