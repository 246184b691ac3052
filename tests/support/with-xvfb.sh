#!/usr/bin/env bash
# with-xvfb.sh [-s WIDTHxHEIGHT] COMMAND...
# Runs COMMAND with DISPLAY set to a private Xvfb server (1920x1080 unless
# told), which Xvfb numbers itself so parallel tests never collide.
set -euo pipefail

size=1920x1080
if [ "${1:-}" = "-s" ]; then size=$2; shift 2; fi

fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null; wait $xvfb_pid 2>/dev/null; rm -f "$fifo"' EXIT
read -r -t 10 display <"$fifo" || { echo "with-xvfb: Xvfb did not start" >&2; exit 1; }

DISPLAY=":$display" "$@"
