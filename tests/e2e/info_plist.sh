#!/usr/bin/env bash
# The staged bundle's Info.plist as macOS reads it: parsed by a real property
# list reader (Python's plistlib), with every key a modern bundle declares,
# the version set once in the project, and the executable, the icon file and
# the catalogs of the languages it names present in the bundle.
source "$(dirname "$0")/lib.sh"

command -v python3 >/dev/null || e2e_die "python3 is missing (scripts/install-deps.sh test installs it)"
plist=$E2E_BUNDLE/Contents/Info.plist
# One "key=value" line per entry; a malformed file fails here.
entries=$(python3 -c '
import plistlib, sys
with open(sys.argv[1], "rb") as f:
    for key, value in plistlib.load(f).items():
        print(f"{key}={value}")' "$plist") || e2e_die "$plist is not a property list"

value_of() { sed -n "s/^$1=//p" <<<"$entries"; }

# key | value
expected=(
    "CFBundleInfoDictionaryVersion|6.0"
    "CFBundleName|Orvex"
    "CFBundleDisplayName|Orvex"
    "CFBundleIdentifier|com.wendleford.orvex"
    "CFBundlePackageType|APPL"
    "CFBundleExecutable|launcher"
    "CFBundleIconFile|Orvex.icns"
    "CFBundleShortVersionString|$ORVEX_VERSION"
    "CFBundleVersion|$ORVEX_VERSION"
    "LSMinimumSystemVersion|${ORVEX_MACOS_MINIMUM:?ORVEX_MACOS_MINIMUM must give the oldest macOS}"
    "CFBundleDevelopmentRegion|en"
    "CFBundleLocalizations|['en', 'de', 'fr', 'es', 'pt-BR', 'ja']"
    "NSHighResolutionCapable|True"
)
for row in "${expected[@]}"; do
    IFS='|' read -r key value <<<"$row"
    e2e_expect_eq "$key" "$value" "$(value_of "$key")"
done
[ "$(wc -l <<<"$entries")" -eq ${#expected[@]} ] ||
    e2e_fail "Info.plist holds other keys than listed: $(tr '\n' ' ' <<<"$entries")"

[[ $(value_of LSMinimumSystemVersion) =~ ^[0-9]+\.[0-9]+(\.[0-9]+)?$ ]] ||
    e2e_fail "LSMinimumSystemVersion is not a version: [$(value_of LSMinimumSystemVersion)]"
[ -x "$E2E_BUNDLE/Contents/MacOS/$(value_of CFBundleExecutable)" ] || e2e_fail "no executable MacOS/$(value_of CFBundleExecutable)"
icon=$E2E_BUNDLE/Contents/Resources/$(value_of CFBundleIconFile)
[ "$(head -c 4 "$icon" 2>/dev/null)" = icns ] || e2e_fail "Resources/$(value_of CFBundleIconFile) is not an icns file"

# Each language the bundle declares besides English, the source, has its catalog.
for code in $(value_of CFBundleLocalizations | tr -d "[],'"); do
    [ "$code" = en ] && continue
    catalog=$E2E_BUNDLE/Contents/Resources/locale/${code/-/_}/LC_MESSAGES/orvex-launcher.mo
    [ -s "$catalog" ] || e2e_fail "the bundle declares [$code] and has no catalog $catalog"
done

e2e_finish
