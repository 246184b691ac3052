# Shared by the end-to-end tests: each test sources this file, gets its own
# temporary folder (its HOME and XDG_DATA_HOME live there, never the real
# ones), starts its own X server and drives the staged launcher as a user
# would, with xdotool. Waits are bounded polls, so a fault fails instead of
# hanging; assertions print what differed.
set -euo pipefail

E2E_BUNDLE=${ORVEX_BUNDLE:?ORVEX_BUNDLE must name the staged Orvex.app}
E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$E2E_DIR/../../scripts/lib-x.sh"
E2E_TITLE="Orvex Launcher"
E2E_ERROR_TITLE="Orvex Launcher - Error"
E2E_SKIP=77
E2E_X_HELPER=${ORVEX_E2E_X_HELPER:-e2e_x_helper}  # built beside the tests
E2E_PROC_HELPER=${ORVEX_E2E_PROC_HELPER:-e2e_proc_helper}

E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/orvex-e2e.XXXXXX")
_e2e_pids=()
_e2e_exit_steps=()
_e2e_failures=0

# Runs COMMAND when the test ends, after its processes are gone (to remove
# what it made outside its folder).
e2e_at_exit() {  # COMMAND...
    _e2e_exit_steps+=("$(printf '%q ' "$@")")
}

# Whether PID is still one of this test's processes. A process that ended
# and was reaped leaves its number free for any other process on the
# machine, another test's among them. A child of this shell keeps its
# number until it is waited for; any other process the test started
# carries the test's mark in its environment.
export ORVEX_E2E_RUN=$E2E_TMP
_e2e_ours() {  # PID
    [ "$(_e2e_parent "$1")" = "$$" ] || grep -qzxF "ORVEX_E2E_RUN=$E2E_TMP" "/proc/$1/environ" 2>/dev/null
}

# The parent of process PID; nothing when it is gone.
_e2e_parent() {  # PID
    local stat parent
    { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 0
    read -r _ parent _ <<<"${stat##*) }"  # after the name in brackets: the state, then the parent
    printf '%s\n' "$parent"
}

# Every process a test started that is still there gets SIGTERM (X servers
# then remove their locks), and SIGKILL if it is still there five seconds
# later.
_e2e_cleanup() {
    local pid step tries=50
    for pid in "${_e2e_pids[@]}"; do _e2e_ours "$pid" && kill "$pid" 2>/dev/null || true; done
    for pid in "${_e2e_pids[@]}"; do
        while _e2e_ours "$pid" && [ "$tries" -gt 0 ]; do sleep 0.1; tries=$((tries - 1)); done
        _e2e_ours "$pid" && kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    for step in "${_e2e_exit_steps[@]}"; do eval "$step" || true; done
    if [ "${ORVEX_E2E_KEEP:-}" ]; then echo "kept $E2E_TMP"; else rm -rf "$E2E_TMP"; fi
}
trap _e2e_cleanup EXIT

export HOME=$E2E_TMP/home XDG_CONFIG_HOME=$E2E_TMP/home/.config XDG_CACHE_HOME=$E2E_TMP/home/.cache
mkdir -p "$HOME"
export SDL_AUDIODRIVER=dummy
unset DISPLAY WAYLAND_DISPLAY

# The sanitizers' suppressions, as a copy in the test's own folder: a process
# that the test runs as another user reads them there, wherever the checkout
# lies (under /root, say, where no other user may enter).
if [[ ${LSAN_OPTIONS:-} =~ (^|:)suppressions=([^:]+) ]]; then
    cp "${BASH_REMATCH[2]}" "$E2E_TMP/lsan.supp"
    export LSAN_OPTIONS=${LSAN_OPTIONS/"suppressions=${BASH_REMATCH[2]}"/suppressions=$E2E_TMP/lsan.supp}
fi

# ---- reporting ---------------------------------------------------------------

e2e_log() { printf '%s\n' "$*"; }

# Records a failure and goes on, so one run reports every difference.
e2e_fail() {
    printf 'FAIL: %s\n' "$*" >&2
    _e2e_failures=$((_e2e_failures + 1))
}

# Ends the test at once (for a state the remaining steps cannot work from).
e2e_die() {
    printf 'FAIL: %s\n' "$*" >&2
    [ -f "${E2E_LAUNCHER_LOG:-}" ] && { echo "--- launcher output:" >&2; cat "$E2E_LAUNCHER_LOG" >&2; }
    if [ -n "${DISPLAY:-}" ]; then
        echo "--- windows on the screen:" >&2
        xwininfo -root -children 2>&1 | sed -n '/children:/,$p' >&2 || true
        if [ "${ORVEX_E2E_KEEP:-}" ]; then import -window root "$E2E_TMP/screen-at-failure.png" 2>/dev/null || true; fi
    fi
    exit 1
}

e2e_skip() {
    printf 'SKIP: %s\n' "$*"
    exit "$E2E_SKIP"
}

e2e_finish() {
    if [ "$_e2e_failures" -ne 0 ]; then
        echo "$_e2e_failures check(s) failed" >&2
        exit 1
    fi
    echo "all checks passed"
}

e2e_expect_eq() {  # WHAT EXPECTED ACTUAL
    [ "$2" = "$3" ] || e2e_fail "$1: expected [$2], got [$3]"
}

# ---- the simulated user ------------------------------------------------------

# A fresh user: own data folder (where the launcher keeps its settings) and own
# stand-in log. Sets PREFS and ORVEX_STANDIN_LOG.
e2e_new_user() {  # NAME
    local dir=$E2E_TMP/users/$1
    mkdir -p "$dir"
    export XDG_DATA_HOME=$dir/data
    export ORVEX_STANDIN_LOG=$dir/standin.log
    PREFS=$XDG_DATA_HOME/Orvex/launcher/launcher.prefs
}

# One case of a table: its log line, a fresh user (case1, case2, ... in the
# order of the script's cases), and, given KEY:VALUE words, those settings
# stored and kept for e2e_expect_prefs_kept. Sets E2E_CASE, the case's number.
E2E_CASE=0
e2e_case() {  # NAME [KEY:VALUE...]
    E2E_CASE=$((E2E_CASE + 1))
    e2e_log "case: $1"
    e2e_new_user "case$E2E_CASE"
    shift
    [ $# -eq 0 ] && return 0
    e2e_store_prefs "$@"
    e2e_keep_prefs
}

# Writes a settings file as the toolkit would, from KEY:VALUE words.
e2e_store_prefs() {  # KEY:VALUE...
    mkdir -p "$(dirname "$PREFS")"
    {
        printf '; FLTK preferences file format 1.0\n; vendor: Wendleford\n; application: launcher\n\n[.]\n\n'
        local entry
        for entry in "$@"; do printf '%s\n' "$entry"; done
    } >"$PREFS"
}

# Keeps the settings file as it is now, for e2e_expect_prefs_kept.
e2e_keep_prefs() {
    cp "$PREFS" "$E2E_TMP/prefs-before"
}

e2e_expect_prefs_kept() {  # WHAT
    cmp -s "$E2E_TMP/prefs-before" "$PREFS" || e2e_fail "$1 the settings file changed: $(cat "$PREFS")"
}

# What a case left: the game started with GAME_ARGS, or none for -; the
# settings holding the KEY:VALUE words of STORED, or unchanged for -.
e2e_expect_outcome() {  # WHAT GAME_ARGS STORED
    if [ "$2" = - ]; then e2e_expect_no_game; else e2e_expect_game "$2"; fi
    if [ "$3" = - ]; then e2e_expect_prefs_kept "$1"; else e2e_expect_prefs $3; fi
}

e2e_pref() {  # KEY -> the stored value, empty when missing
    [ -f "$PREFS" ] || return 0
    sed -n "s/^$1:\(.*\)$/\1/p" "$PREFS" | head -n 1
}

e2e_expect_prefs() {  # KEY:VALUE...
    [ -f "$PREFS" ] || { e2e_fail "no settings file at $PREFS"; return 0; }
    local entry
    for entry in "$@"; do
        e2e_expect_eq "stored ${entry%%:*}" "${entry#*:}" "$(e2e_pref "${entry%%:*}")"
    done
}

# ---- X servers ---------------------------------------------------------------

# One server at a time: starting one stops the one before (scripts/lib-x.sh
# says how they start). Each keeps its files in a folder of its own.
_e2e_servers=0
_e2e_server_pid=

e2e_stop_server() {
    [ -n "$_e2e_server_pid" ] || return 0
    x_stop "$_e2e_server_pid"
    _e2e_server_pid=
    unset DISPLAY
}

_e2e_start_server() {  # START-FUNCTION ARG...
    e2e_stop_server
    _e2e_servers=$((_e2e_servers + 1))
    "$1" "$E2E_TMP/xserver-$_e2e_servers" "${@:2}" || e2e_die "the X server did not start"
    _e2e_server_pid=$X_PID
    _e2e_pids+=("$X_PID")
    export DISPLAY=$X_DISPLAY
}

# Xvfb with one screen of the given size.
e2e_start_xvfb() {  # WIDTHxHEIGHT
    _e2e_start_server x_start_xvfb "$1"
}

# Xorg with the dummy video driver and the given config; skips the test where
# they are missing.
e2e_start_xorg_dummy() {  # CONFIG
    local missing
    if missing=$(x_xorg_dummy_missing); then e2e_skip "$missing"; fi
    _e2e_start_server x_start_xorg_dummy "$1"
}

# Xorg's dummy driver with two displays side by side, as SDL counts them
# (tests/support/two-displays.sh says which sizes each has).
E2E_TWO_DISPLAYS=$E2E_DIR/../support/two-displays.sh
E2E_DISPLAY0_SIZES="1920x1080 1280x720 1024x768"
E2E_DISPLAY1_SIZES="1600x900 1280x720 1024x768"
E2E_DISPLAY1_BOUNDS="1600x900+1920+0"
e2e_start_xorg_two_displays() {
    e2e_start_xorg_dummy "$E2E_DIR/xorg-two-displays.conf"
    "$E2E_TWO_DISPLAYS" setup
}
e2e_unplug_display1() { "$E2E_TWO_DISPLAYS" unplug; }
e2e_plug_display1() { "$E2E_TWO_DISPLAYS" plug; }

# The mode OUTPUT shows now with its place, e.g. 1600x900+1920+0; empty when off.
e2e_output_geometry() {  # OUTPUT
    xrandr --current | awk -v output="$1" '$1 == output {
        for (i = 3; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+\+/) { print $i; exit } }'
}

# The sizes the server offers, from its own mode list: distinct width and
# height pairs, widest first, then tallest, as the launcher lists them.
e2e_offered_sizes() {
    xrandr --verbose | awk '
        /^[^ \t]/ { output = ($2 == "connected") }
        output && /^ +h: +width/ { w = $3 }
        output && /^ +v: +height/ { print w "x" $3 }' | sort -u | sort -t x -k1,1nr -k2,2nr
}

# ---- the launcher ------------------------------------------------------------

# Starts the launcher of BUNDLE (the staged one by default) in the background
# from an unrelated working directory, with ARGs on its command line. Sets
# E2E_LAUNCHER_PID and _LOG.
e2e_start_launcher() {  # [BUNDLE [ARG...]]
    e2e_start_launcher_via -- "$@"
}

# The same, started through COMMAND (which ends by running the launcher, as
# env or exec do), as a desktop or a shell that set something up first.
e2e_start_launcher_via() {  # COMMAND... -- [BUNDLE [ARG...]]
    local via=()
    while [ "$1" != -- ]; do
        via+=("$1")
        shift
    done
    shift
    local bundle=${1:-$E2E_BUNDLE}
    E2E_LAUNCHER_LOG=$E2E_TMP/launcher-$RANDOM.log
    (cd "$E2E_TMP" && exec "${via[@]}" "$bundle/Contents/MacOS/launcher" "${@:2}") >"$E2E_LAUNCHER_LOG" 2>&1 &
    E2E_LAUNCHER_PID=$!
    _e2e_pids+=("$E2E_LAUNCHER_PID")
}

e2e_launcher_alive() { kill -0 "$E2E_LAUNCHER_PID" 2>/dev/null; }

# Runs COMMAND every 0.1 s until it succeeds; fails when SECONDS pass first.
e2e_wait_until() {  # SECONDS COMMAND...
    local tries=$(($1 * 10))
    shift
    until "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

_e2e_window_manager_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# A window manager on the current server, as a desktop has one: focus,
# minimising and full screen then behave as a user sees them.
e2e_start_window_manager() {
    command -v openbox >/dev/null || e2e_skip "openbox is not installed"
    openbox >"$E2E_TMP/openbox.log" 2>&1 &
    _e2e_pids+=($!)
    e2e_wait_until 10 _e2e_window_manager_up || e2e_die "openbox did not start: $(cat "$E2E_TMP/openbox.log")"
}

# Polls for a mapped window whose whole title is TITLE; prints its id. Gives up
# when the launcher ends first or after SECONDS.
e2e_wait_window() {  # TITLE [SECONDS]
    local status=0
    x_wait_window "$E2E_LAUNCHER_PID" "${2:-20}" --name "^$1\$" || status=$?
    case $status in
        0) ;;
        2) e2e_die "the launcher ended before a window \"$1\" was shown" ;;
        *) e2e_die "no window \"$1\" was shown" ;;
    esac
}

# Waits for the launcher to end and sets E2E_STATUS to its exit status.
e2e_wait_exit() {  # [SECONDS]
    local tries=$((${1:-20} * 10))
    while e2e_launcher_alive && [ "$tries" -gt 0 ]; do
        sleep 0.1
        tries=$((tries - 1))
    done
    e2e_launcher_alive && e2e_die "the launcher did not end"
    E2E_STATUS=0
    wait "$E2E_LAUNCHER_PID" || E2E_STATUS=$?
}

e2e_window_size() {  # WINDOW -> WIDTHxHEIGHT
    xwininfo -id "$1" | awk '/^ +Width:/ {w=$2} /^ +Height:/ {h=$2} END {print w "x" h}'
}

# ---- the stand-in game -------------------------------------------------------

# Waits until the stand-in has recorded one run; sets E2E_GAME_ARGS and _CWD.
e2e_wait_game() {  # [SECONDS]
    local tries=$((${1:-10} * 10))
    while [ "$(wc -l <"$ORVEX_STANDIN_LOG" 2>/dev/null || echo 0)" -lt 2 ] && [ "$tries" -gt 0 ]; do
        sleep 0.1
        tries=$((tries - 1))
    done
    E2E_GAME_ARGS=$(sed -n 1p "$ORVEX_STANDIN_LOG" 2>/dev/null) || true
    E2E_GAME_CWD=$(sed -n 2p "$ORVEX_STANDIN_LOG" 2>/dev/null) || true
    [ -f "$ORVEX_STANDIN_LOG" ] || { e2e_fail "the game was not started"; return 0; }
    e2e_expect_eq "lines the game recorded (one run)" 2 "$(wc -l <"$ORVEX_STANDIN_LOG")"
}

# Checks that the game recorded ARGS, run from the bundle's MacOS folder.
e2e_expect_game() {  # ARGS [BUNDLE]
    e2e_wait_game
    e2e_expect_eq "game arguments" "$1" "$E2E_GAME_ARGS"
    e2e_expect_eq "game working directory" "$(realpath "${2:-$E2E_BUNDLE}/Contents/MacOS")" "$E2E_GAME_CWD"
}

# Processes that carry the user's stand-in log in their environment and are
# not this shell's own (the launchers, servers and tools it started): games
# started for that user and still running. Sets _E2E_GAMES, their pids.
_e2e_find_running_games() {
    local found pid parent
    _E2E_GAMES=()
    mapfile -t found < <(grep -lzxF "ORVEX_STANDIN_LOG=$ORVEX_STANDIN_LOG" /proc/[0-9]*/environ 2>/dev/null)
    for pid in "${found[@]}"; do
        pid=${pid#/proc/}
        pid=${pid%/environ}
        parent=$(_e2e_parent "$pid")
        [ -z "$parent" ] || [ "$parent" = "$$" ] || _E2E_GAMES+=("$pid")
    done
}

# Once the launchers that could have started the game have ended, their
# spawns have returned: a game they started is running or has recorded
# itself, so one look at both tells, without waiting.
e2e_expect_no_game() {
    local pid
    [ ! -e "$ORVEX_STANDIN_LOG" ] || e2e_fail "the game was started: $(tr '\n' ' ' <"$ORVEX_STANDIN_LOG")"
    _e2e_find_running_games
    for pid in "${_E2E_GAMES[@]}"; do
        e2e_fail "a game runs: process $pid, $(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline")"
    done
}

# Waits until no game started for the user runs (SECONDS at most), so that
# every game started has recorded itself.
e2e_wait_games_ended() {  # [SECONDS]
    local tries=$((${1:-10} * 10))
    _e2e_find_running_games
    while [ "${#_E2E_GAMES[@]}" -gt 0 ]; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || { e2e_fail "games still running: ${_E2E_GAMES[*]}"; return 0; }
        sleep 0.1
        _e2e_find_running_games
    done
}

# A copy of the bundle whose game is a script: it records its words and
# working directory as the real stand-in does, its process id, and whatever
# of the variables that drive the test controller (LD_PRELOAD, ORVEX_E2E_PAD...) reached it; then it
# runs BODY. Sets STANDIN_BUNDLE.
e2e_stage_standin() {  # NAME BODY
    STANDIN_BUNDLE=$E2E_TMP/$1/Orvex.app
    mkdir -p "$(dirname "$STANDIN_BUNDLE")"
    cp -a "$E2E_BUNDLE" "$STANDIN_BUNDLE"
    local game=$STANDIN_BUNDLE/Contents/MacOS/Orvex
    rm "$game"
    printf '%s\n' '#!/bin/sh' \
        'printf "%s\n" "$*" "$(pwd -P)" >>"$ORVEX_STANDIN_LOG"' \
        'echo $$ >"$ORVEX_STANDIN_LOG.pid"' \
        'env | grep -E "^(LD_PRELOAD|ORVEX_E2E_PAD(_STAMP|_GO)?)=" >>"$ORVEX_STANDIN_LOG.env"' \
        "$2" >"$game"
    chmod a+x "$game"
}

# The test's own variables that reached the staged stand-in; none is right.
e2e_expect_clean_game_environment() {  # WHAT
    [ ! -s "$ORVEX_STANDIN_LOG.env" ] ||
        e2e_fail "$1 the game got the tests' variables: $(tr '\n' ' ' <"$ORVEX_STANDIN_LOG.env")"
}

# ---- acting on the window ----------------------------------------------------

# Widget centres in the window at its unscaled 602 x 331 layout.
declare -A E2E_SPOT=(
    [windowed]="103 83" [vsync]="86 121" [post]="111 159" [show]="171 291"
    [resolution]="312 84" [fps]="312 161" [launch]="312 234" [reset]="74 226"
    [display]="498 84" [refresh]="498 161"
)

# Clicks a widget by name, scaling its centre by the window's width / 602.
e2e_click() {  # WINDOW WIDGET
    local spot=${E2E_SPOT[$2]:?unknown widget $2} width
    width=$(e2e_window_size "$1")
    width=${width%x*}
    set -- "$1" $spot
    xdotool mousemove --window "$1" $(($2 * width / 602)) $(($3 * width / 602)) click 1
}

# Top-level windows shown now (the launcher's, its open menus, tooltips).
e2e_shown_windows() {
    local id count=0
    for id in $(xwininfo -root -children | awk '/^ +0x/ {print $1}'); do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && count=$((count + 1))
    done
    echo "$count"
}

_e2e_wait_shown() {  # COMPARISON COUNT WHAT
    local tries=100
    while ! [ "$(e2e_shown_windows)" "$1" "$2" ]; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || e2e_die "$3"
        sleep 0.1
    done
}

# Picks item K of a choice as a user does: open it, Down K times, Return.
# The menu opens on the item chosen now, so K counts from there: from Auto,
# item K; a negative K goes up. Keys go to the window under the pointer, so
# they wait for the menu to be up, and the next action waits for it to be
# gone.
e2e_pick() {  # WINDOW CHOICE K
    local before keys=() i key=Down steps=$3
    [ "$steps" -ge 0 ] || { key=Up; steps=$((-steps)); }
    before=$(e2e_shown_windows)
    e2e_click "$1" "$2"
    _e2e_wait_shown -gt "$before" "the menu of $2 did not open"
    for ((i = 0; i < steps; i++)); do keys+=("$key"); done
    xdotool key --delay 40 "${keys[@]}" Return
    _e2e_wait_shown -le "$before" "the menu of $2 did not close"
}

e2e_key() {  # WINDOW KEY...
    local window=$1
    shift
    xdotool mousemove --window "$window" 5 5 key --delay 40 "$@"
}

# Runs a list of user actions on the window: a widget name clicks it,
# NAME=K picks item K of a choice, key:KEY presses a key.
e2e_act() {  # WINDOW ACTION...
    local window=$1 action
    shift
    for action in "$@"; do
        case $action in
            *=*) e2e_pick "$window" "${action%%=*}" "${action#*=}" ;;
            key:*) e2e_key "$window" "${action#key:}" ;;
            *) e2e_click "$window" "$action" ;;
        esac
    done
}

# ---- pictures ----------------------------------------------------------------

e2e_image_size() { identify -format '%wx%h' "$1"; }

# Mean and brightest brightness of a picture, each 0 to 100.
e2e_image_brightness() { convert "$1" -colorspace Gray -format '%[fx:int(100*mean+0.5)]' info:; }
e2e_image_brightest() { convert "$1" -colorspace Gray -format '%[fx:int(100*maxima+0.5)]' info:; }

# The first picture in a window's _NET_WM_ICON (what title bars and task
# switchers show) as "WIDTHxHEIGHT", then whether its middle pixel is opaque
# and its corner transparent, as the icon's rounded square makes them:
# "128x128 middle-opaque corner-clear". "none" without an icon.
e2e_window_icon() {  # WINDOW
    xprop -notype -id "$1" 32c _NET_WM_ICON 2>/dev/null | awk -F' = ' '
        NF == 2 { n = split($2, v, ", "); w = v[1]; h = v[2]
            if (n < 2 + w * h) { print "short"; exit }
            mid = v[3 + int(h / 2) * w + int(w / 2)]; corner = v[3]
            printf "%dx%d %s %s\n", w, h, int(mid / 16777216) == 255 ? "middle-opaque" : "middle-see-through",
                int(corner / 16777216) == 0 ? "corner-clear" : "corner-filled"; found = 1; exit }
        END { if (!found) print "none" }'
}

# Screenshot of the window once it is drawn: the light labels show.
e2e_screenshot() {  # WINDOW FILE
    local tries=50
    while [ "$tries" -gt 0 ]; do
        import -window "$1" "$2"
        [ "$(e2e_image_brightest "$2")" -lt 80 ] || return 0
        sleep 0.1
        tries=$((tries - 1))
    done
    e2e_fail "the window never showed its light labels"
}

# ---- watching the screen -----------------------------------------------------

# Records every window that appears on the screen from now on (xev on the
# root window). Returns once xev is seen listening, through a root property
# change it must report.
e2e_watch_windows() {
    E2E_XEV_LOG=$E2E_TMP/xev-$RANDOM.log
    xev -root -event substructure -event property >"$E2E_XEV_LOG" 2>&1 &
    _e2e_pids+=($!)
    local tries=100
    while ! grep -q PropertyNotify "$E2E_XEV_LOG" && [ "$tries" -gt 0 ]; do
        xprop -root -f _ORVEX_E2E_PROBE 8s -set _ORVEX_E2E_PROBE "$tries"
        sleep 0.1
        tries=$((tries - 1))
    done
    grep -q PropertyNotify "$E2E_XEV_LOG" || e2e_die "xev did not start watching"
}

e2e_windows_mapped() { grep -c '^MapNotify' "$E2E_XEV_LOG" || true; }
