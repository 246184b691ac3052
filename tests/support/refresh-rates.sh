#!/usr/bin/env bash
# refresh-rates.sh COMMAND...
# On the two displays of with-two-displays.sh (DISPLAY), gives one size of
# each a second refresh rate, as a 144 Hz or a 75 Hz monitor has, then runs
# COMMAND:
#   display 0  1920x1080 at 144 and 55 Hz; 1280x720 and 1024x768 at 55 Hz
#   display 1  1600x900 at 75 and 55 Hz; 1280x720 and 1024x768 at 55 Hz
# The dummy driver tells modes of one size apart by their pixel clocks.
set -euo pipefail

xrandr --newmode 1920x1080_144 356.40 1920 2008 2052 2200 1080 1084 1089 1125 +hsync +vsync
xrandr --addmode DUMMY0 1920x1080_144
xrandr --newmode 1600x900_75 147.16 1600 1688 1856 2112 900 901 904 929 -hsync +vsync
xrandr --addmode DUMMY1 1600x900_75
exec "$@"
