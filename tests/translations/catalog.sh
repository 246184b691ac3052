#!/usr/bin/env bash
# One language's catalog, as gettext's tools judge it: valid (placeholders
# as in the source, a sound header), every text of the template translated,
# none fuzzy, and the same texts as the template, no more, no fewer.
#   catalog.sh PO TEMPLATE
set -euo pipefail
po=$1 template=$2
failures=0
fail() { printf 'FAIL: %s\n' "$*" >&2; failures=$((failures + 1)); }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The template names no charset ("CHARSET") until a language takes it on.
sed 's/charset=CHARSET/charset=UTF-8/' "$template" >"$work/template.pot"

# Every text of a catalog but its header, one a line (its own line breaks
# shown as |), with its msgctxt where it has one; obsolete entries, which
# msgfmt leaves out, are not texts.
texts() {
    msgexec -i "$1" sh -c '[ -z "$MSGEXEC_MSGID" ] || printf "%s\004%s\000" "${MSGEXEC_MSGCTXT:-}" "$MSGEXEC_MSGID"' |
        tr '\n\0\004' '|\n:' | sort
}
texts "$work/template.pot" >"$work/template.texts"
texts "$po" >"$work/po.texts"
count=$(wc -l <"$work/template.texts")

statistics=$(LC_ALL=C msgfmt --check --statistics -o /dev/null "$po" 2>&1) || fail "msgfmt refuses $po: $statistics"
[ "$statistics" = "$count translated messages." ] ||
    fail "$po: expected [$count translated messages.], msgfmt says [$statistics]"

difference=$(diff "$work/template.texts" "$work/po.texts" |
    sed -n 's/^</  missing:/p; s/^>/  not in the template:/p') || true
[ -z "$difference" ] || fail "$po and the template differ in their texts:"$'\n'"$difference"

[ "$failures" -eq 0 ] || exit 1
echo "$po: $statistics"
