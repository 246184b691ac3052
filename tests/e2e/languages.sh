#!/usr/bin/env bash
# The launcher in each of its languages, as a player whose system speaks it
# sees it: the window with its note after an unclean end, the error box of a
# game that is missing, the usage and the line printed without a display,
# each in the catalog's own words. OCR reads the screen in the language; the
# box's title and the printed lines are compared whole. Without a font for
# Japanese letters the launcher stays English.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib-language.sh"

for tool in tesseract gettext python3; do
    command -v "$tool" >/dev/null || e2e_die "$tool is missing (scripts/install-deps.sh test installs it)"
done

# Source texts the window shows on its dark picture, where OCR reads them
# well (the texts in the widgets' boxes are the fit checks' and the unit
# tests').
on_picture=(" Windowed" "Resolution:" " Show Launcher on Startup")
note_format="Orvex did not close normally last time. It was started with: %s. You can change the options and launch again."
missing_game="Orvex could not be started."$'\n\n'"The game program is missing:"$'\n'"%s"
no_display="Orvex Launcher: cannot open a display: DISPLAY is not set"
usage="Usage: launcher [-show_launcher] [-language CODE] [-h | --help] [--version] [OPTION...] [-- OPTION...]"

e2e_start_xvfb 1920x1080
for code in de fr es pt_BR ja; do
    e2e_case "$code"
    e2e_store_prefs RunLauncher:1
    lang_store_gone_game "-no_launcher -windowed -30fps"
    e2e_stage_standin "$code" "exit 0"
    rm "$STANDIN_BUNDLE/Contents/MacOS/Orvex"

    lang_start_launcher "$code" "$STANDIN_BUNDLE"
    window=$(e2e_wait_window "$E2E_TITLE")
    shot=$E2E_TMP/$code-window.png
    e2e_screenshot "$window" "$shot"
    expected=()
    for text in "${on_picture[@]}"; do expected+=("$(lang_text "$code" "$text")"); done
    # The note's words around the options.
    note=$(lang_text "$code" "$note_format")
    expected+=("${note%%%s*}" "${note#*%s}")
    lang_expect_read "[$code] the window" "$(lang_read "$shot" "$code" negate)" "${expected[@]}"

    e2e_act "$window" launch
    # xdotool matches a name by its Latin-1 form: the box is found by the
    # title's first words, and its whole title (_NET_WM_NAME) compared.
    box=$(e2e_wait_window "Orvex Launcher - .*")
    e2e_expect_eq "[$code] the box's title" "$(lang_text "$code" "Orvex Launcher - Error")" "$(xdotool getwindowname "$box")"
    shot=$E2E_TMP/$code-box.png
    import -window "$box" "$shot"
    message=$(lang_text "$code" "$missing_game")
    lang_expect_read "[$code] the error box" "$(lang_read "$shot" "$code" plain)" \
        "$(head -n 1 <<<"$message")" "$(sed -n 3p <<<"$message")" "$(lang_text "$code" "Close")"
    e2e_key "$box" Escape
    e2e_wait_exit
    e2e_expect_eq "[$code] exit status after the box" 1 "$E2E_STATUS"

    out=$E2E_TMP/$code-no-display
    status=0
    env -u DISPLAY "LANGUAGE=$code" LC_ALL=C.UTF-8 "$E2E_BUNDLE/Contents/MacOS/launcher" >"$out.out" 2>"$out.err" || status=$?
    e2e_expect_eq "[$code] without a display, the line" "$(lang_text "$code" "$no_display")" "$(cat "$out.err")"
    e2e_expect_eq "[$code] without a display, the status" 1 "$status"
    e2e_expect_eq "[$code] the usage's first line" "$(lang_text "$code" "$usage")" \
        "$(LANGUAGE=$code LC_ALL=C.UTF-8 "$E2E_BUNDLE/Contents/MacOS/launcher" --help | head -n 1)"
done
# A system without a font that has Japanese letters: the window stays
# English rather than draw boxes, and the log says why; what is printed to a
# terminal, which has fonts of its own, speaks Japanese all the same.
e2e_case "Japanese without a Japanese font"
fonts=$E2E_TMP/latin-fonts.conf
printf '%s\n' '<?xml version="1.0"?>' '<!DOCTYPE fontconfig SYSTEM "fonts.dtd">' \
    "<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir><cachedir>$E2E_TMP/fc-cache</cachedir></fontconfig>" >"$fonts"
e2e_expect_eq "[no Japanese font] the usage's first line" "$(lang_text ja "$usage")" \
    "$(FONTCONFIG_FILE=$fonts LANGUAGE=ja LC_ALL=C.UTF-8 "$E2E_BUNDLE/Contents/MacOS/launcher" --help | head -n 1)"
e2e_start_launcher_via env FONTCONFIG_FILE="$fonts" LANGUAGE=ja LC_ALL=C.UTF-8 --
window=$(e2e_wait_window "$E2E_TITLE")
e2e_screenshot "$window" "$E2E_TMP/no-font.png"
lang_expect_read "[no Japanese font] the window" "$(lang_read "$E2E_TMP/no-font.png" en negate)" \
    "Windowed" "Resolution:" "Show Launcher on Startup"
e2e_key "$window" Escape
e2e_wait_exit
grep -qF "No font has the letters of [ja]; the launcher's texts stay English" "$E2E_LAUNCHER_LOG" ||
    e2e_fail "[no Japanese font] no log line says why: [$(cat "$E2E_LAUNCHER_LOG")]"
e2e_finish
