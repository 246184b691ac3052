#!/usr/bin/env bash
# A Linux install puts the game into the desktop's menus: `cmake --install`
# to a prefix (one with a space, as a home folder may have) writes a desktop
# entry that desktop-file-validate accepts, whose Exec is the installed
# launcher (it runs), and whose icon lies in the hicolor theme at every size,
# a PNG of that size; its programs are stripped, as the package's are.
# Installed through DESTDIR, Exec names the prefix alone, where the files will
# finally lie.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib-package.sh"

command -v desktop-file-validate >/dev/null ||
    e2e_die "desktop-file-validate is missing (scripts/install-deps.sh test installs desktop-file-utils)"
app_id=com.wendleford.orvex
theme_sizes=(16 32 48 64 128 256 512)

install_to() {  # PREFIX [DESTDIR]
    env ${2:+DESTDIR=$2} "${ORVEX_CMAKE:-cmake}" --install "$PKG_BUILD" --prefix "$1" >"$E2E_TMP/install.log" 2>&1 ||
        { cat "$E2E_TMP/install.log" >&2; e2e_die "cmake --install --prefix $1 failed"; }
}

# The program Exec starts, unquoted and unescaped as a desktop would.
exec_program() {  # ENTRY
    local exec
    exec=$(sed -n 's/^Exec=//p' "$1")
    [[ $exec == \"*\" ]] || { e2e_fail "Exec is not one quoted path: [$exec]"; return; }
    exec=${exec:1:-1}
    sed -e 's/\\\\/\\/g' -e 's/\\\([\\"`$]\)/\1/g' -e 's/%%/%/g' <<<"$exec"
}

e2e_log "case: an install to a prefix"
prefix="$E2E_TMP/games folder/orvex"
install_to "$prefix"
entry=$prefix/share/applications/$app_id.desktop
[ -f "$entry" ] || e2e_die "no desktop entry at $entry"
desktop-file-validate "$entry" >"$E2E_TMP/validate.log" 2>&1 ||
    e2e_fail "desktop-file-validate refuses the entry: $(cat "$E2E_TMP/validate.log")"
e2e_expect_eq "Exec" "$prefix/Orvex.app/Contents/MacOS/launcher" "$(exec_program "$entry")"
e2e_expect_eq "the installed launcher, started as Exec says" "Orvex Launcher $PKG_VERSION" \
    "$("$(exec_program "$entry")" --version 2>&1)"
e2e_expect_eq "Icon" "$app_id" "$(sed -n 's/^Icon=//p' "$entry")"
e2e_expect_eq "Name" "Orvex" "$(sed -n 's/^Name=//p' "$entry")"
e2e_expect_eq "StartupWMClass (the windows' WM_CLASS)" "Orvex" "$(sed -n 's/^StartupWMClass=//p' "$entry")"
# Stripped as the package's programs are: no symbol table left.
for program in launcher Orvex; do
    file=$prefix/Orvex.app/Contents/MacOS/$program
    ! readelf -S "$file" | grep -qF '.symtab' || e2e_fail "the installed $program keeps its symbol table"
    e2e_log "the installed $program: $(stat -c %s "$file") bytes"
done
for size in "${theme_sizes[@]}"; do
    icon=$prefix/share/icons/hicolor/${size}x$size/apps/$app_id.png
    e2e_expect_eq "the theme's ${size}x$size icon" "PNG ${size}x$size" "$(identify -format '%m %wx%h' "$icon" 2>&1)"
done

e2e_log "case: an install through DESTDIR"
install_to /opt/orvex "$E2E_TMP/stage"
e2e_expect_eq "Exec under DESTDIR" /opt/orvex/Orvex.app/Contents/MacOS/launcher \
    "$(exec_program "$E2E_TMP/stage/opt/orvex/share/applications/$app_id.desktop")"

e2e_finish
