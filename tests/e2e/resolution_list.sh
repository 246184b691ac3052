#!/usr/bin/env bash
# On a display with many modes (Xorg's dummy driver), the Resolution choice
# offers "Auto" and then each distinct size once, largest first. The first, a
# middle and the last item are picked as a user would and checked by the
# size the game is started with (the unit tests hold the rule for every item).
source "$(dirname "$0")/lib.sh"

e2e_start_xorg_dummy "$E2E_DIR/xorg-dummy.conf"

mapfile -t sizes < <(e2e_offered_sizes)

# The config's own modelines must be among them, each once.
for size in 1920x1080 1600x900 1280x720 1000x600; do
    [[ " ${sizes[*]} " == *" $size "* ]] || e2e_fail "the server does not offer $size: ${sizes[*]}"
done
e2e_log "sizes offered: ${sizes[*]}"
[ "${#sizes[@]}" -ge 4 ] || e2e_die "too few sizes to test"

for k in 1 $(((${#sizes[@]} + 1) / 2)) ${#sizes[@]}; do
    size=${sizes[k - 1]}
    e2e_log "case: item $k, $size"
    e2e_new_user "item$k"
    e2e_start_launcher
    window=$(e2e_wait_window "$E2E_TITLE")
    e2e_act "$window" "resolution=$k" launch
    e2e_wait_exit
    e2e_expect_eq "[item $k] exit status" 0 "$E2E_STATUS"
    e2e_expect_game "-no_launcher -width ${size%x*} -height ${size#*x}"
    e2e_expect_prefs "Resolution:$k"
done

# No item follows the last size: one more Down stays on it.
e2e_log "case: one step past the last item"
e2e_new_user "past-the-end"
e2e_start_launcher
window=$(e2e_wait_window "$E2E_TITLE")
e2e_act "$window" "resolution=$((${#sizes[@]} + 1))" launch
e2e_wait_exit
e2e_expect_game "-no_launcher -width ${sizes[-1]%x*} -height ${sizes[-1]#*x}"
e2e_expect_prefs "Resolution:${#sizes[@]}"

e2e_finish
