#!/usr/bin/env bash
# The toolkit's own option stores (~/.fltk/fltk.org/fltk.prefs, and
# /etc/fltk/fltk.org/fltk.prefs) are never written: the staged launcher runs
# with the preloaded kill_on_write library, which kills it the moment it
# opens either for writing. A pointer resting on a widget makes the toolkit
# ask for its tooltip option (its first question, which used to rewrite both
# stores): the tooltip shows, also where the user's store turns tooltips
# off, since the launcher's options are its own; then Return launches.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/lib-robustness.sh"
preload=${ORVEX_KILL_ON_WRITE:?ORVEX_KILL_ON_WRITE must name the kill_on_write library}

e2e_start_xvfb 1024x768
for case in without_store with_store; do
    e2e_log "case: $case"
    e2e_new_user "$case"
    export HOME=$E2E_TMP/users/$case/home
    store=$HOME/.fltk/fltk.org/fltk.prefs
    if [ "$case" = with_store ]; then
        mkdir -p "$(dirname "$store")"
        printf '; FLTK preferences file format 1.0\n; vendor: fltk.org\n; application: fltk\n\n[.]\n\n\n[./options]\n\nShowTooltips:0\n' >"$store"
        cp "$store" "$E2E_TMP/store-before"
    else
        mkdir -p "$HOME"
    fi

    ORVEX_KILL_PATH='*/fltk.org/fltk.prefs' LD_PRELOAD=$preload e2e_start_launcher
    window=$(e2e_wait_window "$E2E_TITLE")
    read -r x y <<<"${E2E_SPOT[windowed]}"
    before=$(e2e_shown_windows)
    xdotool mousemove --window "$window" "$x" "$y"
    _e2e_wait_shown -gt "$before" "[$case] no tooltip was shown"
    e2e_key "$window" Return
    e2e_wait_exit 30
    e2e_expect_eq "[$case] status" 0 "$E2E_STATUS"
    ! grep -q "kill_on_write: killed" "$E2E_LAUNCHER_LOG" || e2e_fail "[$case] an option store was opened for writing"
    e2e_expect_game "-no_launcher"
    if [ "$case" = with_store ]; then
        cmp -s "$store" "$E2E_TMP/store-before" || e2e_fail "[$case] the user's option store changed"
    else
        [ ! -e "$HOME/.fltk" ] || e2e_fail "[$case] a toolkit store appeared: $(find "$HOME/.fltk")"
    fi
done
e2e_finish
