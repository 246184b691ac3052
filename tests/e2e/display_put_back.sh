#!/usr/bin/env bash
# A full-screen game that dies leaves its display in the game's mode (the X
# server keeps what it was last set to). On two displays (Xorg's dummy
# driver, under a window manager), the real demo runs full screen in another
# mode than the desktop's and is killed; the next launcher start puts that
# display back in its desktop mode before its window shows, says so in one
# log line, and its note says so. A game that changed no mode gets nothing
# put back.
source "$(dirname "$0")/lib.sh"

unset ORVEX_STANDIN_LOG  # the demo itself, not its recording role
DEMO=$E2E_BUNDLE/Contents/MacOS/Orvex
DISPLAY0_DESKTOP=1920x1080+0+0

# As in last_game.sh: a sanitized demo deadlocks in Mesa with slow unwinding.
GAME_END_SECONDS=10
if [ "${ORVEX_SANITIZED:-0}" = 1 ]; then
    unset LSAN_OPTIONS
    export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
    GAME_END_SECONDS=30
fi

modes() { echo "$(e2e_output_geometry DUMMY0) $(e2e_output_geometry DUMMY1)"; }
modes_are() { [ "$(modes)" = "$1" ]; }
process_gone() { [ ! -e "/proc/$1" ] || grep -q ') [ZX] ' "/proc/$1/stat" 2>/dev/null; }

e2e_start_xorg_two_displays
e2e_start_window_manager
desktop="$DISPLAY0_DESKTOP $E2E_DISPLAY1_BOUNDS"
e2e_wait_until 10 modes_are "$desktop" || e2e_die "the desktop is not as set up: $(modes)"

# name | the demo's flags | its signal | both displays while it runs | the display put back and its size, or -
cases=(
    "display 1 at 1280x720, SIGSEGV|-width 1280 -height 720 -display 1|SEGV|$DISPLAY0_DESKTOP 1280x720+1920+0|DUMMY1 1600x900"
    "display 1 at 1024x768, SIGKILL|-width 1024 -height 768 -display 1|KILL|$DISPLAY0_DESKTOP 1024x768+1920+0|DUMMY1 1600x900"
    "display 0 at 1280x720, SIGKILL|-width 1280 -height 720|KILL|1280x720+0+0 $E2E_DISPLAY1_BOUNDS|DUMMY0 1920x1080"
    "display 1 as it is, SIGKILL|-display 1|KILL|$desktop|-"
)
n=0
for row in "${cases[@]}"; do
    IFS='|' read -r name flags signal running put_back <<<"$row"
    e2e_log "case: $name"
    n=$((n + 1))
    e2e_new_user "case$n"
    unset ORVEX_STANDIN_LOG
    e2e_store_prefs RunLauncher:1

    E2E_LAUNCHER_LOG=$E2E_TMP/demo-$n.log
    # shellcheck disable=SC2086  # the flags are words
    (cd "$E2E_TMP" && exec "$DEMO" -no_launcher $flags) >"$E2E_LAUNCHER_LOG" 2>&1 &
    game=$!
    _e2e_pids+=("$game")
    e2e_wait_until 20 modes_are "$running" || e2e_die "[$name] the game's modes did not come: $(modes)"
    e2e_wait_until 10 test -s "$XDG_DATA_HOME/Orvex/running-game" || e2e_die "[$name] the game left no record"
    timeout 20 xdotool search --sync --onlyvisible --pid "$game" >/dev/null || e2e_die "[$name] no game window"
    kill -s "$signal" "$game"
    e2e_wait_until "$GAME_END_SECONDS" process_gone "$game" || e2e_die "[$name] the game did not end on SIG$signal"
    wait "$game" 2>/dev/null || true
    e2e_expect_eq "[$name] the displays the game left" "$running" "$(modes)"

    e2e_start_launcher
    window=$(e2e_wait_window "$E2E_TITLE")
    e2e_expect_eq "[$name] the displays when the window shows" "$desktop" "$(modes)"
    lines=$(grep -c "it is put back to its desktop mode" "$E2E_LAUNCHER_LOG" || true)
    if [ "$put_back" = - ]; then
        e2e_expect_eq "[$name] lines about a display put back" 0 "$lines"
    else
        e2e_expect_eq "[$name] lines about a display put back" 1 "$lines"
        grep -qF "The game left the display [${put_back% *}] at " "$E2E_LAUNCHER_LOG" ||
            e2e_fail "[$name] no line about [${put_back% *}]: $(cat "$E2E_LAUNCHER_LOG")"
    fi
    e2e_screenshot "$window" "$E2E_TMP/note-$n.png"
    width=$(e2e_window_size "$window")
    convert "$E2E_TMP/note-$n.png" -crop "${width%x*}x60+0+0" +repage "$E2E_TMP/note-strip-$n.png"
    note=$("$E2E_DIR/../support/read-screen.sh" "$E2E_TMP/note-strip-$n.png" | tr '\n' ' ')
    case $note in
        *"did not close normally"*) ;;
        *) e2e_fail "[$name] no note after the unclean end: [$note]" ;;
    esac
    # OCR may lose a letter of a word, not the size after it.
    case "$put_back|$note" in
        -\|*"back to"*) e2e_fail "[$name] the note tells of a display put back: [$note]" ;;
        -\|*) ;;
        *) [[ $note == *"back to ${put_back#* }."* ]] ||
            e2e_fail "[$name] the note does not tell of the display put back to ${put_back#* }: [$note]" ;;
    esac
    e2e_key "$window" Escape
    e2e_wait_exit
    e2e_expect_eq "[$name] exit status" 0 "$E2E_STATUS"
done

e2e_finish
