#!/usr/bin/env bash
# One launcher per user, where another user can reach the same folder (a
# shared, world-writable data folder): a lock or a socket that another user
# made, or a peer on the socket that is another user, is not taken for the
# user's own launcher. The launcher is never told to have brought a window
# forward by another user, and does not bring its own forward for one. Needs
# root, to make the other user.
source "$(dirname "$0")/lib.sh"

[ "$(id -u)" -eq 0 ] || e2e_skip "needs root to add another user (useradd)"
command -v useradd >/dev/null || e2e_skip "useradd is not installed"

# Users left by a run that was killed before its cleanup (their test's
# process is gone) go first.
for stale in $(getent passwd | sed -n 's/^\(orvex-e2e-\([0-9]*\)\):.*/\1 \2/p' | awk '{print $1 ":" $2}'); do
    [ -e "/proc/${stale#*:}" ] || userdel "${stale%%:*}" 2>/dev/null || true
done
OTHER=orvex-e2e-$$
useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$OTHER"
e2e_at_exit userdel "$OTHER"
AS_OTHER=(setpriv --reuid="$OTHER" --regid="$OTHER" --clear-groups --)

# Where the other user can go: the test's folder is passable, the data folder
# open to all (sticky, as /tmp), and the helper a copy that user can run.
chmod 711 "$E2E_TMP"
SHARED=$E2E_TMP/shared
mkdir -p -m 1777 "$SHARED"
install -m 755 "$E2E_PROC_HELPER" "$SHARED/proc_helper"

UNREACHABLE="Another Orvex Launcher is open but cannot be reached; this one ends"

# The user's folder of settings inside the shared data folder, made by OWNER
# (root or other) open to all, as a careless shared set-up has it.
shared_user() {  # NAME OWNER
    e2e_new_user "$1"
    export XDG_DATA_HOME=$SHARED/$1
    PREFS=$XDG_DATA_HOME/Orvex/launcher/launcher.prefs
    PLACE=$(dirname "$PREFS")
    if [ "$2" = other ]; then "${AS_OTHER[@]}" mkdir -p -m 1777 "$XDG_DATA_HOME" "$XDG_DATA_HOME/Orvex" "$PLACE"
    else mkdir -p -m 1777 "$XDG_DATA_HOME" "$XDG_DATA_HOME/Orvex" "$PLACE"; fi
}

# Each process started in the background is the one that runs to the end
# (no shell or parent left between), so the test's cleanup ends it.
answering_at() {  # PATH: another user's socket that answers every knock
    "${AS_OTHER[@]}" "$SHARED/proc_helper" answer "$1" &
    _e2e_pids+=($!)
    e2e_wait_until 10 test -S "$1" || e2e_die "the other user's socket did not appear at $1"
}

holding_lock() {  # [AS-USER...]: holds the lock of $PLACE as the user, or as AS-USER runs it
    local lock=$PLACE/launcher.lock
    "$@" bash -c 'exec 9>>"$1" && flock 9 && exec sleep 120' holder "$lock" &
    _e2e_pids+=($!)
    # Only once the holder made it: a look that came first would make it the user's.
    e2e_wait_until 10 test -e "$lock" || e2e_die "the lock was not made"
    e2e_wait_until 10 bash -c "! flock -n '$lock' true" || e2e_die "the lock was not taken"
}

no_claim() {  # WHAT
    ! grep -qF "brought forward" "$E2E_LAUNCHER_LOG" ||
        e2e_fail "[$1] told of a window brought forward: $(tr '\n' '|' <"$E2E_LAUNCHER_LOG")"
}

e2e_start_xvfb 1920x1080

# ---- the other user's launcher holds the lock there and answers ----
shared_user other_lock other
holding_lock "${AS_OTHER[@]}"
answering_at "$PLACE/launcher.socket"
e2e_start_launcher
window=$(e2e_wait_window "$E2E_TITLE")
no_claim "lock of another user"
grep -qF "Not checking for another open launcher: [$PLACE/launcher.lock] belongs to another user" "$E2E_LAUNCHER_LOG" ||
    e2e_fail "[lock of another user] no line saying why: $(tr '\n' '|' <"$E2E_LAUNCHER_LOG")"
e2e_key "$window" Escape
e2e_wait_exit
e2e_expect_eq "[lock of another user] exit status" 0 "$E2E_STATUS"

# ---- the user's lock is held, the socket beside it is another user's ----
# name | how the socket comes to be another user's
socket_cases=(
    "socket of another user|made"
    "socket of the user with another user listening|handed over"
)
for row in "${socket_cases[@]}"; do
    IFS='|' read -r name how <<<"$row"
    shared_user "socket-${how// /-}" root
    holding_lock
    if [ "$how" = made ]; then
        answering_at "$PLACE/launcher.socket"
    else
        answering_at "$SHARED/handed-over.socket"
        mv "$SHARED/handed-over.socket" "$PLACE/launcher.socket"
        chown root:root "$PLACE/launcher.socket"
    fi
    e2e_start_launcher
    e2e_wait_exit 10
    e2e_expect_eq "[$name] exit status" 1 "$E2E_STATUS"
    no_claim "$name"
    grep -qF "$UNREACHABLE" "$E2E_LAUNCHER_LOG" ||
        e2e_fail "[$name] expected \"$UNREACHABLE\": $(tr '\n' '|' <"$E2E_LAUNCHER_LOG")"
done

# ---- another user knocks at the user's open launcher ----
shared_user knocked root
e2e_start_launcher
window=$(e2e_wait_window "$E2E_TITLE")
chmod 777 "$PLACE/launcher.socket"
e2e_expect_eq "[knock of another user] what the other user heard" closed \
    "$("${AS_OTHER[@]}" "$SHARED/proc_helper" knock "$PLACE/launcher.socket")"
e2e_expect_eq "[knock of the user] what the user heard" answered "$("$E2E_PROC_HELPER" knock "$PLACE/launcher.socket")"
e2e_key "$window" Escape
e2e_wait_exit
e2e_expect_eq "[knock of another user] exit status" 0 "$E2E_STATUS"
e2e_finish
