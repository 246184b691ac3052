#!/usr/bin/env bash
# The staged bundle: both executables in MacOS, SDL2 and SDL2_ttf in
# Frameworks, the demo's font and its licence in Resources, each executable
# loading those copies through its run path even after the bundle is
# moved, run paths relative to the files, and an Info.plist that names the
# launcher.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib-package.sh"

check_bundle() {  # BUNDLE
    local contents=$1/Contents name
    for name in MacOS/launcher MacOS/Orvex; do
        [ -x "$contents/$name" ] || e2e_fail "$contents/$name is missing or not executable"
    done
    [ -f "$contents/Frameworks/libSDL2-2.0.so.0" ] || e2e_fail "no libSDL2-2.0.so.0 in $contents/Frameworks"

    for name in fonts/DejaVuSans.ttf fonts/LICENSE-DejaVu.txt; do
        [ -s "$contents/Resources/$name" ] || e2e_fail "no $name in $contents/Resources"
    done

    # program | library it must load from Frameworks
    local row program library resolved
    for row in "launcher libSDL2-2.0.so.0" "Orvex libSDL2-2.0.so.0" "Orvex libSDL2_ttf-2.0.so.0"; do
        read -r program library <<<"$row"
        resolved=$(ldd "$contents/MacOS/$program" | awk -v name="$library" '$1 == name {print $3}')
        e2e_expect_eq "$library that $program in $1 loads" \
            "$(realpath "$contents/Frameworks/$library")" "$(realpath -q "$resolved" || echo "$resolved")"
    done
}

check_bundle "$E2E_BUNDLE"
pkg_check_loading "$E2E_BUNDLE"

# A moved copy must still load its own SDL2, not the staged one or the system's.
cp -a "$E2E_BUNDLE" "$E2E_TMP/Moved.app"
check_bundle "$E2E_TMP/Moved.app"

executable=$(sed -n '/<key>CFBundleExecutable<\/key>/{n;s/.*<string>\(.*\)<\/string>.*/\1/p}' \
    "$E2E_BUNDLE/Contents/Info.plist")
e2e_expect_eq "CFBundleExecutable in Info.plist" launcher "$executable"

e2e_finish
