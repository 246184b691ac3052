#!/usr/bin/env bash
# two-displays.sh setup|unplug|plug|tall|plain
# On an Xorg dummy server started with tests/e2e/xorg-two-displays.conf (on
# DISPLAY): `setup` makes the two displays SDL counts, side by side:
#   display 0  DUMMY0, the primary, 1920x1080 (sizes 1920x1080 1280x720 1024x768)
#   display 1  DUMMY1 at +1920+0,  1600x900  (sizes 1600x900 1280x720 1024x768)
# The config gives both outputs the two small modes; each output's largest
# mode is added here. `unplug` turns DUMMY1 off (its CRTC goes, so SDL drops
# the display), `plug` gives it back at its place. `tall` makes display 0
# 2560x1440 (a tall display, DUMMY1 moving right of it), `plain` undoes that.
set -euo pipefail

case "${1:-}" in
    setup)
        xrandr --newmode 1920x1080 156.99 1920 2032 2240 2560 1080 1081 1084 1115 -hsync +vsync
        xrandr --newmode 1600x900 107.91 1600 1688 1856 2112 900 901 904 929 -hsync +vsync
        xrandr --addmode DUMMY0 1920x1080
        xrandr --addmode DUMMY1 1600x900
        xrandr --output DUMMY0 --primary --mode 1920x1080 --pos 0x0
        exec "$0" plug
        ;;
    tall)
        xrandr --newmode 2560x1440 221.56 2560 2608 2640 2720 1440 1443 1448 1481 +hsync -vsync 2>/dev/null || true
        xrandr --addmode DUMMY0 2560x1440
        exec xrandr --output DUMMY0 --mode 2560x1440 --pos 0x0 --output DUMMY1 --mode 1600x900 --pos 2560x0
        ;;
    plain) exec xrandr --output DUMMY0 --mode 1920x1080 --pos 0x0 --output DUMMY1 --mode 1600x900 --pos 1920x0 ;;
    unplug) exec xrandr --output DUMMY1 --off ;;
    plug) exec xrandr --output DUMMY1 --mode 1600x900 --pos 1920x0 ;;
    *) echo "usage: $0 setup|unplug|plug|tall|plain" >&2; exit 2 ;;
esac
