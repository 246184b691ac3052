# Private X servers and waiting for windows on them, for the run command, the
# benchmark and the tests (sourced by each).
#
# A server picks a free display number itself (-displayfd), so any number of
# them run side by side; it listens on no TCP port and keeps running when its
# last client leaves (-noreset). A start keeps the server's files in DIR,
# sets X_PID and X_DISPLAY (":N") and returns 0 once the server accepts
# clients; a server that does not come up within 20 s is stopped, its log
# goes to stderr and the start returns 1. Start a server from the shell that
# will stop it, not inside $(...): X_PID is that shell's child.

X_PID=
X_DISPLAY=
_X_XORG=/usr/lib/xorg/Xorg  # the server itself; /usr/bin/Xorg is a wrapper for consoles
_X_DUMMY_DRIVER=/usr/lib/xorg/modules/drivers/dummy_drv.so

x_start_xvfb() {  # DIR WIDTHxHEIGHT
    _x_prepare "$1" || return 1
    Xvfb -displayfd 3 -screen 0 "${2}x24" -nolisten tcp -noreset 3>"$1/display.fd" >"$1/server.log" 2>&1 &
    _x_await "$!" "$1" "$1/server.log"
}

# Prints what Xorg's dummy driver lacks here ("Xorg is not installed", ...);
# fails, printing nothing, when it can run.
x_xorg_dummy_missing() {
    if [ ! -x "$_X_XORG" ] && ! command -v Xorg >/dev/null; then
        echo "Xorg is not installed"
    elif [ ! -f "$_X_DUMMY_DRIVER" ]; then
        echo "the Xorg dummy video driver is not installed"
    else
        return 1
    fi
}

# Xorg with the dummy video driver and CONFIG (several modes, several
# outputs). The config is copied into DIR and named by a relative path: Xorg
# takes any path from root but only relative ones from other users. No input
# devices are added and no virtual terminal is switched, so a desktop
# machine's console and keyboard are left alone; xdotool works through XTEST
# regardless.
x_start_xorg_dummy() {  # DIR CONFIG
    local xorg=$_X_XORG
    [ -x "$xorg" ] || xorg=$(command -v Xorg) || { echo "Xorg is not installed" >&2; return 1; }
    _x_prepare "$1" && cp "$2" "$1/xorg.conf" || return 1
    (cd "$1" && exec "$xorg" -config xorg.conf -logfile "$1/Xorg.log" -displayfd 3 \
        -nolisten tcp -noreset -sharevts -novtswitch 3>"$1/display.fd" >"$1/server.log" 2>&1) &
    _x_await "$!" "$1" "$1/Xorg.log" "$1/server.log"
}

# Stops a server this shell started and waits for it to go (it removes its
# lock and socket on the way).
x_stop() {  # PID
    [ -n "$1" ] || return 0
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

# Polls every 0.1 s for a mapped window that `xdotool search --onlyvisible
# SEARCH...` finds (--name '^Title$', --pid N) and prints the first one's id.
# A search that fails means "not yet": xdotool gives up on an X error when a
# window it listed is gone before it looks at it, as short-lived windows go
# (a toolkit's probe window, say). Returns 1 after SECONDS, and 2 as soon as
# process PID has ended without such a window.
x_wait_window() {  # PID SECONDS SEARCH...
    local pid=$1 tries=$(($2 * 10)) id
    shift 2
    while [ "$tries" -gt 0 ]; do
        id=$(xdotool search --onlyvisible "$@" 2>/dev/null | head -n 1) || true
        if [ -n "$id" ]; then
            printf '%s\n' "$id"
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || return 2
        sleep 0.1
        tries=$((tries - 1))
    done
    return 1
}

_x_prepare() {  # DIR
    mkdir -p "$1" && rm -f "$1/display.fd" && mkfifo "$1/display.fd"
}

# The server writes its display number to the pipe once it accepts clients;
# a server that dies first closes the pipe, and the read ends at once.
_x_await() {  # PID DIR LOG...
    local pid=$1 dir=$2 display
    shift 2
    if read -r -t 20 display <"$dir/display.fd"; then
        X_PID=$pid X_DISPLAY=:$display
        return 0
    fi
    x_stop "$pid"
    X_PID= X_DISPLAY=
    echo "The X server did not start. Its log:" >&2
    tail -n 30 "$@" >&2 2>/dev/null || true
    return 1
}
