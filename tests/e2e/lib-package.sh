# Shared by the package tests (after lib.sh): making the archive with the
# build's own CPack, and what the loader makes of a bundle's executables.

PKG_BUILD=${ORVEX_BINARY_DIR:?ORVEX_BINARY_DIR must name the build tree}
PKG_VERSION=${ORVEX_VERSION:?ORVEX_VERSION must give the product version}
PKG_CPACK=${ORVEX_CPACK:-cpack}
PKG_TOP=Orvex-$PKG_VERSION-$(uname -s)-$(uname -m)

# Makes the archive into a folder of the test's own (never the build tree)
# and sets PKG_ARCHIVE.
pkg_make_archive() {
    local out=$E2E_TMP/cpack
    mkdir -p "$out"
    "$PKG_CPACK" --config "$PKG_BUILD/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 ||
        { cat "$out/cpack.log" >&2; e2e_die "cpack failed"; }
    PKG_ARCHIVE=$out/$PKG_TOP.tar.gz
    [ -f "$PKG_ARCHIVE" ] || e2e_die "no $PKG_TOP.tar.gz from cpack; it made: $(ls "$out")"
}

# One line per entry under DIR, sorted: d for a folder, x for an executable
# file, f for another file, l for a link, then the path with a / after folders.
pkg_tree() {  # DIR
    (cd "$1" && find . -mindepth 1 \( -type d -printf 'd %P/\n' \) -o \( -type l -printf 'l %P\n' \) \
        -o \( -type f -perm -u+x -printf 'x %P\n' \) -o \( -type f -printf 'f %P\n' \)) | LC_ALL=C sort
}

pkg_is_elf() { [ "$(head -c 4 "$1" | od -An -c | tr -d ' ')" = '177ELF' ]; }

pkg_needed() { objdump -p "$1" | awk '$1 == "NEEDED" {print $2}'; }

# What the loader resolves NAME to for FILE; empty when FILE does not need it.
pkg_resolved() {  # FILE NAME
    env -u LD_LIBRARY_PATH -u LD_PRELOAD ldd "$1" | awk -v name="$2" '$1 == name {print $3}'
}

# Libraries every desktop has: the C and C++ runtime, X11 and its extensions,
# fontconfig, freetype; the sanitizer runtime in a sanitizer build.
pkg_base_libs='^(libc|libm|libdl|libpthread|libstdc\+\+|libgcc_s|libX[A-Za-z0-9]*|libxcb[-a-z0-9]*|libfontconfig|libfreetype)\.so\.[0-9]+$'
[ "${ORVEX_SANITIZED:-0}" = 1 ] && pkg_base_libs=${pkg_base_libs%)*}'|libasan|libubsan)\.so\.[0-9]+$'

# The loader's view of BUNDLE: every ELF file's run paths relative to the
# file itself; for each executable (whose ldd follows the libraries' own
# needs, as the loader does when it runs), nothing missing, no FLTK, every
# library that Frameworks holds taken from there, and nothing needed directly
# but those and the desktop's base libraries.
pkg_check_loading() {  # BUNDLE
    local contents=$1/Contents file where entry paths name path ldd_out
    local -a elves=()
    while IFS= read -r -d '' file; do
        pkg_is_elf "$file" && elves+=("$file")
    done < <(find "$contents" -type f -print0)
    [ ${#elves[@]} -ge 3 ] || e2e_fail "only ${#elves[@]} ELF files in $contents"

    for file in "${elves[@]}"; do
        where=${file#"$1"/}
        # An empty entry stands for the working folder, so it counts as one.
        paths=$(objdump -p "$file" | awk '$1 == "RUNPATH" || $1 == "RPATH" {print $2}')
        [ -n "$paths" ] || continue
        while IFS= read -r entry; do
            case $entry in
                '$ORIGIN' | '$ORIGIN/'*) ;;
                *) e2e_fail "$where: run path entry [$entry] is not relative to the file ($paths)" ;;
            esac
        done < <(tr ':' '\n' <<<"$paths")
    done

    for file in "$contents"/MacOS/*; do
        where=${file#"$1"/}
        ldd_out=$(env -u LD_LIBRARY_PATH -u LD_PRELOAD ldd "$file" 2>&1) || e2e_fail "$where: ldd failed: $ldd_out"
        grep -q 'not found' <<<"$ldd_out" && e2e_fail "$where: $(grep 'not found' <<<"$ldd_out" | tr -s '\t\n' '  ')"
        grep -qi fltk <<<"$ldd_out" && e2e_fail "$where loads FLTK: $(grep -i fltk <<<"$ldd_out" | tr -s '\t\n' '  ')"
        while read -r name path; do
            [ -e "$contents/Frameworks/$name" ] || continue
            e2e_expect_eq "$where: $name" "$(realpath "$contents/Frameworks/$name")" "$(realpath -q "$path" || echo "$path")"
        done < <(awk '$2 == "=>" {print $1, $3}' <<<"$ldd_out")
        for name in $(pkg_needed "$file"); do
            [ -e "$contents/Frameworks/$name" ] || [[ $name =~ $pkg_base_libs ]] ||
                e2e_fail "$where needs $name, which is neither in Frameworks nor a desktop base library"
        done
    done
}
