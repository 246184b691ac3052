#!/usr/bin/env bash
# Choosing the launcher's language. English, the catalogs' source, is
# exactly today's window whatever else the system says: under LANG=C, with
# a language or a locale the launcher lacks, with LANGUAGE under the C
# locale (which gettext does not let it override), and with -language en.
# The Language control shows the window anew in the language picked, by the
# mouse or by the keyboard under a window manager; Launch keeps the choice,
# which the next start speaks over the system's; -language speaks another
# for one run and keeps nothing; the game gets LANGUAGE as the player had it.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib-language.sh"

for tool in tesseract gettext python3; do
    command -v "$tool" >/dev/null || e2e_die "$tool is missing (scripts/install-deps.sh test installs it)"
done
unset LANGUAGE LC_ALL LC_MESSAGES LANG

e2e_start_xvfb 1920x1080
# The window as a start with VARIABLE=VALUE words (and arguments after a --)
# draws it.
window_shot() {  # FILE [VARIABLE=VALUE...] [-- ARG...]
    local file=$1 variables=() window
    shift
    while [ $# -gt 0 ] && [ "$1" != -- ]; do variables+=("$1"); shift; done
    [ "${1:-}" = -- ] && shift
    e2e_start_launcher_via env "${variables[@]}" -- "$E2E_BUNDLE" "$@"
    window=$(e2e_wait_window "$E2E_TITLE")
    e2e_screenshot "$window" "$file"
    e2e_key "$window" Escape
    e2e_wait_exit
}

# ---- English ------------------------------------------------------------------
e2e_case "English as LANG=C gives it"
window_shot "$E2E_TMP/english.png" LANG=C
lang_expect_read "[LANG=C] the window" "$(lang_read "$E2E_TMP/english.png" en negate)" \
    "Windowed" "Resolution:" "Show Launcher on Startup" "English"
# name | the start's variables and arguments
same_cases=(
    "no language set at all|"
    "a language the launcher lacks|LANGUAGE=nl LC_ALL=C.UTF-8"
    "a locale the launcher lacks|LANG=xx_YY.UTF-8"
    "LANGUAGE under the C locale|LANGUAGE=de LANG=C"
    "English for the run over the system's|LANGUAGE=ja LC_ALL=C.UTF-8 -- -language en"
    "a language for the run that it lacks|LANGUAGE=fr LC_ALL=C.UTF-8 -- -language zz"
)
for row in "${same_cases[@]}"; do
    IFS='|' read -r name start <<<"$row"
    e2e_case "$name"
    shot=$E2E_TMP/case$E2E_CASE.png
    # shellcheck disable=SC2086 # the words are the table's
    window_shot "$shot" $start
    differing=$(compare -metric AE "$E2E_TMP/english.png" "$shot" null: 2>&1) || true
    e2e_expect_eq "[$name] pixels unlike LANG=C's English window" 0 "$differing"
done
e2e_expect_eq "the log line of a -language the launcher lacks" 1 \
    "$(grep -cF "The launcher has no catalog for the language [zz]; it speaks English" "$E2E_LAUNCHER_LOG")"

# ---- the Language control -----------------------------------------------------
# A player whose own LANGUAGE names languages the launcher lacks, then English.
e2e_case "Deutsch picked with the mouse, then Launch"
e2e_stage_standin picked 'printf "%s\n" "${LANGUAGE-unset}" >"$ORVEX_STANDIN_LOG.language"'
e2e_start_launcher_via env LANGUAGE=nl:en LC_ALL=C.UTF-8 -- "$STANDIN_BUNDLE"
window=$(e2e_wait_window "$E2E_TITLE")
e2e_act "$window" language=2  # System language, English, Deutsch
# Shown anew means another window of that title: a search that fails on a
# loaded server finds no window at all, which is not yet an answer.
old_window=$window
e2e_wait_until 10 sh -c "xdotool search --onlyvisible --name '^$E2E_TITLE\$' | grep -vqx '$old_window'" ||
    e2e_die "the window was not shown anew"
window=$(xdotool search --onlyvisible --name "^$E2E_TITLE\$" | grep -vx "$old_window" | head -n 1)
lang_expect_shown "[picked] the window in German" "$window" "$E2E_TMP/picked.png" de 10 \
    "$(lang_text de " Windowed")" "$(lang_text de "Resolution:")"
e2e_act "$window" launch
e2e_wait_exit
e2e_expect_eq "[picked] exit status" 0 "$E2E_STATUS"
e2e_expect_game "-no_launcher" "$STANDIN_BUNDLE"
e2e_expect_prefs "Language:de"
e2e_expect_eq "[picked] the game's LANGUAGE" "nl:en" "$(cat "$ORVEX_STANDIN_LOG.language")"

e2e_log "case: the next start speaks the stored choice over the system's English"
rm -f "$ORVEX_STANDIN_LOG"
e2e_keep_prefs
window_shot "$E2E_TMP/stored.png" LANG=C
lang_expect_read "[stored] the window in German" "$(lang_read "$E2E_TMP/stored.png" de negate)" \
    "$(lang_text de " Show Launcher on Startup")" "$(lang_text de " Windowed")"

e2e_log "case: -language fr for one run"
window_shot "$E2E_TMP/switch.png" LANG=C -- -language fr
lang_expect_read "[-language fr] the window in French" "$(lang_read "$E2E_TMP/switch.png" fr negate)" \
    "$(lang_text fr " Show Launcher on Startup")" "$(lang_text fr "Resolution:")"
e2e_expect_prefs_kept "[-language fr]"

# ---- the keyboard -------------------------------------------------------------
e2e_log "== the keyboard, under a window manager (the focus starts on Windowed)"
e2e_start_window_manager
e2e_case "日本語 picked with the keyboard, Escape"
e2e_start_launcher_via env LANG=C -- "$E2E_BUNDLE"
window=$(e2e_wait_window "$E2E_TITLE")
e2e_screenshot "$window" "$E2E_TMP/keyboard-before.png"  # drawn, and so the focus in place
shown_before=$(e2e_shown_windows)
menu_open() { [ "$(e2e_shown_windows)" -gt "$shown_before" ]; }
menu_closed() { ! menu_open; }
# Back from Windowed, the first in Tab order, to the Language control, the last.
e2e_act "$window" key:shift+Tab key:space
e2e_wait_until 10 menu_open || e2e_die "Space opened no menu"
xdotool key --delay 40 Down Down Down Down Down Down Return
old_window=$window
e2e_wait_until 10 sh -c "xdotool search --onlyvisible --name '^$E2E_TITLE\$' | grep -vqx '$old_window'" ||
    e2e_die "the window was not shown anew"
window=$(xdotool search --onlyvisible --name "^$E2E_TITLE\$" | grep -vx "$old_window" | head -n 1)
lang_expect_shown "[keyboard] the window in Japanese" "$window" "$E2E_TMP/keyboard.png" ja 10 \
    "$(lang_text ja " Show Launcher on Startup")" "$(lang_text ja "Resolution:")"
e2e_key "$window" Escape
e2e_wait_exit
e2e_expect_eq "[keyboard] exit status" 0 "$E2E_STATUS"
[ ! -e "$PREFS" ] || e2e_fail "[keyboard] Escape stored the choice: $(cat "$PREFS")"

e2e_finish
