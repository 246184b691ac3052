#include "Language.h"

#include <SDL.h>
#include <libintl.h>
#include <locale.h>
#include <unistd.h>

#include <FL/Fl.H>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>

#if defined(__APPLE__)
#include <CoreFoundation/CoreFoundation.h>
#else
#include <fontconfig/fontconfig.h>
#endif

extern char** environ;

namespace {

// ---- The rules.

struct LocaleName {
    std::string language;  // lower case: "pt"
    std::string region;    // upper case: "BR"; empty when none is named
};

// "pt_BR.UTF-8@euro" and "pt-br" both name Portuguese of Brazil.
LocaleName parseName(const std::string& name) {
    const std::string bare = name.substr(0, name.find_first_of(".@"));
    const std::size_t cut = bare.find_first_of("_-");
    LocaleName parsed{bare.substr(0, cut), cut == std::string::npos ? "" : bare.substr(cut + 1)};
    for (char& c : parsed.language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : parsed.region) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return parsed;
}

bool isSet(const char* value) {
    return value && *value;
}

// gettext reads LANGUAGE only beside a locale other than these.
bool isCLocale(const std::string& locale) {
    return locale == "C" || locale == "POSIX";
}

std::vector<std::string> splitList(const char* list) {
    std::vector<std::string> items;
    std::string item;
    for (const char* c = list;; ++c) {
        if (*c == ':' || *c == '\0') {
            if (!item.empty()) items.push_back(item);
            item.clear();
            if (*c == '\0') return items;
        } else {
            item += *c;
        }
    }
}

bool isEnglish(const char* code) {
    return std::strcmp(code, kEnglish) == 0;
}

}  // namespace

const char* languageName(const char* code) {
    for (const LanguageInfo& info : kLanguages)
        if (std::strcmp(info.code, code) == 0) return info.name;
    return code;
}

const char* catalogFor(const std::string& name) {
    const std::string bare = name.substr(0, name.find_first_of(".@"));
    if (isCLocale(bare)) return kEnglish;
    const LocaleName wanted = parseName(name);
    if (wanted.language.empty()) return nullptr;
    const char* languageAlone = nullptr;
    const char* otherRegion = nullptr;
    for (const LanguageInfo& offered : kLanguages) {
        const LocaleName catalog = parseName(offered.code);
        if (catalog.language != wanted.language) continue;
        if (catalog.region == wanted.region) return offered.code;
        if (catalog.region.empty() && !languageAlone) languageAlone = offered.code;
        if (!catalog.region.empty() && !otherRegion) otherRegion = offered.code;
    }
    return languageAlone ? languageAlone : otherRegion;
}

std::vector<std::string> systemLanguagesOf(const LocaleVariables& variables) {
    std::string locale = "C";
    for (const char* value : {variables.lcAll, variables.lcMessages, variables.lang}) {
        if (!isSet(value)) continue;
        locale = value;
        break;
    }
    if (!isCLocale(locale) && isSet(variables.language)) {
        std::vector<std::string> listed = splitList(variables.language);
        if (!listed.empty()) return listed;
    }
    return {locale};
}

const char* chooseLanguage(const std::string& switchCode, const std::string& stored,
                           const std::vector<std::string>& system) {
    if (!switchCode.empty()) {
        const char* asked = catalogFor(switchCode);
        return asked ? asked : kEnglish;
    }
    if (!stored.empty())
        if (const char* kept = catalogFor(stored)) return kept;
    for (const std::string& name : system)
        if (const char* spoken = catalogFor(name)) return spoken;
    return kEnglish;
}

std::string catalogFolderOf(const char* basePath) {
    if (!isSet(basePath)) return {};
    std::string folder = basePath;
    if (folder.back() != '/') folder += '/';
    return folder + "../Resources/locale";
}

namespace {

// ---- Where a line may break.

// The code point at `at` and its length in bytes (a broken byte counts as one).
char32_t codePointAt(const std::string& text, std::size_t at, std::size_t& length) {
    const auto byte = static_cast<unsigned char>(text[at]);
    length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    if (byte < 0xC0 || at + length > text.size()) {  // ASCII, or a byte that starts no character
        length = 1;
        return byte;
    }
    char32_t point = byte & (0x3F >> (length - 1));
    for (std::size_t i = 1; i < length; ++i) point = (point << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    return point;
}

// Kana, CJK ideographs and their punctuation, full-width forms.
bool writtenWithoutBlanks(char32_t point) {
    return (point >= 0x3000 && point <= 0x30FF) || (point >= 0x3400 && point <= 0x4DBF) ||
           (point >= 0x4E00 && point <= 0x9FFF) || (point >= 0xF900 && point <= 0xFAFF) ||
           (point >= 0xFF00 && point <= 0xFFEF);
}

constexpr char32_t kNoBreakBefore[] = U"、。，．・：；？！ー）」』】〕ぁぃぅぇぉっゃゅょァィゥェォッャュョ),.:;!?";
constexpr char32_t kNoBreakAfter[] = U"（「『【〔([";

bool among(char32_t point, const char32_t* set) {
    for (; *set; ++set)
        if (*set == point) return true;
    return false;
}

bool breakableBetween(char32_t before, char32_t after) {
    if (before == U' ') return after != U' ';
    if (after == U' ') return false;
    if (!writtenWithoutBlanks(before) && !writtenWithoutBlanks(after)) return false;
    return !among(after, kNoBreakBefore) && !among(before, kNoBreakAfter);
}

std::string withoutTrailingBlanks(std::string line) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

// The pieces between the places a line may break, in order.
std::vector<std::string> breakablePieces(const std::string& paragraph) {
    std::vector<std::string> pieces;
    std::string piece;
    char32_t previous = 0;
    for (std::size_t at = 0; at < paragraph.size();) {
        std::size_t length = 0;
        const char32_t point = codePointAt(paragraph, at, length);
        if (!piece.empty() && breakableBetween(previous, point)) {
            pieces.push_back(piece);
            piece.clear();
        }
        piece.append(paragraph, at, length);
        previous = point;
        at += length;
    }
    if (!piece.empty()) pieces.push_back(piece);
    return pieces;
}

}  // namespace

std::vector<std::string> breakLines(const std::string& text, int width,
                                    const std::function<int(const std::string&)>& widthOf) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        std::string line;
        for (const std::string& piece : breakablePieces(text.substr(start, end - start))) {
            const std::string longer = line + piece;
            if (line.empty() || widthOf(withoutTrailingBlanks(longer)) <= width) {
                line = longer;
                continue;
            }
            lines.push_back(withoutTrailingBlanks(line));
            line = piece;
        }
        lines.push_back(withoutTrailingBlanks(line));
        if (end == std::string::npos) return lines;
        start = end + 1;
    }
}

// ---- This process.

namespace {

constexpr char kDomain[] = "orvex-launcher";  // the catalogs' file name, orvex-launcher.mo
constexpr char kCodeset[] = "UTF-8";          // what the toolkit draws
#if defined(__GLIBC__)
constexpr char kSystemDomain[] = "libc";      // the C library's own catalog
#endif
constexpr char kLanguageVariable[] = "LANGUAGE";
constexpr char kLanguageEntry[] = "LANGUAGE=";

constexpr char kNoCatalogNotice[] = "The catalog [%s] cannot be read; the launcher's texts stay English";
constexpr char kNoLocaleNotice[] = "No UTF-8 locale to read the catalogs with; the launcher's texts stay English";
constexpr char kNoFontNotice[] = "No font has the letters of [%s]; the launcher's texts stay English";

// gettext reads the language from LANGUAGE, and reads LANGUAGE only beside a
// messages locale other than C; the one it gets is this process's only
// while a text is looked up, so the system's messages (strerror's, in the
// log lines) stay as the rest of the process has them.
constexpr const char* kMessagesLocales[] = {"C.UTF-8", "en_US.UTF-8"};

struct LanguageState {
    const char* code = kEnglish;
    bool translating = false;
    locale_t messages = static_cast<locale_t>(0);
    bool languageVariableSet = false;         // by the launcher, for its catalog
    std::optional<std::string> playerLanguage;  // "LANGUAGE=..." as the player had it
    std::vector<char*> playerEnvironment;
};

LanguageState& state() {
    static LanguageState languageState;
    return languageState;
}

bool makeMessagesLocale(LanguageState& s) {
    for (const char* name : kMessagesLocales) {
        if (s.messages) break;
        s.messages = newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, name, static_cast<locale_t>(0));
    }
    return s.messages != static_cast<locale_t>(0);
}

void setLanguageVariable(LanguageState& s, const char* code) {
    if (!s.languageVariableSet) {
        if (const char* player = std::getenv(kLanguageVariable)) s.playerLanguage = std::string(kLanguageEntry) + player;
        s.languageVariableSet = true;
    }
    setenv(kLanguageVariable, code, 1);
}

std::string catalogFile(const std::string& folder, const char* code) {
    return folder + "/" + code + "/LC_MESSAGES/" + kDomain + ".mo";
}

// `text` from `domain`'s catalog in the language spoken now.
const char* lookUp(const char* domain, const char* text) {
    const LanguageState& s = state();
    // gettext answers "" with the catalog's header.
    if (!s.translating || !text || !*text) return text;
    const locale_t previous = uselocale(s.messages);
    const char* translated = dgettext(domain, text);
    uselocale(previous);
    return translated;
}

// ---- Fonts with the language's letters.

#if defined(__APPLE__)

// The system's text drawing takes each letter from a font that has it.
bool useFontsOf(const char*) {
    return true;
}

#else

// The toolkit's families the launcher draws with, by the style mark that
// starts an Xft font name in FLTK 1.3 (' ' plain, 'B' bold, 'I' italic,
// 'P' both).
struct RemappedFont {
    Fl_Font font;
    const char* generic;  // fontconfig's name of the family
    char style;
};
constexpr RemappedFont kRemappedFonts[] = {
    {FL_HELVETICA, "sans", ' '},
    {FL_HELVETICA_BOLD, "sans", 'B'},
    {FL_HELVETICA_ITALIC, "sans", 'I'},
    {FL_HELVETICA_BOLD_ITALIC, "sans", 'P'},
    {FL_TIMES, "serif", ' '},
    {FL_TIMES_BOLD, "serif", 'B'},
    {FL_TIMES_ITALIC, "serif", 'I'},
    {FL_TIMES_BOLD_ITALIC, "serif", 'P'},
};
constexpr std::size_t kRemappedCount = sizeof kRemappedFonts / sizeof kRemappedFonts[0];

struct FontState {
    const char* builtIn[kRemappedCount] = {};  // the toolkit's own names, kept for English
    bool remappedNow = false;
    bool nameFontSet[kLanguageCount] = {};     // the Language menu's, one per language
    std::set<std::string> names;               // the toolkit keeps the pointers: never freed, never moved
};

FontState& fonts() {
    static FontState fontState;
    return fontState;
}

// fontconfig's best family for the look and the language, and whether it
// has every letter of `sample`.
struct Match {
    std::string family;
    bool hasSample;
};

Match matchFamily(const char* generic, char style, const char* code, const char* sample) {
    const bool bold = style == 'B' || style == 'P';
    const bool italic = style == 'I' || style == 'P';
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(generic));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_MEDIUM);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    const std::string language = parseName(code).language;  // fontconfig's tags: "pt", "ja"
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(language.c_str()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    Match match{"", false};
    if (!found) return match;
    FcChar8* family = nullptr;
    if (FcPatternGetString(found, FC_FAMILY, 0, &family) == FcResultMatch) match.family = reinterpret_cast<char*>(family);
    FcCharSet* letters = nullptr;
    if (FcPatternGetCharSet(found, FC_CHARSET, 0, &letters) == FcResultMatch) {
        match.hasSample = true;
        for (const char* at = sample; *at && match.hasSample;) {
            FcChar32 letter = 0;
            const int length = FcUtf8ToUcs4(reinterpret_cast<const FcChar8*>(at), &letter, static_cast<int>(std::strlen(at)));
            if (length <= 0) break;
            match.hasSample = FcCharSetHasChar(letters, letter) != 0;
            at += length;
        }
    }
    FcPatternDestroy(found);
    return match;
}

// The toolkit's families become fontconfig's choice for the language, where
// that has the language's letters (its name stands for them); English
// keeps the toolkit's own.
bool useFontsOf(const char* code) {
    FontState& f = fonts();
    if (isEnglish(code)) {
        if (!f.remappedNow) return true;
        for (std::size_t i = 0; i < kRemappedCount; ++i) Fl::set_font(kRemappedFonts[i].font, f.builtIn[i]);
        f.remappedNow = false;
        return true;
    }
    std::string chosen[kRemappedCount];
    for (std::size_t i = 0; i < kRemappedCount; ++i) {
        const RemappedFont& font = kRemappedFonts[i];
        const Match match = matchFamily(font.generic, font.style, code, languageName(code));
        if (!match.hasSample || match.family.empty()) return false;
        chosen[i] = std::string(1, font.style) + match.family;
    }
    for (std::size_t i = 0; i < kRemappedCount; ++i) {
        if (!f.remappedNow) f.builtIn[i] = Fl::get_font(kRemappedFonts[i].font);
        Fl::set_font(kRemappedFonts[i].font, f.names.insert(chosen[i]).first->c_str());
    }
    f.remappedNow = true;
    return true;
}

#endif

}  // namespace

std::vector<std::string> systemLanguages() {
#if defined(__APPLE__)
    // The bundle declares its languages (CFBundleLocalizations); the system
    // picks among them by the player's preferred languages.
    CFMutableArrayRef offered = CFArrayCreateMutable(nullptr, kLanguageCount, &kCFTypeArrayCallBacks);
    for (const LanguageInfo& info : kLanguages) {
        CFStringRef code = CFStringCreateWithCString(nullptr, info.code, kCFStringEncodingUTF8);
        CFArrayAppendValue(offered, code);
        CFRelease(code);
    }
    std::vector<std::string> languages;
    if (CFArrayRef preferred = CFBundleCopyPreferredLocalizationsFromArray(offered)) {
        for (CFIndex i = 0; i < CFArrayGetCount(preferred); ++i) {
            char code[64] = {};
            const auto name = static_cast<CFStringRef>(CFArrayGetValueAtIndex(preferred, i));
            if (CFStringGetCString(name, code, sizeof code, kCFStringEncodingUTF8)) languages.push_back(code);
        }
        CFRelease(preferred);
    }
    CFRelease(offered);
    return languages;
#else
    const LocaleVariables variables{std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                    std::getenv("LANG")};
    return systemLanguagesOf(variables);
#endif
}

std::string catalogFolder() {
    char* basePath = SDL_GetBasePath();  // needs no SDL_Init
    std::string folder = catalogFolderOf(basePath);
    SDL_free(basePath);
    return folder;
}

void useCatalog(const char* code, const std::string& folder) {
    LanguageState& s = state();
    const char* known = code ? catalogFor(code) : nullptr;
    s.translating = false;
    s.code = known ? known : kEnglish;
    if (!isEnglish(s.code) && !makeMessagesLocale(s)) {
        SDL_Log("%s", kNoLocaleNotice);
        s.code = kEnglish;
    }
    if (isEnglish(s.code)) return;

    const std::string file = catalogFile(folder, s.code);
    if (folder.empty() || access(file.c_str(), R_OK) != 0) SDL_Log(kNoCatalogNotice, file.c_str());
    setLanguageVariable(s, s.code);
    if (!folder.empty()) bindtextdomain(kDomain, folder.c_str());
    bind_textdomain_codeset(kDomain, kCodeset);
    textdomain(kDomain);  // also tells gettext that the language changed, so it looks up afresh
    s.translating = true;
}

void useLanguage(const char* code, const std::string& folder) {
    useCatalog(code, folder);
    if (useFontsOf(currentLanguage())) return;
    SDL_Log(kNoFontNotice, currentLanguage());
    useCatalog(kEnglish, folder);
    useFontsOf(kEnglish);
}

const char* currentLanguage() {
    return state().code;
}

const char* translate(const char* text) {
    return lookUp(kDomain, text);
}

const char* textFor(Reader reader, const char* text) {
    return reader == Reader::Player ? translate(text) : text;
}

const char* translateSystemText(const char* text) {
#if defined(__GLIBC__)
    return lookUp(kSystemDomain, text);
#else
    return text;  // the system's messages come in its own language
#endif
}

char* const* playerEnvironment() {
    LanguageState& s = state();
    if (!s.languageVariableSet) return environ;
    s.playerEnvironment.clear();
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, kLanguageEntry, sizeof kLanguageEntry - 1) != 0) s.playerEnvironment.push_back(*entry);
    if (s.playerLanguage) s.playerEnvironment.push_back(s.playerLanguage->data());
    s.playerEnvironment.push_back(nullptr);
    return s.playerEnvironment.data();
}

Fl_Font languageNameFont(const char* code) {
#if defined(__APPLE__)
    (void)code;
    return FL_TIMES_BOLD;
#else
    for (std::size_t i = 0; i < kLanguageCount; ++i) {
        if (std::strcmp(kLanguages[i].code, code) != 0) continue;
        FontState& f = fonts();
        const Fl_Font font = static_cast<Fl_Font>(FL_FREE_FONT + i);
        if (!f.nameFontSet[i]) {
            const Match match = matchFamily("serif", 'B', code, kLanguages[i].name);
            if (match.family.empty()) return FL_TIMES_BOLD;
            Fl::set_font(font, f.names.insert("B" + match.family).first->c_str());
            f.nameFontSet[i] = true;
        }
        return font;
    }
    return FL_TIMES_BOLD;
#endif
}

std::string fontFamilyOf(Fl_Font font) {
    const char* name = Fl::get_font(font);
    if (!name) return {};
    std::string family = name;
    if (!family.empty() && std::strchr(" BIP", family[0])) family.erase(0, 1);
    return family;
}
