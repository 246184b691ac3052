#!/usr/bin/env bash
# Installs the Debian packages the project builds, runs and tests with.
# Idempotent: only what is missing is installed (as root, or through sudo).
set -euo pipefail

packages=(
  # build
  cmake g++ make pkg-config
  # product
  libsdl2-dev libfltk1.3-dev
  libsdl2-ttf-dev fonts-dejavu-core  # the demo's text and the font shipped with it
  # tests: unit tests, virtual X servers, desktop automation, screenshots
  googletest libgtest-dev xvfb xserver-xorg-core xserver-xorg-video-dummy
  xdotool x11-utils x11-xserver-utils imagemagick procps
  libxtst-dev  # keys held on the X server, for the launcher's Shift test
  openbox      # a window manager: an open launcher brought forward, the demo's full screen
  tesseract-ocr tesseract-ocr-eng  # reading the demo's screen
  # fuzzing, sanitizers and memory checks
  clang libclang-rt-14-dev valgrind
  # benchmarks
  time
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
