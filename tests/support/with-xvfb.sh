#!/usr/bin/env bash
# with-xvfb.sh [-s WIDTHxHEIGHT] COMMAND...
# Runs COMMAND with DISPLAY set to a private Xvfb server (1920x1080 unless
# told), which numbers itself so parallel tests never collide.
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib-x.sh"

size=1920x1080
if [ "${1:-}" = "-s" ]; then size=$2; shift 2; fi

dir=$(mktemp -d "${TMPDIR:-/tmp}/orvex-xvfb.XXXXXX")
trap 'x_stop "$X_PID"; rm -rf "$dir"' EXIT
x_start_xvfb "$dir" "$size" || exit 1
DISPLAY=$X_DISPLAY "$@"
