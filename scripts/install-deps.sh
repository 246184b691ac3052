#!/usr/bin/env bash
# install-deps.sh [run|test]   (default: test)
# Installs the Debian packages the project needs:
#   run   building the launcher and the game and running them (scripts/run.sh)
#   test  that, and everything the tests, the fuzzers and the benchmarks use
#         (scripts/test.sh, scripts/fuzz.sh, CI)
# Idempotent: only what is missing is installed (as root, or through sudo),
# after updating the package lists.
set -euo pipefail

run_packages=(
  # build
  cmake g++ make pkg-config
  # product
  libsdl2-dev libfltk1.3-dev
  zlib1g-dev  # the build's own PNG writer (the icons)
  # what the statically linked FLTK links (fltk-config --ldstaticflags);
  # libfltk1.3-dev itself brings only libx11-dev
  libxft-dev libfontconfig-dev libxinerama-dev libxcursor-dev libxfixes-dev
  libxrender-dev libxext-dev
  libxrandr-dev  # the launcher puts a display back in its desktop mode after a game's crash
  libsdl2-ttf-dev fonts-dejavu-core  # the demo's text and the font shipped with it
  # the run command: xdpyinfo finds the display; without one, a private
  # Xvfb, its window found with xdotool and photographed with ImageMagick
  x11-utils xvfb xdotool imagemagick
)
test_packages=(
  # unit tests, the display-mode servers, desktop automation
  googletest libgtest-dev xserver-xorg-core xserver-xorg-video-dummy
  x11-xserver-utils procps
  libxtst-dev  # keys held on the X server, for the launcher's Shift test
  openbox      # a window manager: an open launcher brought forward, the demo's full screen
  tesseract-ocr tesseract-ocr-eng  # reading the demo's screen
  libpng-dev          # reading the icons back
  python3             # parsing Info.plist (plistlib)
  desktop-file-utils  # checking the installed desktop entry
  # fuzzing, sanitizers and memory checks
  clang libclang-rt-14-dev valgrind
  # benchmarks
  time
)

case "${1:-test}" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get)  # sudo would drop an exported variable
"${apt[@]}" update -qq
"${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
