#!/usr/bin/env bash
# The template in the repository is the one the sources give: extracted
# afresh with the same script as the launcher_pot target, it differs in
# nothing but its creation date.
#   template.sh CMAKE XGETTEXT SOURCE_DIR VERSION
set -euo pipefail
cmake=$1 xgettext=$2 source_dir=$3 version=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$cmake" -DXGETTEXT="$xgettext" -DSOURCE_DIR="$source_dir" -DOUTPUT="$work/fresh.pot" -DVERSION="$version" \
    -P "$source_dir/cmake/translations/extract.cmake"
without_date() { grep -v '^"POT-Creation-Date: ' "$1"; }
if ! diff -u <(without_date "$source_dir/launcher/po/orvex-launcher.pot") <(without_date "$work/fresh.pot"); then
    echo "FAIL: launcher/po/orvex-launcher.pot is not the sources' (cmake --build build --target launcher_update_po)" >&2
    exit 1
fi
echo "the template matches the sources"
