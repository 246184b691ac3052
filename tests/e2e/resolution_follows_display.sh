#!/usr/bin/env bash
# A player chooses a resolution on a 1080p display and starts the launcher
# next on a 900p one (the same Xorg dummy config with a 1600x900 virtual
# screen: the larger sizes drop out and every smaller one moves up the list).
# The chosen size is what the game gets there, through the window and through
# the direct launch; a size the 900p display lacks gives Auto and one log line
# naming it, never another size. A file of the old form keeps its index.
source "$(dirname "$0")/lib.sh"

item_of() {  # SIZE SIZE... -> the Resolution item (from 1) of SIZE, empty when absent
    local wanted=$1 k=0 size
    shift
    for size in "$@"; do
        k=$((k + 1))
        [ "$size" = "$wanted" ] && { echo "$k"; return 0; }
    done
    return 0
}

size_flags() {  # WxH -> the game's size flags
    echo "-width ${1%x*} -height ${1#*x}"
}

# name | size chosen on 1080p (old: a file of the old form with its index) |
# Show Launcher on Startup | size the game gets on 900p (- for none)
cases=(
    "1280x720 through the window|1280x720|on|1280x720"
    "1920x1080 through the window|1920x1080|on|-"
    "1280x720, direct launch|1280x720|off|1280x720"
    "1920x1080, direct launch|1920x1080|off|-"
    "a file of the old form, direct launch|old:1280x720|off|index"
)
gone_notice() { echo "The stored resolution [$1] is not offered by this display; Auto is shown"; }

# ---- on the 1080p display: the player chooses ---------------------------------
e2e_start_xorg_dummy "$E2E_DIR/xorg-dummy.conf"
mapfile -t sizes_1080 < <(e2e_offered_sizes)
e2e_log "1080p sizes (${#sizes_1080[@]}): ${sizes_1080[*]}"
for row in "${cases[@]}"; do
    IFS='|' read -r name chosen shown expected <<<"$row"
    e2e_case "$name, choosing on 1080p"
    size=${chosen#old:}
    k=$(item_of "$size" "${sizes_1080[@]}")
    [ -n "$k" ] || e2e_die "[$name] the 1080p display does not offer $size"
    if [ "$chosen" != "$size" ]; then
        e2e_store_prefs "Resolution:$k" "RunLauncher:0"  # as a launcher before sizes were stored wrote it
        continue
    fi
    e2e_start_launcher
    window=$(e2e_wait_window "$E2E_TITLE")
    actions=("resolution=$k")
    [ "$shown" = on ] || actions+=(show)
    e2e_act "$window" "${actions[@]}" launch
    e2e_wait_exit
    e2e_expect_eq "[$name] exit status on 1080p" 0 "$E2E_STATUS"
    e2e_expect_game "-no_launcher $(size_flags "$size")"
    e2e_expect_prefs "Resolution:$k" "ResolutionWidth:${size%x*}" "ResolutionHeight:${size#*x}"
    rm -f "$ORVEX_STANDIN_LOG"
done

# ---- on the 900p display: the next start, nothing touched ----------------------
e2e_start_xorg_dummy "$E2E_DIR/xorg-dummy-900p.conf"
mapfile -t sizes_900 < <(e2e_offered_sizes)
e2e_log "900p sizes (${#sizes_900[@]}): ${sizes_900[*]}"
[ -z "$(item_of 1920x1080 "${sizes_900[@]}")" ] || e2e_die "the 900p display offers 1920x1080"
[ "$(item_of 1280x720 "${sizes_900[@]}")" != "$(item_of 1280x720 "${sizes_1080[@]}")" ] ||
    e2e_die "1280x720 is the same item on both displays: nothing would move"
E2E_CASE=0  # the same users again, case by case
for row in "${cases[@]}"; do
    IFS='|' read -r name chosen shown expected <<<"$row"
    e2e_case "$name, next start on 900p"
    size=${chosen#old:}
    if [ "$expected" = index ]; then
        k=$(item_of "$size" "${sizes_1080[@]}")
        expected=${sizes_900[k - 1]}  # whatever stands at the old index now
    fi
    e2e_keep_prefs

    e2e_watch_windows
    e2e_start_launcher
    if [ "$shown" = on ]; then
        window=$(e2e_wait_window "$E2E_TITLE")
        e2e_act "$window" launch
    fi
    e2e_wait_exit
    e2e_expect_eq "[$name] exit status on 900p" 0 "$E2E_STATUS"
    if [ "$expected" = - ]; then
        e2e_expect_game "-no_launcher"
        e2e_expect_eq "[$name] log lines naming the size that is gone" 1 \
            "$(grep -cF -- "$(gone_notice "$size")" "$E2E_LAUNCHER_LOG")"
    else
        e2e_expect_game "-no_launcher $(size_flags "$expected")"
        e2e_expect_eq "[$name] log lines about a size that is gone" 0 \
            "$(grep -c "is not offered by this display" "$E2E_LAUNCHER_LOG")"
    fi
    if [ "$shown" = on ]; then
        if [ "$expected" = - ]; then
            e2e_expect_prefs Resolution:0 ResolutionWidth:0 ResolutionHeight:0
        else
            e2e_expect_prefs "Resolution:$(item_of "$expected" "${sizes_900[@]}")" \
                "ResolutionWidth:${expected%x*}" "ResolutionHeight:${expected#*x}"
        fi
    else
        e2e_expect_eq "[$name] windows mapped" 0 "$(e2e_windows_mapped)"
        e2e_expect_prefs_kept "[$name]"
    fi
done
e2e_finish
