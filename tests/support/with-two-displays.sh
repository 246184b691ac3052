#!/usr/bin/env bash
# with-two-displays.sh COMMAND...
# Runs COMMAND with DISPLAY set to a private Xorg server (dummy video driver)
# with two displays side by side (two-displays.sh says which), numbered by
# Xorg itself so parallel tests never collide. COMMAND may unplug and plug
# the second display with two-displays.sh, named in ORVEX_TWO_DISPLAYS.
# Exits 77 (skipped) where Xorg or its dummy driver is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/lib-x.sh"

if missing=$(x_xorg_dummy_missing); then echo "with-two-displays: $missing" >&2; exit 77; fi
dir=$(mktemp -d "${TMPDIR:-/tmp}/orvex-two-displays.XXXXXX")
trap 'x_stop "$X_PID"; rm -rf "$dir"' EXIT
x_start_xorg_dummy "$dir" "$here/../e2e/xorg-two-displays.conf" || exit 1

export DISPLAY=$X_DISPLAY ORVEX_TWO_DISPLAYS="$here/two-displays.sh"
"$here/two-displays.sh" setup
"$@"
