#!/usr/bin/env bash
# Settings only in each user's own home, with real users made for the test
# (root only): without HOME, with a relative HOME, an empty or a relative
# XDG_DATA_HOME, the staged launcher keeps its settings under the home the
# password database names, owned by that user; another user never reads them;
# nothing lands in the system-wide store, at the root, or in the working
# directory; without a preference directory the toolkit's user store under
# that same home serves.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/lib-robustness.sh"

[ "$(id -u)" -eq 0 ] || e2e_skip "not running as root: the test makes users of its own"
for tool in useradd userdel setpriv; do command -v "$tool" >/dev/null || e2e_skip "$tool is not installed"; done

users=()
remove_users() {
    local user
    for user in "${users[@]}"; do userdel "$user" 2>/dev/null || true; done
}
trap 'remove_users; _e2e_cleanup' EXIT

chmod 755 "$E2E_TMP"
declare -A home_of
for who in a b; do
    user=orvex-$who-$$
    home_of[$who]=$E2E_TMP/homes/$who
    useradd --no-create-home --home-dir "${home_of[$who]}" --shell /usr/sbin/nologin --user-group "$user" ||
        e2e_skip "useradd failed"
    users+=("$user")
    mkdir -p "${home_of[$who]}/cwd"
    chown -R "$user:$user" "${home_of[$who]}"
done
# A copy the made users can reach, wherever the build lies (under /root, say).
cp -a "$E2E_BUNDLE" "$E2E_TMP/Orvex.app"
E2E_BUNDLE=$E2E_TMP/Orvex.app
setpriv --reuid="${users[0]}" --regid="${users[0]}" --clear-groups test -x "$E2E_BUNDLE/Contents/MacOS/launcher" ||
    e2e_skip "a made user cannot reach the staged bundle at $E2E_BUNDLE"

system_store=/etc/fltk/Wendleford/launcher.prefs
robust_snapshot "$system_store" "$E2E_TMP/system-store.before"

# Starts the staged launcher as user WHO from that user's own working
# folder, with HOME and XDG_DATA_HOME as given ("-" for unset).
start_as() {  # WHO HOME XDG_DATA_HOME
    local who=$1 user=orvex-$1-$$ settings=()
    [ "$2" = - ] || settings+=("HOME=$2")
    [ "$3" = - ] || settings+=("XDG_DATA_HOME=$3")
    export ORVEX_STANDIN_LOG=${home_of[$who]}/standin-$RANDOM.log
    E2E_LAUNCHER_LOG=$E2E_TMP/launcher-$RANDOM.log
    (cd "${home_of[$who]}/cwd" && exec setpriv --reuid="$user" --regid="$user" --clear-groups \
        env -u HOME -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_CACHE_HOME "${settings[@]}" \
        "$E2E_BUNDLE/Contents/MacOS/launcher") >"$E2E_LAUNCHER_LOG" 2>&1 &
    E2E_LAUNCHER_PID=$!
    _e2e_pids+=("$E2E_LAUNCHER_PID")
}

expect_owned_by() {  # WHAT FILE WHO
    [ -f "$2" ] || { e2e_fail "$1: no settings file at $2"; return 0; }
    e2e_expect_eq "$1: owner of $2" "orvex-$3-$$" "$(stat -c %U "$2")"
}

expect_nothing_astray() {  # WHAT WHO
    e2e_expect_eq "$1: left in the working folder" "" "$(ls -A "${home_of[$2]}/cwd")"
    [ ! -e /Orvex ] || e2e_fail "$1: a folder /Orvex at the root"
    robust_expect_same "$1: the system-wide store" "$system_store" "$E2E_TMP/system-store.before"
}

e2e_start_xvfb 1024x768

# who | HOME | XDG_DATA_HOME | actions | game arguments | the file that must hold LAUNCHFLAGS
rows=(
    "a|-|-|windowed|-no_launcher -windowed|.local/share/Orvex/launcher/launcher.prefs|7"
    "b|-|-||-no_launcher|.local/share/Orvex/launcher/launcher.prefs|6"
    "a|relative-home||vsync|-no_launcher -windowed -no_vsync|.local/share/Orvex/launcher/launcher.prefs|5"
    "a|relative-home|relative-data|vsync|-no_launcher -windowed|.local/share/Orvex/launcher/launcher.prefs|7"
    "b|-|-|post|-no_launcher -no_post|.fltk/Wendleford/launcher.prefs|2"
)
for row in "${rows[@]}"; do
    IFS='|' read -r who home data actions args file flags <<<"$row"
    what="[$who HOME=$home XDG_DATA_HOME=$data]"
    e2e_log "case: $what"
    if [ "$file" = .fltk/Wendleford/launcher.prefs ]; then
        # No preference directory can be made: a plain file where its folder belongs.
        setpriv --reuid="orvex-$who-$$" --regid="orvex-$who-$$" --clear-groups \
            sh -c 'rm -rf "$1/.local/share/Orvex" && mkdir -p "$1/.local/share" && echo x >"$1/.local/share/Orvex"' \
            - "${home_of[$who]}"
    fi
    start_as "$who" "$home" "$data"
    window=$(e2e_wait_window "$E2E_TITLE")
    # shellcheck disable=SC2086
    e2e_act "$window" $actions key:Return
    e2e_wait_exit 30
    e2e_expect_eq "$what status" 0 "$E2E_STATUS"
    e2e_expect_game "$args"
    PREFS=${home_of[$who]}/$file
    expect_owned_by "$what" "$PREFS" "$who"
    e2e_expect_prefs "LaunchFlags:$flags"
    expect_nothing_astray "$what" "$who"
done
e2e_finish
