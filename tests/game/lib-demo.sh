# Shared by the demo's end-to-end tests (on top of the launcher's lib.sh):
# starting the staged demo, its keys, reading its screen and its window.
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"

DEMO=$E2E_BUNDLE/Contents/MacOS/Orvex
READ_SCREEN=$E2E_DIR/../support/read-screen.sh
unset ORVEX_STANDIN_LOG  # the stand-in's recording role is not wanted here
export XDG_DATA_HOME=$E2E_TMP/data

squeeze() { tr 'A-Z' 'a-z' | tr -cd 'a-z0-9'; }  # OCR's reading of "-", "_" and spaces does not count

# Starts the demo from an unrelated folder and waits for its window; sets
# DEMO_WINDOW, and E2E_LAUNCHER_PID, which the lib's waits follow.
demo_start() {  # ARGS...
    E2E_LAUNCHER_LOG=$E2E_TMP/demo-$RANDOM.log
    (cd "$E2E_TMP" && exec "$DEMO" "$@") >"$E2E_LAUNCHER_LOG" 2>&1 &
    E2E_LAUNCHER_PID=$!
    _e2e_pids+=("$E2E_LAUNCHER_PID")
    DEMO_WINDOW=$(x_wait_window "$E2E_LAUNCHER_PID" 20 --pid "$E2E_LAUNCHER_PID") ||
        e2e_die "no demo window for: $*"
}

demo_key() {  # KEY
    xdotool windowfocus --sync "$DEMO_WINDOW" key "$1"
}

demo_quit() {  # WHAT
    demo_key Escape
    e2e_wait_exit
    e2e_expect_eq "$1: exit status after Escape" 0 "$E2E_STATUS"
}

# Polls until every TEXT is on the window, as OCR reads it (10 s at most).
demo_expect_on_screen() {  # WHAT TEXT...
    local what=$1 shot=$E2E_TMP/demo-shot.png tries=20 reading text missing
    shift
    while :; do
        import -window "$DEMO_WINDOW" "$shot"
        reading=$("$READ_SCREEN" "$shot")
        missing=
        for text in "$@"; do
            [[ $(squeeze <<<"$reading") == *$(squeeze <<<"$text")* ]] || missing+="[$text] "
        done
        [ -n "$missing" ] || return 0
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || { e2e_fail "$what: not on the screen: $missing; OCR read: $(tr '\n' '|' <<<"$reading")"; return 0; }
        sleep 0.2
    done
}

# Polls until COMMAND prints EXPECTED (10 s at most), so a change the server
# is still making is waited for, not raced.
expect_soon() {  # WHAT EXPECTED COMMAND...
    local what=$1 expected=$2 actual tries=50
    shift 2
    while :; do
        actual=$("$@" 2>/dev/null) || true
        [ "$actual" != "$expected" ] && [ "$tries" -gt 0 ] || break
        sleep 0.2
        tries=$((tries - 1))
    done
    e2e_expect_eq "$what" "$expected" "$actual"
}

window_geometry() {  # WIDTHxHEIGHT+X+Y of the demo's window
    xwininfo -id "$DEMO_WINDOW" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /^ +Width:/ {w=$2} /^ +Height:/ {h=$2} END {print w "x" h "+" x "+" y}'
}
window_size() { window_geometry | sed 's/+.*//'; }

# The mode the output shows now, e.g. 1280x720 (its CRTC's size).
screen_mode() {
    xrandr --current | awk '/ connected/ {
        for (i = 3; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+\+/) { sub(/\+.*/, "", $i); print $i; exit } }'
}

