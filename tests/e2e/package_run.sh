#!/usr/bin/env bash
# The archive as a player uses it: unpacked into a fresh folder away from the
# build tree, its executables load SDL2 from the unpacked Frameworks, no FLTK
# and nothing from an absolute folder; its launcher shows the window and
# Launch starts the unpacked game; it speaks German from the catalogs beside
# it.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib-package.sh"

pkg_make_archive
player=$E2E_TMP/player
mkdir -p "$player"
tar -xzf "$PKG_ARCHIVE" -C "$player"
app=$player/$PKG_TOP/Orvex.app
case $(realpath "$app") in
    "$(realpath "$PKG_BUILD")"/*) e2e_die "the archive was unpacked inside the build tree" ;;
esac

pkg_check_loading "$app"
for name in launcher Orvex; do
    resolved=$(pkg_resolved "$app/Contents/MacOS/$name" libSDL2-2.0.so.0)
    e2e_expect_eq "SDL2 that MacOS/$name loads" "$(realpath "$app/Contents/Frameworks/libSDL2-2.0.so.0")" \
        "$(realpath -q "$resolved" || echo "$resolved")"
done

usage=$(cd / && LANGUAGE=de LC_ALL=C.UTF-8 "$app/Contents/MacOS/launcher" --help | head -n 1)
e2e_expect_eq "the unpacked launcher's usage in German" \
    "Aufruf: launcher [-show_launcher] [-language CODE] [-h | --help] [--version] [OPTION...] [-- OPTION...]" "$usage"

e2e_start_xvfb 1024x768
e2e_new_user player
e2e_start_launcher "$app"
window=$(e2e_wait_window "$E2E_TITLE")
# What the running launcher has mapped, not only what ldd predicts.
maps=$(grep -o '/[^ ]*\.so[.0-9]*$' "/proc/$E2E_LAUNCHER_PID/maps" | sort -u)
e2e_expect_eq "the running launcher's SDL2" "$(realpath "$app/Contents/Frameworks/libSDL2-2.0.so.0")" \
    "$(grep 'libSDL2' <<<"$maps" | xargs -r realpath)"
grep -qi fltk <<<"$maps" && e2e_fail "the running launcher mapped FLTK: $(grep -i fltk <<<"$maps")"
e2e_act "$window" launch
e2e_wait_exit
e2e_expect_eq "exit status" 0 "$E2E_STATUS"
e2e_expect_game "-no_launcher" "$app"

e2e_finish
