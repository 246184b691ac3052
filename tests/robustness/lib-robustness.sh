# Helpers of the robustness scripts, on top of tests/e2e/lib.sh (sourced
# first).

ROBUST_FIXTURE_TOOL=${ORVEX_PREFS_FIXTURE:-}
ROBUST_NOT_STORED="Could not store the launcher settings in ["
ROBUST_SIZE_GONE="The stored resolution ["
ROBUST_DAMAGED_END="] is damaged; the defaults are shown"

# A fresh user as e2e_new_user makes one, with a home of its own too, since
# the toolkit's user store lives there.
robust_new_user() {  # NAME
    e2e_new_user "$1"
    export HOME=$E2E_TMP/users/$1/home
    mkdir -p "$HOME"
}

# Fails unless the launcher's output holds TEXT (a fixed string).
robust_expect_output() {  # WHAT TEXT
    grep -qF -- "$2" "$E2E_LAUNCHER_LOG" ||
        e2e_fail "$1: no [$2] in the launcher's output: $(tr '\n' '|' <"$E2E_LAUNCHER_LOG")"
}

robust_expect_no_output() {  # WHAT TEXT
    ! grep -qF -- "$2" "$E2E_LAUNCHER_LOG" || e2e_fail "$1: [$2] in the launcher's output"
}

# A status from the shell above 128 means the process died of a signal.
robust_expect_no_crash() {  # WHAT STATUS
    [ "$2" -lt 128 ] || e2e_fail "$1: the launcher died of signal $(($2 - 128))"
}

# A copy of a file's bytes (or of its absence) to compare with later.
robust_snapshot() {  # FILE SNAPSHOT
    if [ -f "$1" ]; then cp "$1" "$2"; else rm -f "$2"; fi
}

robust_expect_same() {  # WHAT FILE SNAPSHOT
    if [ -f "$3" ]; then
        cmp -s "$2" "$3" || e2e_fail "$1: the settings file changed"
    else
        [ ! -e "$2" ] || e2e_fail "$1: a settings file appeared"
    fi
}

# Starts the staged launcher as e2e_start_launcher does, through a wrapper
# command that execs it in the same process (env, valgrind ...), so that
# E2E_LAUNCHER_PID is the launcher's own.
robust_start_launcher_with() {  # WRAPPER...
    E2E_LAUNCHER_LOG=$E2E_TMP/launcher-$RANDOM.log
    (cd "$E2E_TMP" && exec "$@" "$E2E_BUNDLE/Contents/MacOS/launcher") >"$E2E_LAUNCHER_LOG" 2>&1 &
    E2E_LAUNCHER_PID=$!
    _e2e_pids+=("$E2E_LAUNCHER_PID")
}

# How many times the stand-in recorded a start (two lines each).
robust_game_runs() {
    local lines
    lines=$(wc -l 2>/dev/null <"$ORVEX_STANDIN_LOG") || lines=0
    echo $((lines / 2))
}
