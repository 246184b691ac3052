#!/usr/bin/env bash
# Launch options: the arguments that are not the launcher's switches reach
# the game after its flags, each as one argument as it stands (blanks and
# quotes inside kept, no shell between), on the direct launch and on Launch;
# "--" ends the switches, so a -show_launcher after it is the game's; the
# Finder's -psn_ word is neither passed nor logged; one log line names what
# is passed on; the window shows them in one line; nothing of it is stored;
# the running game's record and the note after an unclean end name them.
source "$(dirname "$0")/lib.sh"

# The game records each word it got in brackets, so a blank inside one shows.
e2e_stage_standin words 'printf "[%s]" "$@" >"$ORVEX_STANDIN_LOG.words"'

off_store="FPS:2 Resolution:1 LaunchFlags:1 RunLauncher:0"
off_words="[-no_launcher][-windowed][-no_vsync][-no_post][-30fps][-width][1920][-height][1080]"
on_store="FPS:2 Resolution:1 LaunchFlags:1 RunLauncher:1"

# name | settings | launcher arguments (;-separated) | action (- for none: the direct launch) |
#   the game's words | the launch options the log names (;-separated) | the window's line (- for none)
cases=(
    "direct: blanks and quotes inside|$off_store|-debug;My Mod;say \"hi\";it's|-|$off_words[-debug][My Mod][say \"hi\"][it's]|-debug;My Mod;say \"hi\";it's|"
    "direct: a switch after -- is the game's|$off_store|--;-show_launcher;--help|-|$off_words[-show_launcher][--help]|-show_launcher;--help|"
    "-show_launcher before --, and after it|$off_store|-show_launcher;--;-show_launcher|launch|$off_words[-show_launcher]|-show_launcher|Launch options: -show_launcher"
    "Launch: options after the flags|$on_store|+map;Big Map;-novideo|launch|$off_words[+map][Big Map][-novideo]|+map;Big Map;-novideo|Launch options: +map \"Big Map\" -novideo"
    "Launch: the Finder's word before --, a look-alike after|$on_store|-psn_0_12345;--;-psn_0_2;|launch|$off_words[-psn_0_2][]|-psn_0_2;|Launch options: -psn_0_2 \"\""
    "no options: no log line, no line in the window|$on_store||launch|$off_words||-"
)
# Lines of FILE that end in TEXT (a log line starts with SDL's priority).
lines_ending_with() {  # TEXT FILE
    TEXT=$1 awk 'BEGIN { text = ENVIRON["TEXT"] }
        length($0) >= length(text) && substr($0, length($0) - length(text) + 1) == text { n++ }
        END { print n + 0 }' "$2"
}

squeeze() { tr 'A-Z' 'a-z' | tr -cd 'a-z0-9'; }  # OCR's reading of quotes, dashes and blanks does not count

# The window's bottom strip, below Show Launcher on Startup, as OCR reads it.
expect_options_line() {  # WHAT WINDOW TEXT (- for none)
    local shot=$E2E_TMP/options-line.png reading
    e2e_screenshot "$2" "$E2E_TMP/window.png"
    convert "$E2E_TMP/window.png" -crop 602x26+0+305 +repage -resize 400% "$shot"
    reading=$("$E2E_DIR/../support/read-screen.sh" "$shot" | tr '\n' ' ')
    if [ "$3" = - ]; then
        [[ $(squeeze <<<"$reading") != *launchoptions* ]] || e2e_fail "$1 a line of launch options: [$reading]"
    else
        [[ $(squeeze <<<"$reading") == *$(squeeze <<<"$3")* ]] || e2e_fail "$1 the window's line is not [$3]: [$reading]"
    fi
}

e2e_start_xvfb 1920x1080
for row in "${cases[@]}"; do
    IFS='|' read -r name stored arguments action words passed shown <<<"$row"
    e2e_case "$name" $stored
    args=()
    [ -z "$arguments" ] || IFS=';' read -ra args <<<"$arguments;"  # the ; keeps a last empty word

    e2e_watch_windows
    e2e_start_launcher "$STANDIN_BUNDLE" "${args[@]}"
    if [ "$action" = - ]; then
        e2e_wait_exit
        e2e_expect_eq "[$name] windows mapped" 0 "$(e2e_windows_mapped)"
        e2e_expect_prefs_kept "[$name]"
    else
        window=$(e2e_wait_window "$E2E_TITLE")
        expect_options_line "[$name]" "$window" "$shown"
        e2e_act "$window" "$action"
        e2e_wait_exit
        e2e_expect_prefs FPS:2 Resolution:1 LaunchFlags:1 RunLauncher:1
    fi
    e2e_expect_eq "[$name] exit status" 0 "$E2E_STATUS"
    e2e_wait_game
    e2e_expect_eq "[$name] the game's words" "$words" "$(cat "$ORVEX_STANDIN_LOG.words" 2>/dev/null)"

    options=()
    [ -z "$passed" ] || IFS=';' read -ra options <<<"$passed;"
    named=
    for option in "${options[@]}"; do
        named+=" [$option]"
        [ -z "$option" ] || ! grep -qF -- "$option" "$PREFS" 2>/dev/null ||
            e2e_fail "[$name] the settings keep the launch option [$option]: $(cat "$PREFS")"
    done
    [ -z "$passed" ] || e2e_expect_eq "[$name] log lines naming the launch options" 1 \
        "$(lines_ending_with "Passing launch options on to the game:$named" "$E2E_LAUNCHER_LOG")"
    e2e_expect_eq "[$name] log lines about launch options" "$([ -n "$passed" ] && echo 1 || echo 0)" \
        "$(grep -c "launch options" "$E2E_LAUNCHER_LOG" || true)"
    grep -q "psn_0_12345" "$E2E_LAUNCHER_LOG" && e2e_fail "[$name] the Finder's word was logged"
done

# ---- the running game's record and the note after an unclean end -------------
# With the real stand-in (the demo): the record keeps the words as the game
# got them, a word with a blank in quotes, and so does the note after a crash.
e2e_log "case: the record and the note after an unclean end"
# As in last_game.sh: a sanitized demo runs with fast unwinding and no leak check.
if [ "${ORVEX_SANITIZED:-0}" = 1 ]; then
    unset LSAN_OPTIONS
    export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
fi
e2e_new_user record
unset ORVEX_STANDIN_LOG
RECORD=$XDG_DATA_HOME/Orvex/running-game
e2e_store_prefs FPS:2 Resolution:0 LaunchFlags:7 RunLauncher:0
e2e_start_launcher "$E2E_BUNDLE" -debug "My Mod"
e2e_wait_exit 30
e2e_expect_eq "[record] exit status" 0 "$E2E_STATUS"
e2e_wait_until 20 test -s "$RECORD" || e2e_die "the game left no record"
e2e_expect_eq "[record] the options it keeps" 'options -no_launcher -windowed -30fps -debug "My Mod"' \
    "$(grep '^options ' "$RECORD")"
game=$(sed -n 's/^pid //p' "$RECORD")
_e2e_pids+=("$game")
kill -s SEGV "$game"
e2e_wait_until 30 sh -c "[ ! -e /proc/$game ] || grep -q ') [ZX] ' /proc/$game/stat" || e2e_die "the game did not end"
e2e_start_launcher
window=$(e2e_wait_window "$E2E_TITLE")
grep -qF 'it was started with [-no_launcher -windowed -30fps -debug "My Mod"]' "$E2E_LAUNCHER_LOG" ||
    e2e_fail "[record] the log line does not name the launch options: $(cat "$E2E_LAUNCHER_LOG")"
e2e_screenshot "$window" "$E2E_TMP/note.png"
convert "$E2E_TMP/note.png" -crop 602x48+0+0 +repage "$E2E_TMP/note-strip.png"
note=$("$E2E_DIR/../support/read-screen.sh" "$E2E_TMP/note-strip.png" | tr '\n' ' ')
[[ $(squeeze <<<"$note") == *$(squeeze <<<'FPS 30, -debug "My Mod"')* ]] ||
    e2e_fail "[record] the note does not name the launch options: [$note]"
# Without a window manager the dead game's window took the keyboard focus
# with it (the focus is none now), so no key reaches the launcher here;
# SIGTERM closes it as Escape would.
kill -TERM "$E2E_LAUNCHER_PID"
e2e_wait_exit
e2e_expect_eq "[record] exit status after SIGTERM" 0 "$E2E_STATUS"
e2e_finish
