#!/usr/bin/env bash
# The archive a player gets: its name, every entry it holds (so nothing of the
# build tree or the tests slips in, and nothing is left out), its version, and
# that `cmake --install` and the staged bundle lay out the same tree, with the
# desktop entry and the themed icons beside it on Linux (not in the archive).
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib-package.sh"

# Every entry below the archive's top folder: d folder, x executable, f file.
expected=(
    "f Orvex-README.txt"
    "d Orvex.app/"
    "d Orvex.app/Contents/"
    "f Orvex.app/Contents/Info.plist"
    "d Orvex.app/Contents/Frameworks/"
    "f Orvex.app/Contents/Frameworks/libSDL2-2.0.so.0"
    "f Orvex.app/Contents/Frameworks/libSDL2_ttf-2.0.so.0"
    "d Orvex.app/Contents/MacOS/"
    "x Orvex.app/Contents/MacOS/Orvex"
    "x Orvex.app/Contents/MacOS/launcher"
    "d Orvex.app/Contents/Resources/"
    "f Orvex.app/Contents/Resources/Orvex.icns"
    "d Orvex.app/Contents/Resources/fonts/"
    "f Orvex.app/Contents/Resources/fonts/DejaVuSans.ttf"
    "f Orvex.app/Contents/Resources/fonts/LICENSE-DejaVu.txt"
    "d Orvex.app/Contents/Resources/licenses/"
    "f Orvex.app/Contents/Resources/licenses/FLTK.txt"
    "f Orvex.app/Contents/Resources/licenses/LGPL-2.txt"
    "f Orvex.app/Contents/Resources/licenses/SDL2.txt"
    "f Orvex.app/Contents/Resources/licenses/SDL2_ttf.txt"
    "d Orvex.app/Contents/Resources/locale/"
)
# One compiled catalog per language besides English.
for code in de es fr ja pt_BR; do
    expected+=("d Orvex.app/Contents/Resources/locale/$code/" "d Orvex.app/Contents/Resources/locale/$code/LC_MESSAGES/"
        "f Orvex.app/Contents/Resources/locale/$code/LC_MESSAGES/orvex-launcher.mo")
done

# What `cmake --install` adds on Linux for the desktop's menus.
installed_only=(
    "d share/" "d share/applications/" "f share/applications/com.wendleford.orvex.desktop"
    "d share/icons/" "d share/icons/hicolor/"
)
for size in 16 32 48 64 128 256 512; do
    installed_only+=("d share/icons/hicolor/${size}x$size/" "d share/icons/hicolor/${size}x$size/apps/"
        "f share/icons/hicolor/${size}x$size/apps/com.wendleford.orvex.png")
done

pkg_make_archive
e2e_log "archive: $(basename "$PKG_ARCHIVE"), $(stat -c %s "$PKG_ARCHIVE") bytes"

# Every member lies in the one top folder named like the archive.
outside=$(tar -tzf "$PKG_ARCHIVE" | grep -v "^$PKG_TOP/" || true)
[ -z "$outside" ] || e2e_fail "members outside $PKG_TOP/: $outside"

unpacked=$E2E_TMP/unpacked
mkdir -p "$unpacked"
tar -xzf "$PKG_ARCHIVE" -C "$unpacked"
listing=$(pkg_tree "$unpacked/$PKG_TOP")
want=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
[ "$listing" = "$want" ] || e2e_fail "the archive holds other entries than listed:
$(diff <(echo "$want") <(echo "$listing") | grep '^[<>]' | sed 's/^</  missing:/; s/^>/  extra:  /')"

for name in launcher Orvex; do
    head -c 4 "$unpacked/$PKG_TOP/Orvex.app/Contents/MacOS/$name" | grep -q ELF ||
        e2e_fail "MacOS/$name in the archive is not a program"
done
for name in SDL2 SDL2_ttf; do
    grep -q 'zlib' "$unpacked/$PKG_TOP/Orvex.app/Contents/Resources/licenses/$name.txt" ||
        e2e_fail "$name.txt does not give $name's zlib licence"
done
grep -q 'Static linking of applications' "$unpacked/$PKG_TOP/Orvex.app/Contents/Resources/licenses/FLTK.txt" ||
    e2e_fail "FLTK.txt does not carry the static-linking exception"

# Nothing shipped names a place in the build tree: a program that reads a
# file from there works only where it was built. (Sanitizer builds record
# the generated sources' names; those are not read.)
build_paths=$(grep -raoh "$(realpath "$PKG_BUILD")/[[:print:]]*" "$unpacked" |
    grep -Ev '\.(c|cc|cpp|h)$' | sort -u || true)
[ -z "$build_paths" ] || e2e_fail "the archive names places in the build tree: $build_paths"

# The one version: the archive's name (above), the Info.plist, the
# launcher's --version, the text.
plist_version=$(sed -n '/<key>CFBundleShortVersionString<\/key>/{n;s/.*<string>\(.*\)<\/string>.*/\1/p}' \
    "$unpacked/$PKG_TOP/Orvex.app/Contents/Info.plist")
e2e_expect_eq "CFBundleShortVersionString" "$PKG_VERSION" "$plist_version"
e2e_expect_eq "launcher --version" "Orvex Launcher $PKG_VERSION" \
    "$("$unpacked/$PKG_TOP/Orvex.app/Contents/MacOS/launcher" --version 2>&1)"
e2e_expect_eq "the player's text's first line" "Orvex $PKG_VERSION" "$(head -n 1 "$unpacked/$PKG_TOP/Orvex-README.txt")"

# `cmake --install` gives the same tree and the desktop's files, and its
# bundle is the staged one.
prefix=$E2E_TMP/prefix
"${ORVEX_CMAKE:-cmake}" --install "$PKG_BUILD" --prefix "$prefix" >"$E2E_TMP/install.log" 2>&1 ||
    { cat "$E2E_TMP/install.log" >&2; e2e_die "cmake --install failed"; }
e2e_expect_eq "installed tree (against the archive and the desktop's files)" \
    "$( (echo "$listing"; printf '%s\n' "${installed_only[@]}") | LC_ALL=C sort)" "$(pkg_tree "$prefix")"
e2e_expect_eq "staged bundle (against the installed one)" \
    "$(pkg_tree "$prefix/Orvex.app")" "$(pkg_tree "$E2E_BUNDLE")"

e2e_finish
