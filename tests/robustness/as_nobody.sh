#!/usr/bin/env bash
# as_nobody.sh COMMAND...  runs COMMAND as the unprivileged user nobody.
# File permissions do not bind root, so as root the cases that rest on them
# are skipped in the ordinary run; this runs them again where they mean
# something. Skips (77) when not root or without setpriv.
# The checkout may lie where nobody may not enter (under /root, or in a
# folder only root may enter): each word of COMMAND that names a file or a
# folder nobody cannot read, alone or as VAR=PATH, and the sanitizers'
# suppressions file, are replaced by copies nobody can read. The source
# tree's scripts are copied together, since they source one another.
set -euo pipefail
[ "$(id -u)" -eq 0 ] || { echo "SKIP: not running as root; the ordinary run covers these cases"; exit 77; }
command -v setpriv >/dev/null || { echo "SKIP: setpriv is not installed"; exit 77; }
as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
src=$(cd "$(dirname "$0")/../.." && pwd)

stage=$(mktemp -d "/tmp/orvex-as-nobody.XXXXXX")
trap 'rm -rf "$stage"' EXIT
chmod 755 "$stage"

# PATH itself when nobody can read it, else a copy that nobody can.
reachable() {  # PATH
    local path=$1 copy
    if [ ! -e "$path" ] || "${as_nobody[@]}" test -r "$path"; then
        printf '%s\n' "$path"
    elif [[ $path == "$src"/tests/* || $path == "$src"/scripts/* ]]; then
        [ -d "$stage/src" ] || { mkdir "$stage/src" && cp -r "$src/tests" "$src/scripts" "$stage/src/"; }
        printf '%s\n' "$stage/src/${path#"$src"/}"
    else
        copy=$(mktemp -d "$stage/copy.XXXXXX")
        chmod 755 "$copy"
        cp -a "$path" "$copy/"
        printf '%s\n' "$copy/$(basename "$path")"
    fi
}

words=()
for word in "$@"; do
    case $word in
        /*) word=$(reachable "$word") ;;
        [A-Za-z_]*=/*) word=${word%%=*}=$(reachable "${word#*=}") ;;
    esac
    words+=("$word")
done
if [[ ${LSAN_OPTIONS:-} =~ (^|:)suppressions=([^:]+) ]]; then
    LSAN_OPTIONS=${LSAN_OPTIONS/"suppressions=${BASH_REMATCH[2]}"/suppressions=$(reachable "${BASH_REMATCH[2]}")}
fi

cd "$stage"
status=0
"${as_nobody[@]}" env TMPDIR=/tmp "${words[@]}" || status=$?
exit "$status"
