# Shared by the tests of the launcher's languages (after lib.sh): the
# catalog's own text for a source text, read through the system's gettext
# from the staged bundle; the launcher started in a language as a player's
# system would give it; and what OCR reads off a picture, compared with the
# catalog's text the way OCR errs.

LANG_CATALOGS=$E2E_BUNDLE/Contents/Resources/locale
LANG_DOMAIN=orvex-launcher

# tesseract's name of each of the launcher's languages.
declare -A LANG_OCR=([en]=eng [de]=deu [fr]=fra [es]=spa [pt_BR]=por [ja]=jpn)
LANG_ALL=(en de fr es pt_BR ja)

# The catalog's text for MSGID in CODE ("en": MSGID itself).
lang_text() {  # CODE MSGID
    if [ "$1" = en ]; then printf '%s' "$2"; return; fi
    TEXTDOMAINDIR=$LANG_CATALOGS LANGUAGE=$1 LC_ALL=C.UTF-8 gettext -d "$LANG_DOMAIN" -- "$2"
}

# Starts the launcher (the staged one, or BUNDLE) with ARGs on a system that
# speaks CODE: gettext's LANGUAGE beside the C.UTF-8 locale, which every
# glibc system has.
lang_start_launcher() {  # CODE [BUNDLE [ARG...]]
    local code=$1
    shift
    e2e_start_launcher_via env "LANGUAGE=$code" LC_ALL=C.UTF-8 -- "$@"
}

# What tesseract reads in CODE's language off PICTURE, enlarged four times
# and grey (FACTS: that reads the launcher's small text well); "negate" for
# light text on a dark ground, "plain" for dark text on a light one.
lang_read() {  # PICTURE CODE negate|plain
    local big=${1%.png}-$3-ocr.png negate=()
    [ "$3" = negate ] && negate=(-negate)
    convert "$1" -colorspace Gray "${negate[@]}" -resize 400% "$big"
    tesseract "$big" stdout -l "${LANG_OCR[$2]}" --psm 6 2>/dev/null
}

# Whether OCR's TEXT holds each EXPECTED text, as OCR reads: letters and
# digits only, in any case, and a few letters misread (at most one in four
# of the expected text's, anywhere in the text). Prints each one it lacks.
lang_missing() {  # TEXT EXPECTED...
    python3 - "$@" <<'EOF'
import sys, unicodedata

def letters(text):
    return ''.join(c for c in unicodedata.normalize('NFKC', text).casefold() if c.isalnum())

def best_distance(needle, hay):
    # Edit distance of needle to its best-fitting piece of hay.
    previous = [0] * (len(hay) + 1)
    for i, a in enumerate(needle, 1):
        current = [i] + [0] * len(hay)
        for j, b in enumerate(hay, 1):
            current[j] = min(previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (a != b))
        previous = current
    return min(previous)

hay = letters(sys.argv[1])
for expected in sys.argv[2:]:
    needle = letters(expected)
    if needle and best_distance(needle, hay) > len(needle) // 4:
        print(expected)
EOF
}

# Fails WHAT for each EXPECTED text that OCR's TEXT lacks.
lang_expect_read() {  # WHAT TEXT EXPECTED...
    local what=$1 text=$2 missing
    shift 2
    missing=$(lang_missing "$text" "$@")
    [ -z "$missing" ] || e2e_fail "$what: OCR does not read [$(tr '\n' '|' <<<"$missing")] in [$(tr '\n' ' ' <<<"$text")]"
}

# The same for a window just shown anew: until it has drawn itself, a
# screenshot holds what lay there before (the old window, its menu open), so
# it is read again until it holds the texts or SECONDS have passed.
lang_expect_shown() {  # WHAT WINDOW PICTURE CODE SECONDS EXPECTED...
    local what=$1 window=$2 picture=$3 code=$4 deadline=$((SECONDS + $5)) text missing
    shift 5
    while :; do
        e2e_screenshot "$window" "$picture"
        text=$(lang_read "$picture" "$code" negate)
        missing=$(lang_missing "$text" "$@")
        [ -z "$missing" ] && return 0
        [ "$SECONDS" -lt "$deadline" ] || break
        sleep 0.2
    done
    e2e_fail "$what: OCR does not read [$(tr '\n' '|' <<<"$missing")] in [$(tr '\n' ' ' <<<"$text")]"
}

# A record of a game that ended without its clean shutdown, started with
# OPTIONS: its process number is one that has gone.
lang_store_gone_game() {  # OPTIONS
    local record=$XDG_DATA_HOME/Orvex/running-game gone
    sh -c 'exit 0' &
    gone=$!
    wait "$gone"
    mkdir -p "$(dirname "$record")"
    printf 'vrel game record 1\npid %s\nstarted 1\nboot %s\noptions %s\n' "$gone" \
        "$(cat /proc/sys/kernel/random/boot_id 2>/dev/null)" "$1" >"$record"
}

# The Language control, in the bottom right corner: its arrow, right of
# every language's name.
E2E_SPOT[language]="550 317"
