#!/usr/bin/env bash
# A bundle whose game executable is missing, cannot be run, or is refused by
# the system when it is started: Launch stores the settings, then an error box
# tells the user, the error is logged, and once the box is dismissed the
# launcher exits with status 1.
source "$(dirname "$0")/lib.sh"

no_program() { printf '\177ELF\002\001\001odd' >"$1"; }  # executable, but no program for any machine
no_interpreter() { printf '#!/nonexistent/orvex-interpreter\n' >"$1"; }
a_folder() { rm "$1" && mkdir "$1"; }  # passes the execute check

# name | how the copied bundle's game is broken | what the log line says after the path
cases=(
    "game missing|rm|is missing or not executable"
    "game not executable|chmod a-x|is missing or not executable"
    "no program for this machine|no_program|: Exec format error"
    "interpreter missing|no_interpreter|: its interpreter [/nonexistent/orvex-interpreter] is missing"
    "a folder|a_folder|: Permission denied"
)

e2e_start_xvfb 1920x1080
n=0
for row in "${cases[@]}"; do
    IFS='|' read -r name breakage says <<<"$row"
    n=$((n + 1))
    e2e_log "case: $name"
    e2e_new_user "case$n"
    bundle=$E2E_TMP/case$n/Orvex.app
    mkdir -p "$(dirname "$bundle")"
    cp -a "$E2E_BUNDLE" "$bundle"
    game=$bundle/Contents/MacOS/Orvex
    $breakage "$game"

    e2e_start_launcher "$bundle"
    window=$(e2e_wait_window "$E2E_TITLE")
    e2e_act "$window" windowed launch
    box=$(e2e_wait_window "$E2E_ERROR_TITLE")
    e2e_expect_eq "[$name] box class" 'WM_CLASS(STRING) = "Orvex", "Orvex"' "$(xprop -id "$box" WM_CLASS)"
    e2e_expect_eq "[$name] box icon" "32x32 middle-opaque corner-clear" "$(e2e_window_icon "$box")"
    e2e_key "$box" Escape
    e2e_wait_exit
    e2e_expect_eq "[$name] exit status" 1 "$E2E_STATUS"
    seen="$(realpath "$bundle")/Contents/MacOS/Orvex"
    case $says in
        :*) line="ERROR: Cannot start Orvex: the system refused to run [$seen]$says" ;;
        *) line="ERROR: Cannot start Orvex: [$seen] $says" ;;
    esac
    grep -qFx "$line" "$E2E_LAUNCHER_LOG" ||
        e2e_fail "[$name] no line [$line] in the launcher's output: [$(cat "$E2E_LAUNCHER_LOG")]"
    e2e_expect_prefs "LaunchFlags:7" "RunLauncher:1"
done
e2e_finish
