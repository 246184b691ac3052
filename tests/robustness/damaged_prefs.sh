#!/usr/bin/env bash
# The staged launcher over the table of damaged settings stores that the
# in-process test uses (prefs_fixture): the window maps, Return launches the
# game with the flags the store's rules give, the exit status is 0, a store
# that cannot be written is reported on stderr and in a message box, shown
# before the game starts, and a stored size that the display lacks in one
# line. A row whose store turns the launcher off must start the game at once,
# storing nothing.
# ROBUST_PREFS_ROWS may name the rows to run (all by default).
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/lib-robustness.sh"
[ -x "$ROBUST_FIXTURE_TOOL" ] || e2e_die "ORVEX_PREFS_FIXTURE must name the prefs_fixture tool"

# The rows assume one display mode of 1024x768, as SDL's dummy driver gives.
e2e_start_xvfb 1024x768
rows=0 skipped=0
for id in ${ROBUST_PREFS_ROWS:-$("$ROBUST_FIXTURE_TOOL" list)}; do
    robust_new_user "$id"
    eval "$("$ROBUST_FIXTURE_TOOL" make "$id" "$XDG_DATA_HOME" "$HOME")"
    if [ -n "$fixture_skip" ]; then
        e2e_log "skipped: $id ($fixture_description): $fixture_skip"
        skipped=$((skipped + 1))
        continue
    fi
    e2e_log "case: $id ($fixture_description)"
    export XDG_DATA_HOME=$fixture_data_home HOME=$fixture_home
    rows=$((rows + 1))
    [ "$fixture_store" != untouched ] || robust_snapshot "$fixture_store_file" "$E2E_TMP/$id.before"

    e2e_start_launcher
    if [ "$fixture_shown" = 1 ]; then
        window=$(e2e_wait_window "$E2E_TITLE")
        e2e_key "$window" Return
        if [ "$fixture_store" = not_stored ]; then
            box=$(e2e_wait_window "$E2E_ERROR_TITLE")
            [ ! -e "$ORVEX_STANDIN_LOG" ] || e2e_fail "[$id] the game started before the box was dismissed"
            e2e_key "$box" Escape
        fi
    fi
    e2e_wait_exit 30
    e2e_expect_eq "[$id] exit status" 0 "$E2E_STATUS"
    e2e_expect_game "$fixture_args"
    if [ -n "$fixture_notice" ]; then
        e2e_expect_eq "[$id] lines [$fixture_notice]" 1 "$(grep -cF -- "$fixture_notice" "$E2E_LAUNCHER_LOG")"
    else
        robust_expect_no_output "[$id]" "$ROBUST_SIZE_GONE"
    fi

    e2e_expect_eq "[$id] damaged-file lines" "$fixture_damaged" \
        "$(grep -cF -- "$ROBUST_DAMAGED_END" "$E2E_LAUNCHER_LOG" || true)"

    case $fixture_store in
        stored)
            PREFS=$fixture_store_file
            e2e_expect_prefs $fixture_entries
            robust_expect_no_output "[$id]" "$ROBUST_NOT_STORED"
            ;;
        not_stored) robust_expect_output "[$id] error line" "ERROR: $ROBUST_NOT_STORED" ;;
        untouched) robust_expect_same "[$id]" "$fixture_store_file" "$E2E_TMP/$id.before" ;;
    esac
done
e2e_log "$rows rows run, $skipped skipped"
e2e_finish
