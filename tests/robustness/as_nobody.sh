#!/usr/bin/env bash
# as_nobody.sh COMMAND...  runs COMMAND as the unprivileged user nobody.
# File permissions do not bind root, so as root the cases that rest on them
# are skipped in the ordinary run; this runs them again where they mean
# something. Skips (77) when not root, without setpriv, or where nobody
# cannot reach the build and source folders.
set -euo pipefail
[ "$(id -u)" -eq 0 ] || { echo "SKIP: not running as root; the ordinary run covers these cases"; exit 77; }
command -v setpriv >/dev/null || { echo "SKIP: setpriv is not installed"; exit 77; }
as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
for dir in "$PWD" "$(cd "$(dirname "$0")" && pwd)"; do
    "${as_nobody[@]}" test -r "$dir" -a -x "$dir" ||
        { echo "SKIP: nobody cannot reach $dir"; exit 77; }
done
exec "${as_nobody[@]}" env TMPDIR=/tmp "$@"
