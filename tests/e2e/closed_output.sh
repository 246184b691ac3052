#!/usr/bin/env bash
# A closed output never ends the launcher: started with its output and error
# going into a pipe whose reader has gone (as in `launcher -foo 2>&1 | true`),
# every line it writes fails, and it runs as it would otherwise. The line
# naming a launch option comes first of all; a save that fails writes an error line
# before its box, which still shows, and the game still starts, with SIGPIPE
# at its default (the stand-in writes nothing to that output; the real game
# would meet the closed pipe as any program does).
source "$(dirname "$0")/lib.sh"

# name | launcher arguments (- for none) | stored settings | settings file | what the user does
cases=(
    "a launch option, then Launch|-foo|LaunchFlags:6 RunLauncher:1|file|launch"
    "a launch option, the direct launch|-foo|LaunchFlags:7 RunLauncher:0|file|-"
    "a save that fails (a folder where the file goes)|-|-|folder|launch"
)

e2e_start_xvfb 1024x768
for row in "${cases[@]}"; do
    IFS='|' read -r name arguments stored place action <<<"$row"
    if [ "$stored" = - ]; then e2e_case "$name"; else e2e_case "$name" $stored; fi
    [ "$place" = folder ] && mkdir -p "$PREFS"
    # Bit 13 of the ignored signals' mask: SIGPIPE.
    e2e_stage_standin "case$E2E_CASE" \
        'mask=$(awk "/^SigIgn/ {print \$2}" /proc/$$/status); echo $(((0x$mask >> 12) & 1)) >"$ORVEX_STANDIN_LOG.pipe"'
    words=()
    [ "$arguments" = - ] || words=($arguments)
    e2e_start_launcher_via "$E2E_PROC_HELPER" exec -c -- "$STANDIN_BUNDLE" "${words[@]}"
    if [ "$action" = launch ]; then
        e2e_act "$(e2e_wait_window "$E2E_TITLE")" launch
        # The settings could not be stored: told, then the game starts.
        [ "$place" = folder ] && e2e_key "$(e2e_wait_window "$E2E_ERROR_TITLE")" Escape
    fi
    e2e_wait_exit
    e2e_expect_eq "[$name] exit status" 0 "$E2E_STATUS"
    expected=-no_launcher
    case $stored in *RunLauncher:0*) expected+=" -windowed" ;; esac
    [ "$arguments" = - ] || expected+=" $arguments"
    e2e_expect_game "$expected" "$STANDIN_BUNDLE"
    e2e_expect_eq "[$name] SIGPIPE ignored in the game" 0 "$(cat "$ORVEX_STANDIN_LOG.pipe" 2>/dev/null)"
    if [ "$place" = folder ]; then
        [ -d "$PREFS" ] || e2e_fail "[$name] the folder where the file goes was replaced"
    else
        e2e_expect_prefs $stored
    fi
done
e2e_finish
