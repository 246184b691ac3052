#!/usr/bin/env bash
# One launcher run under valgrind's memcheck: the window shown on Xvfb,
# Windowed clicked, Launch. Fails on an error record with a frame in the
# project's own sources (launcher/, platform/, assets/), and on a definite
# leak allocated by the project's code: the first frame below the allocator
# and the C and C++ runtime is the project's. (Every stack holds main, so a
# leak that fontconfig or D-Bus makes inside a call from the launcher is
# theirs.) The other records are counted for the report.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/lib-robustness.sh"

[ "${ORVEX_SANITIZED:-0}" = 1 ] && e2e_skip "a sanitizer build cannot run under valgrind"
command -v valgrind >/dev/null || e2e_skip "valgrind is not installed (scripts/install-deps.sh installs it)"
src=${ORVEX_SOURCE_DIR:?ORVEX_SOURCE_DIR must name the source tree}
bin=${ORVEX_BINARY_DIR:?ORVEX_BINARY_DIR must name the build tree}

e2e_start_xvfb 1024x768
robust_new_user valgrind
xml=$E2E_TMP/memcheck.xml

# The game runs through the shell: its forks stay out of the record.
robust_start_launcher_with valgrind --tool=memcheck --xml=yes --xml-file="$xml" --leak-check=full \
    --show-leak-kinds=all --child-silent-after-fork=yes --num-callers=50
window=$(e2e_wait_window "$E2E_TITLE" 300)
e2e_act "$window" windowed
sleep 1  # under valgrind the click takes a while to arrive
e2e_act "$window" launch
e2e_wait_exit 300
e2e_expect_eq "exit status" 0 "$E2E_STATUS"
e2e_expect_game "-no_launcher -windowed"
e2e_expect_prefs FPS:0 Resolution:0 LaunchFlags:7 RunLauncher:1
grep -q '</valgrindoutput>' "$xml" 2>/dev/null || e2e_die "valgrind wrote no complete record: $(tail -n 5 "$E2E_LAUNCHER_LOG")"

# One line per record: its kind, whether it is the project's, its
# description, and the deciding frame.
records=$(awk -v src="$src" -v bin="$bin" '
    function ours(dir) {
        return index(dir, src "/launcher") == 1 || index(dir, src "/platform") == 1 ||
               index(dir, src "/assets") == 1 || index(dir, bin "/assets") == 1
    }
    function runtime(obj) { return obj ~ /vgpreload|\/libc\.so|\/libstdc\+\+\.so|\/libm\.so|\/ld-linux|\/libgcc_s/ }
    function field(tag,   v) { v = $0; gsub(".*<" tag ">|</" tag ">.*", "", v); return v }
    /<error>/ { inside = 1; kind = what = site = blamed = ""; stacks = 0; anyOurs = siteOurs = 0 }
    !inside { next }
    /<kind>/ { kind = field("kind") }
    (/<what>/ || /<text>/) && what == "" { what = field(/<what>/ ? "what" : "text") }
    /<stack>/ { stacks++ }
    /<frame>/ { obj = fn = dir = line = "" }
    /<obj>/ { obj = field("obj") }
    /<fn>/ { fn = field("fn") }
    /<dir>/ { dir = field("dir") }
    /<line>/ { line = field("line") }
    /<\/frame>/ {
        here = fn " (" dir ":" line ")"
        if (ours(dir) && !anyOurs) { anyOurs = 1; if (blamed == "") blamed = here }
        if (stacks == 1 && site == "" && !runtime(obj)) { site = here; siteOurs = ours(dir) }
    }
    /<\/error>/ {
        inside = 0
        if (kind ~ /^Leak_/) { mine = siteOurs; blamed = site } else { mine = anyOurs }
        print kind "\t" mine "\t" what "\t" blamed
    }
' "$xml")

failing=$(printf '%s\n' "$records" | awk -F'\t' '$2 == 1 && ($1 !~ /^Leak_/ || $1 == "Leak_DefinitelyLost")')
if [ -n "$failing" ]; then
    e2e_fail "memcheck records in the project's code:"
    printf '%s\n' "$failing" | sed 's/^/  /' >&2
fi
e2e_log "memcheck records by kind (the project's in brackets):"
printf '%s\n' "$records" | awk -F'\t' 'NF { all[$1]++; if ($2 == 1) mine[$1]++ }
    END { for (k in all) printf "  %-28s %4d  [%d]\n", k, all[k], mine[k] + 0 }' | sort
e2e_finish
