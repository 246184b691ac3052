#!/usr/bin/env bash
# One game at a time, whatever lies at the running game's record: a record
# counts only when it is the player's own and its process runs the bundle's
# game; a game that runs without a window to bring forward is told of in a
# box; a folder at the record's name is moved aside so that the record can be
# written; the launcher records the game at its spawn and every Launch looks
# at the record first, so that a game started some other way, or one slow to
# start, never gets a second one beside it. With the real demo, and with
# stand-ins where the game must run without a window.
source "$(dirname "$0")/lib.sh"

# As in last_game.sh: a sanitized demo deadlocks in Mesa with slow unwinding.
if [ "${ORVEX_SANITIZED:-0}" = 1 ]; then
    unset LSAN_OPTIONS
    export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
fi

DEMO=$E2E_BUNDLE/Contents/MacOS/Orvex
RUNNING="Orvex is running already ["
NOT_THE_GAME="is taken as none: its process runs another program than the game"
OTHER_USERS="is taken as none: it belongs to another user"

record() { echo "$XDG_DATA_HOME/Orvex/running-game"; }

# A record as the layer writes it, naming PID (which may have ended).
write_record() {  # PID OPTIONS
    local started
    started=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f20) || started=1
    mkdir -p "$(dirname "$(record)")"
    printf 'vrel game record 2\npid %s\nstarted %s\nboot %s\nby game\noptions %s\n' "$1" "$started" \
        "$(cat /proc/sys/kernel/random/boot_id)" "$2" >"$(record)"
}

demo_windows() { { xdotool search --onlyvisible --name "^Orvex demo" 2>/dev/null || true; } | wc -l; }
demo_windows_are() { [ "$(demo_windows)" "${2:--eq}" "$1" ]; }  # COUNT [COMPARISON]
standin_runs() { wc -l <"$ORVEX_STANDIN_LOG.pids" 2>/dev/null || echo 0; }

# A copy of the bundle whose game is a script that counts its starts and
# then runs BODY; it stays a script, so it shows no window.
stage_script_game() {  # NAME BODY
    e2e_stage_standin "$1" "echo \$\$ >>\"\$ORVEX_STANDIN_LOG.pids\"; $2"
}

expect_line() {  # WHAT TEXT
    grep -qF "$2" "$E2E_LAUNCHER_LOG" || e2e_fail "$1: no line [$2]: $(tr '\n' '|' <"$E2E_LAUNCHER_LOG")"
}

# The box's text as OCR reads it, on one line.
read_box() {  # WINDOW
    local shot=$E2E_TMP/box-$RANDOM.png
    import -window "$1" "$shot"
    convert "$shot" -colorspace Gray -negate -resize 400% "$shot"
    tesseract "$shot" stdout --psm 6 2>/dev/null | tr '\n' ' '
}

e2e_start_xvfb 1280x1024

e2e_log "case: a record naming a live process of another program"
e2e_new_user not_the_game
e2e_store_prefs RunLauncher:0
sleep 600 &
sleeper=$!
_e2e_pids+=("$sleeper")
write_record "$sleeper" "-no_launcher -windowed"
e2e_start_launcher
e2e_wait_exit
e2e_expect_eq "[not the game] exit status" 0 "$E2E_STATUS"
expect_line "[not the game]" "$NOT_THE_GAME"
e2e_expect_game "-no_launcher"
! grep -qF "$RUNNING" "$E2E_LAUNCHER_LOG" || e2e_fail "[not the game] a sleep was taken for the game"
kill "$sleeper"

e2e_log "case: the game runs without a window to bring forward: a box tells of it"
e2e_new_user windowless
e2e_store_prefs RunLauncher:0
stage_script_game windowless "sleep 60"
e2e_start_launcher "$STANDIN_BUNDLE"
e2e_wait_exit
e2e_expect_eq "[windowless] first start's exit status" 0 "$E2E_STATUS"
_e2e_pids+=("$(head -n 1 "$ORVEX_STANDIN_LOG.pids")")
e2e_start_launcher "$STANDIN_BUNDLE"
box=$(e2e_wait_window "$E2E_ERROR_TITLE")
e2e_expect_eq "[windowless] box class" 'WM_CLASS(STRING) = "Orvex", "Orvex"' "$(xprop -id "$box" WM_CLASS)"
expect_line "[windowless]" "$RUNNING"
expect_line "[windowless]" "No window of Orvex was found to bring forward"
text=$(read_box "$box")
for words in "running already" "still starting" "Post Process"; do
    [[ $text == *"$words"* ]] || e2e_fail "[windowless] the box does not read [$words]: [$text]"
done
e2e_key "$box" Escape
e2e_wait_exit
e2e_expect_eq "[windowless] exit status once the box is dismissed" 0 "$E2E_STATUS"
e2e_expect_eq "[windowless] games started" 1 "$(standin_runs)"

e2e_log "case: a folder at the record's name: moved aside, and one game"
e2e_new_user folder
unset ORVEX_STANDIN_LOG
e2e_store_prefs RunLauncher:0
mkdir -p "$(record)/inside"
e2e_start_launcher
e2e_wait_exit
e2e_expect_eq "[folder] first start's exit status" 0 "$E2E_STATUS"
expect_line "[folder]" "Something that is not a plain file lay at the running game's record [$(record)]: moved aside to ["
e2e_wait_until 20 demo_windows_are 1 || e2e_die "[folder] the game did not start"
[ -f "$(record)" ] || e2e_fail "[folder] no record was written"
moved=$(ls -d "$(record)".moved-* 2>/dev/null | head -n 1)
[ -d "$moved/inside" ] || e2e_fail "[folder] the folder is not beside the record: $(ls "$(dirname "$(record)")")"
game=$(sed -n 's/^pid //p' "$(record)")
_e2e_pids+=("$game")
e2e_start_launcher
e2e_wait_exit
e2e_expect_eq "[folder] second start's exit status" 0 "$E2E_STATUS"
expect_line "[folder]" "$RUNNING$game]"
sleep 1  # a second game would have shown its window by now
e2e_expect_eq "[folder] game windows" 1 "$(demo_windows)"
kill "$game"
e2e_wait_until 10 demo_windows_are 0 || e2e_fail "[folder] the game did not end"

e2e_log "case: the window open, a game started some other way, then Launch"
e2e_new_user other_way
unset ORVEX_STANDIN_LOG
e2e_store_prefs RunLauncher:1
e2e_start_launcher
window=$(e2e_wait_window "$E2E_TITLE")
(cd "$E2E_TMP" && exec "$DEMO" -no_launcher -windowed) >"$E2E_TMP/other-way.log" 2>&1 &
game=$!
_e2e_pids+=("$game")
e2e_wait_until 20 demo_windows_are 1 || e2e_die "[other way] the game started some other way shows no window"
e2e_wait_until 5 grep -qx "pid $game" "$(record)" || e2e_die "[other way] the game wrote no record"
xdotool windowraise "$window"  # the game's window came over it
e2e_act "$window" launch
e2e_wait_exit
e2e_expect_eq "[other way] exit status after Launch" 0 "$E2E_STATUS"
expect_line "[other way]" "Orvex is running already [$game]: Launch starts no second game"
expect_line "[other way]" "Orvex's window was asked to come forward"
sleep 1
e2e_expect_eq "[other way] game windows" 1 "$(demo_windows)"
kill "$game"
e2e_wait_until 10 demo_windows_are 0 || e2e_fail "[other way] the game did not end"

e2e_log "case: a game slow to start and two launchers 0.3 s apart"
e2e_new_user slow
unset ORVEX_STANDIN_LOG
e2e_store_prefs RunLauncher:0
SLOW_BUNDLE=$E2E_TMP/slow/Orvex.app
mkdir -p "$(dirname "$SLOW_BUNDLE")"
cp -a "$E2E_BUNDLE" "$SLOW_BUNDLE"
mv "$SLOW_BUNDLE/Contents/MacOS/Orvex" "$SLOW_BUNDLE/Contents/MacOS/Orvex.real"
printf '%s\n' '#!/bin/sh' 'echo $$ >>"$0.starts"' 'sleep 2.5' 'exec "$0.real" "$@"' >"$SLOW_BUNDLE/Contents/MacOS/Orvex"
chmod a+x "$SLOW_BUNDLE/Contents/MacOS/Orvex"
e2e_start_launcher "$SLOW_BUNDLE"
first=$E2E_LAUNCHER_PID
sleep 0.3
e2e_start_launcher "$SLOW_BUNDLE"
second=$E2E_LAUNCHER_PID
second_log=$E2E_LAUNCHER_LOG
E2E_LAUNCHER_PID=$first
e2e_wait_exit
e2e_expect_eq "[slow] first launcher's exit status" 0 "$E2E_STATUS"
game=$(head -n 1 "$SLOW_BUNDLE/Contents/MacOS/Orvex.starts")
_e2e_pids+=("$game")
E2E_LAUNCHER_PID=$second
E2E_LAUNCHER_LOG=$second_log
# The later one takes over once the first has gone; before the game's window
# shows, a box tells that the game is starting.
for _ in $(seq 80); do
    box=$(xdotool search --onlyvisible --name "^$E2E_ERROR_TITLE\$" 2>/dev/null | head -n 1 || true)
    # The game's full screen may hold the keys: the box is closed as a window manager would.
    [ -n "$box" ] && { "$E2E_X_HELPER" close "$box"; break; }
    e2e_launcher_alive || break
    sleep 0.1
done
e2e_wait_exit
e2e_expect_eq "[slow] the later launcher's exit status" 0 "$E2E_STATUS"
expect_line "[slow] the later launcher" "$RUNNING$game]"
e2e_wait_until 20 demo_windows_are 1 -ge || e2e_die "[slow] the game did not start"
sleep 1
e2e_expect_eq "[slow] games started" 1 "$(wc -l <"$SLOW_BUNDLE/Contents/MacOS/Orvex.starts")"
e2e_expect_eq "[slow] game windows" 1 "$(demo_windows)"
grep -qx "pid $game" "$(record)" || e2e_fail "[slow] the record does not name the game: $(cat "$(record)")"
grep -qx "by game" "$(record)" || e2e_fail "[slow] the game did not take the record over: $(cat "$(record)")"
kill "$game"
e2e_wait_until 10 demo_windows_are 0 || e2e_fail "[slow] the game did not end"

# ---- another user's record, in a data folder that others can write ----
if [ "$(id -u)" -ne 0 ] || ! command -v useradd >/dev/null; then
    e2e_log "skipped: another user's record (needs root to add a user)"
    e2e_finish
    exit 0
fi
for stale in $(getent passwd | sed -n 's/^\(orvex-e2e-\([0-9]*\)\):.*/\1:\2/p'); do
    [ -e "/proc/${stale#*:}" ] || userdel "${stale%%:*}" 2>/dev/null || true
done
OTHER=orvex-e2e-$$
useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$OTHER"
e2e_at_exit userdel "$OTHER"
chmod 711 "$E2E_TMP"
SHARED=$E2E_TMP/shared
mkdir -p -m 1777 "$SHARED"

# name | what the other user's record names | what the player's start then does
other_cases=(
    "another user's record of the running game|running|starts the game"
    "another user's record of an ended game|ended|starts the game"
)
for row in "${other_cases[@]}"; do
    IFS='|' read -r name names _ <<<"$row"
    e2e_log "case: $name"
    e2e_new_user "other-$names"
    export XDG_DATA_HOME=$SHARED/other-$names
    PREFS=$XDG_DATA_HOME/Orvex/launcher/launcher.prefs
    mkdir -p -m 1777 "$XDG_DATA_HOME" "$XDG_DATA_HOME/Orvex"
    e2e_store_prefs RunLauncher:0
    stage_script_game "other-$names" "sleep 60"
    if [ "$names" = running ]; then
        # The player's own game, started some other way: by itself its record would count.
        (cd "$E2E_TMP" && exec "$STANDIN_BUNDLE/Contents/MacOS/Orvex" -no_launcher -from-elsewhere) >/dev/null 2>&1 &
        named=$!
        _e2e_pids+=("$named")
        e2e_wait_until 5 test -s "$ORVEX_STANDIN_LOG.pids" || e2e_die "[$name] the game did not start"
    else
        sleep 0 & named=$!
        wait "$named"
    fi
    write_record "$named" "-from-elsewhere -windowed"
    chown "$OTHER:$OTHER" "$(record)"
    starts_before=$(standin_runs)
    e2e_start_launcher "$STANDIN_BUNDLE"
    e2e_wait_exit
    e2e_expect_eq "[$name] exit status" 0 "$E2E_STATUS"
    expect_line "[$name]" "$OTHER_USERS"
    e2e_expect_eq "[$name] games started" "$((starts_before + 1))" "$(standin_runs)"
    ! grep -qF "did not close normally" "$E2E_LAUNCHER_LOG" || e2e_fail "[$name] another user's record made a note"
    ! grep -qF -- "-from-elsewhere" "$E2E_LAUNCHER_LOG" || e2e_fail "[$name] the other user's text reached the log"
done

e2e_finish
