#!/usr/bin/env bash
# A bundle whose game executable is missing, cannot be run, or is refused by
# the system when it is started: Launch stores the settings, then an error box
# tells the user, the error is logged, and however the box ends (dismissed,
# or SIGTERM or SIGINT while it is up) the launcher exits with status 1; also
# on the direct launch, where the window never shows.
source "$(dirname "$0")/lib.sh"

no_program() { printf '\177ELF\002\001\001odd' >"$1"; }  # executable, but no program for any machine
no_interpreter() { printf '#!/nonexistent/orvex-interpreter\n' >"$1"; }
a_folder() { rm "$1" && mkdir "$1"; }  # passes the execute check

# name | how the copied bundle's game is broken | what the log line says after the path | path | how the box ends
cases=(
    "game missing|rm|is missing|window|Escape"
    "game not executable|chmod a-x|is not executable|window|Escape"
    "no program for this machine|no_program|: Exec format error|window|Escape"
    "interpreter missing|no_interpreter|: its interpreter [/nonexistent/orvex-interpreter] is missing|window|Escape"
    "a folder|a_folder|: Permission denied|window|Escape"
    "game missing, SIGTERM to the box|rm|is missing|window|TERM"
    "game missing, SIGINT to the box|rm|is missing|window|INT"
    "a folder, direct launch, SIGTERM to the box|a_folder|: Permission denied|direct|TERM"
    "game missing, direct launch, box dismissed|rm|is missing|direct|Escape"
)

e2e_start_xvfb 1920x1080
for row in "${cases[@]}"; do
    IFS='|' read -r name breakage says path ending <<<"$row"
    if [ "$path" = direct ]; then e2e_case "$name" FPS:0 Resolution:0 LaunchFlags:6 RunLauncher:0; else e2e_case "$name"; fi
    bundle=$E2E_TMP/case$E2E_CASE/Orvex.app
    mkdir -p "$(dirname "$bundle")"
    cp -a "$E2E_BUNDLE" "$bundle"
    game=$bundle/Contents/MacOS/Orvex
    $breakage "$game"

    e2e_start_launcher "$bundle"
    if [ "$path" = window ]; then
        window=$(e2e_wait_window "$E2E_TITLE")
        e2e_act "$window" windowed launch
    fi
    box=$(e2e_wait_window "$E2E_ERROR_TITLE")
    e2e_expect_eq "[$name] box class" 'WM_CLASS(STRING) = "Orvex", "Orvex"' "$(xprop -id "$box" WM_CLASS)"
    e2e_expect_eq "[$name] box icon" "32x32 middle-opaque corner-clear" "$(e2e_window_icon "$box")"
    case $ending in
        Escape) e2e_key "$box" Escape ;;
        *) kill -s "$ending" "$E2E_LAUNCHER_PID" ;;
    esac
    e2e_wait_exit 5  # a box that ignores the signal stays up for good
    e2e_expect_eq "[$name] exit status" 1 "$E2E_STATUS"
    seen="$(realpath "$bundle")/Contents/MacOS/Orvex"
    case $says in
        :*) line="ERROR: Cannot start Orvex: the system refused to run [$seen]$says" ;;
        *) line="ERROR: Cannot start Orvex: [$seen] $says" ;;
    esac
    grep -qFx "$line" "$E2E_LAUNCHER_LOG" ||
        e2e_fail "[$name] no line [$line] in the launcher's output: [$(cat "$E2E_LAUNCHER_LOG")]"
    if [ "$path" = window ]; then e2e_expect_prefs "LaunchFlags:7" "RunLauncher:1"; else e2e_expect_prefs_kept "[$name]"; fi
done
e2e_finish
