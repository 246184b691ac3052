#!/usr/bin/env bash
# with-two-displays.sh COMMAND...
# Runs COMMAND with DISPLAY set to a private Xorg server (dummy video driver)
# with two displays side by side (two-displays.sh says which), numbered by
# Xorg itself so parallel tests never collide. COMMAND may unplug and plug
# the second display with two-displays.sh, named in ORVEX_TWO_DISPLAYS.
# Exits 77 (skipped) where Xorg or its dummy driver is missing.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
xorg=/usr/lib/xorg/Xorg
[ -x "$xorg" ] || xorg=$(command -v Xorg) || { echo "with-two-displays: Xorg is not installed" >&2; exit 77; }
[ -f /usr/lib/xorg/modules/drivers/dummy_drv.so ] ||
    { echo "with-two-displays: the Xorg dummy video driver is not installed" >&2; exit 77; }

dir=$(mktemp -d "${TMPDIR:-/tmp}/orvex-two-displays.XXXXXX")
cp "$here/../e2e/xorg-two-displays.conf" "$dir/xorg.conf"
mkfifo "$dir/display.fd"
# Xorg takes a config by a relative path only from users other than root.
(cd "$dir" && exec "$xorg" -config xorg.conf -logfile "$dir/Xorg.log" -displayfd 3 \
    -nolisten tcp -noreset -sharevts -novtswitch 3>"$dir/display.fd" >/dev/null 2>&1) &
xorg_pid=$!
trap 'kill $xorg_pid 2>/dev/null; wait $xorg_pid 2>/dev/null; rm -rf "$dir"' EXIT
read -r -t 20 display <"$dir/display.fd" || { echo "with-two-displays: Xorg did not start" >&2; tail "$dir/Xorg.log" >&2; exit 1; }

export DISPLAY=":$display" ORVEX_TWO_DISPLAYS="$here/two-displays.sh"
"$here/two-displays.sh" setup
"$@"
