#!/usr/bin/env bash
# read-screen.sh PICTURE
# Prints the text on a picture of the demo as OCR (tesseract) reads it. The
# demo draws light text on dark panels; cutting at 40% brightness leaves the
# text alone, dark on white, which OCR reads far more reliably than the panels.
set -euo pipefail

picture=${1:?usage: read-screen.sh PICTURE}
command -v tesseract >/dev/null || { echo "read-screen: tesseract is not installed" >&2; exit 2; }
plain=$(mktemp --suffix=.png)
trap 'rm -f "$plain"' EXIT
convert "$picture" -colorspace Gray -threshold 40% -negate "$plain"
tesseract "$plain" stdout 2>/dev/null
