// The player's language: the rules that pick a catalog, as tables of the
// names systems give; the staged bundle's catalogs bound as the launcher
// binds them, every text of each reached through them, switched back and
// forth, with the system's messages and the game's environment left as the
// player had them; and fonts that hold every letter of every translation.
#include "Language.h"
#include "LogCapture.h"

#include <FL/Fl.H>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using orvextest::LogCapture;

// The player of this binary keeps a LANGUAGE of their own, set before any
// test binds a catalog, as the player's environment is before the launcher's.
class PlayersLanguageVariable : public testing::Environment {
public:
    // The last argument makes setenv replace a LANGUAGE that the shell already set, so
    // TheGameGetsTheLanguageVariableAsThePlayerHadIt can expect exactly "fr_CA:fr" on each
    // machine.
    void SetUp() override { setenv("LANGUAGE", "fr_CA:fr", 1); }
};
// The variable is there for its initializer: it registers the environment during static
// initialization, before RUN_ALL_TESTS looks for one. googletest takes ownership of the object and
// deletes it, so nothing here may.
testing::Environment* const kPlayer = testing::AddGlobalTestEnvironment(new PlayersLanguageVariable);

// A std::string cannot be built from a null pointer, so null becomes a text that a table row can
// name and a failure can print.
std::string orNull(const char* text) {
    return text ? text : "(null)";
}

// ---- The rules.

TEST(LanguageRules, CatalogForTheNamesSystemsGive) {
    // name | catalog ("(null)": none)
    const std::pair<const char*, const char*> rows[] = {
        {"de", "de"},
        {"de_DE.UTF-8", "de"},
        {"de_AT", "de"},
        {"de-CH", "de"},
        {"fr_CA.UTF-8@euro", "fr"},
        {"fr@euro", "fr"},
        {"es_419", "es"},
        {"es_MX.utf8", "es"},
        {"pt_BR.UTF-8", "pt_BR"},
        {"pt-br", "pt_BR"},
        {"pt_PT", "pt_BR"},  // a region the launcher lacks: the language's other one
        {"pt", "pt_BR"},
        {"ja_JP.UTF-8", "ja"},
        {"JA", "ja"},
        {"en_GB.UTF-8", "en"},
        {"en", "en"},
        {"C", "en"},
        {"POSIX", "en"},
        {"C.UTF-8", "en"},
        {"zh_CN.UTF-8", "(null)"},
        {"nl_NL", "(null)"},
        {"_DE", "(null)"},
        {"", "(null)"},
        {".UTF-8", "(null)"},
    };
    for (const auto& [name, catalog] : rows) EXPECT_EQ(orNull(catalogFor(name)), catalog) << "[" << name << "]";
}

// A locale of plain C or POSIX switches LANGUAGE off, while C.UTF-8 does not: LANGUAGE=de gives
// "de" beside LC_ALL=C.UTF-8 but "C" under LANG=C. With no locale variable set the locale is C as
// well, so LANGUAGE alone has no effect.
TEST(LanguageRules, SystemLanguagesAsGettextReadsThem) {
    struct Row {
        const char* name;
        LocaleVariables variables;  // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
        std::vector<std::string> languages;
    };
    const Row rows[] = {
        {"nothing set: the C locale", {nullptr, nullptr, nullptr, nullptr}, {"C"}},
        {"LANG alone", {nullptr, nullptr, nullptr, "de_AT.UTF-8"}, {"de_AT.UTF-8"}},
        {"LC_MESSAGES over LANG", {nullptr, nullptr, "fr_FR.UTF-8", "de_DE.UTF-8"}, {"fr_FR.UTF-8"}},
        {"LC_ALL over both", {nullptr, "ja_JP.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8"}, {"ja_JP.UTF-8"}},
        {"empty ones count as unset", {"", "", "", "es_ES.UTF-8"}, {"es_ES.UTF-8"}},
        {"LANGUAGE's list over the locale", {"pt_PT:fr:de", nullptr, nullptr, "ja_JP.UTF-8"}, {"pt_PT", "fr", "de"}},
        {"LANGUAGE beside C.UTF-8", {"de", "C.UTF-8", nullptr, nullptr}, {"de"}},
        {"LANGUAGE's empty items", {"::fr::", nullptr, nullptr, "de_DE"}, {"fr"}},
        {"LANGUAGE of nothing but colons", {":", nullptr, nullptr, "de_DE"}, {"de_DE"}},
        {"LANGUAGE under LANG=C", {"de", nullptr, nullptr, "C"}, {"C"}},
        {"LANGUAGE under LC_ALL=POSIX", {"de", "POSIX", nullptr, "fr_FR"}, {"POSIX"}},
        {"LANGUAGE with no locale at all", {"de", nullptr, nullptr, nullptr}, {"C"}},
    };
    // Vectors compare item by item, so the order of preference counts as much as the names.
    for (const Row& row : rows) EXPECT_EQ(systemLanguagesOf(row.variables), row.languages) << row.name;
}

// An empty switchCode or stored stands for one that was not given. The two differ when they name a
// language the launcher lacks: the switch "xx" gives English at once, past the stored "ja" and the
// system's "de", while the stored "nl" is passed over and the system's "es_ES" decides.
TEST(LanguageRules, TheSwitchThenTheStoredChoiceThenTheSystem) {
    struct Row {
        const char* name;
        const char* switchCode;
        const char* stored;
        std::vector<std::string> system;
        const char* spoken;
    };
    const Row rows[] = {
        {"the system's", "", "", {"de_DE.UTF-8"}, "de"},
        {"the system's first that the launcher speaks", "", "", {"nl", "zh_TW", "fr_BE"}, "fr"},
        {"a system the launcher cannot speak", "", "", {"nl_NL", "zh_CN"}, "en"},
        {"no system language", "", "", {}, "en"},
        {"the C locale", "", "", {"C"}, "en"},
        {"English before a later one", "", "", {"en_US", "de"}, "en"},
        {"the stored choice over the system's", "", "ja", {"de_DE.UTF-8"}, "ja"},
        {"a stored region", "", "pt_BR", {"C"}, "pt_BR"},
        {"a stored choice the launcher lacks: the system's", "", "nl", {"es_ES"}, "es"},
        {"the switch over both", "fr", "ja", {"de"}, "fr"},
        {"the switch's region it lacks", "pt_PT", "", {"de"}, "pt_BR"},
        {"the switch naming English", "en", "ja", {"de"}, "en"},
        {"a switch the launcher lacks: English", "xx", "ja", {"de"}, "en"},
    };
    for (const Row& row : rows)
        EXPECT_STREQ(chooseLanguage(row.switchCode, row.stored, row.system), row.spoken) << row.name;
}

TEST(LanguageRules, TheCatalogsLieInTheBundlesResources) {
    // The folder is joined as text and its ".." stays in it. A base with a closing slash and one
    // without both get a single slash before the "..".
    EXPECT_EQ(catalogFolderOf("/games/Orvex.app/Contents/MacOS/"), "/games/Orvex.app/Contents/MacOS/../Resources/locale");
    EXPECT_EQ(catalogFolderOf("/games/Orvex.app/Contents/Resources"),
              "/games/Orvex.app/Contents/Resources/../Resources/locale");
    // Without a base there is no folder at all, rather than a relative path that would depend on
    // the working directory.
    EXPECT_EQ(catalogFolderOf(""), "");
    EXPECT_EQ(catalogFolderOf(nullptr), "");
}

// Each letter one wide: the rules, apart from any font.
int lettersIn(const std::string& text) {
    int letters = 0;
    // UTF-8 continuation bytes have the top bits 10, so counting the other bytes counts code
    // points: "回、" is six bytes but two letters.
    for (const char c : text) letters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return letters;
}

TEST(LanguageRules, LinesBreakWhereTheirLanguageAllows) {
    struct Row {
        const char* name;
        const char* text;
        int width;
        std::vector<std::string> lines;
    };
    // Widths are in letters. "正常に終了しませんでした" has twelve and breaks at width 5 into 5, 5 and 2. The
    // rules about marks and small kana win over the width: at width 1 "回、" still stands as two
    // letters, because the comma may not begin a line. In the row with Latin words, "前回、 Orvex"
    // would be nine wide and "Orvex は" seven, both over 6, so each part gets its own line.
    const Row rows[] = {
        {"at blanks, which go at the end", "one two three", 7, {"one two", "three"}},
        {"a line just full", "one two", 7, {"one two"}},
        {"a word wider than the line stands alone", "a verylongword b", 4, {"a", "verylongword", "b"}},
        {"the text's own breaks stay", "one\ntwo three", 20, {"one", "two three"}},
        {"an empty text", "", 5, {""}},
        {"between Japanese letters", "正常に終了しませんでした", 5, {"正常に終了", "しませんで", "した"}},
        {"never before a closing mark", "前回、正常に終了。", 1, {"前", "回、", "正", "常", "に", "終", "了。"}},
        {"never after an opening mark", "a（不明）b", 3, {"a（不", "明）b"}},
        {"Latin words inside Japanese keep whole", "前回、Orvex は終了", 6, {"前回、", "Orvex", "は終了"}},
        {"a small kana stays with the letter before", "ウィンドウ", 1, {"ウィ", "ン", "ド", "ウ"}},
    };
    // The measuring function is a parameter, so these rows hold whatever fonts the machine has.
    for (const Row& row : rows) EXPECT_EQ(breakLines(row.text, row.width, lettersIn), row.lines) << row.name;
}

// The build compiles the catalogs that LINGUAS lists; the launcher offers
// the languages of its table.
TEST(LanguageRules, TheTableHoldsEnglishAndTheBuildsCatalogs) {
    std::ifstream file(ORVEX_TEST_LINGUAS);
    ASSERT_TRUE(file) << ORVEX_TEST_LINGUAS;
    // English needs no catalog and so is not expected in LINGUAS; it is put in front here because
    // the launcher's table has to begin with it.
    std::vector<std::string> listed{kEnglish};
    for (std::string line; std::getline(file, line);) {
        // A '#' starts a comment that runs to the end of the line. Without one, find gives npos
        // and substr keeps the whole line. The inner loop then takes several codes from one line,
        // or none from a blank one.
        std::istringstream words(line.substr(0, line.find('#')));
        for (std::string code; words >> code;) listed.push_back(code);
    }
    std::vector<std::string> offered;
    for (const LanguageInfo& language : kLanguages) offered.push_back(language.code);
    // The order is compared too: a language added to LINGUAS has to stand at the same place in
    // kLanguages.
    EXPECT_EQ(offered, listed);
}

// ---- The catalogs, as the bundle carries them.

struct Entry {
    // Both texts are kept with their quotes and escapes resolved, so they can be compared directly
    // with what translate takes and gives.
    std::string msgid;
    std::string msgstr;
};

std::string unquoted(const std::string& line) {
    // The line must hold an opening and a closing quote. Searching for the closing one from the
    // end keeps escaped quotes inside the text: "say \"hi\"" yields say "hi".
    const std::size_t open = line.find('"'), close = line.rfind('"');
    std::string text;
    for (std::size_t i = open + 1; i < close; ++i) {
        if (line[i] != '\\') {
            text += line[i];
            continue;
        }
        // The index steps onto the escaped letter here and past it in the loop, so the second of
        // two backslashes is never taken for the start of another escape. Letters other than n and
        // t stand for themselves, which covers the quote and the backslash.
        const char escaped = line[++i];
        text += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
    }
    return text;
}

// The translated entries of a .po file, the header left out.
std::vector<Entry> readCatalog(const std::string& path) {
    // A file that cannot be opened gives an empty list, not an error; a caller that needs entries
    // has to check for that.
    std::ifstream file(path);
    std::vector<Entry> entries;
    // Points at the text that continuation lines extend, or is null outside an entry. It points
    // into the vector, whose growth would leave it dangling, so it is set anew right after each
    // push_back.
    std::string* filling = nullptr;
    for (std::string line; std::getline(file, line);) {
        // rfind from position 0 tests whether the line starts with the keyword. The blank after
        // msgid keeps msgid_plural from matching.
        if (line.rfind("msgid ", 0) == 0) {
            entries.push_back({unquoted(line), ""});
            filling = &entries.back().msgid;
        } else if (line.rfind("msgstr ", 0) == 0 && filling) {
            // A non-null pointer means an entry has been pushed and is still open, so back() is
            // valid.
            filling = &entries.back().msgstr;
            *filling = unquoted(line);
        } else if (line.rfind("\"", 0) == 0 && filling) {
            *filling += unquoted(line);
        } else {
            // Blank lines, comments and other keywords close the entry; quoted lines that follow
            // them are ignored until the next msgid.
            filling = nullptr;
        }
    }
    // A .po file keeps its header as the translation of the empty msgid, at the front. Left in, it
    // would be tested as a text of the launcher.
    if (!entries.empty() && entries.front().msgid.empty()) entries.erase(entries.begin());
    return entries;
}

std::string poFile(const char* code) {
    return std::string(ORVEX_TEST_PO_DIR) + "/" + code + ".po";
}

class Catalogs : public testing::Test {
protected:
    // The language is state of the whole process, so each test hands it back as English; tests
    // that read the untouched fonts or messages at their start depend on this.
    void TearDown() override { useLanguage(kEnglish, ""); }

    const std::string folder_ = ORVEX_TEST_CATALOGS;
};

TEST_F(Catalogs, EveryTextOfEachLanguageComesFromItsCatalog) {
    for (const LanguageInfo& language : kLanguages) {
        if (std::strcmp(language.code, kEnglish) == 0) continue;
        SCOPED_TRACE(language.code);
        // The expected texts come from the .po sources while translate reads the compiled
        // catalogs, so a catalog that was not rebuilt after an edit shows up here.
        const std::vector<Entry> entries = readCatalog(poFile(language.code));
        // With no entries the loop below would compare nothing and the test would pass.
        ASSERT_FALSE(entries.empty()) << poFile(language.code);
        useLanguage(language.code, folder_);
        EXPECT_STREQ(currentLanguage(), language.code);
        for (const Entry& entry : entries) EXPECT_EQ(translate(entry.msgid.c_str()), entry.msgstr);
    }
}

TEST_F(Catalogs, EnglishAndALanguageWithoutCatalogLeaveTheTextItself) {
    const char* text = "Close";
    for (const char* code : {"en", "en_GB", "C", "xx", ""}) {
        // German is bound first, so each code has to undo a language in use rather than find
        // English already there.
        useLanguage("de", folder_);
        useLanguage(code, folder_);
        EXPECT_STREQ(currentLanguage(), "en") << code;
        // Both sides are const char*, so EXPECT_EQ compares the addresses and not the letters.
        EXPECT_EQ(translate(text), text) << code << ": the very text, not a copy";
    }
    EXPECT_STREQ(translate(""), "") << "never the catalog's header";
    EXPECT_EQ(translate(nullptr), nullptr);
}

TEST_F(Catalogs, SwitchingGivesEachLanguageItsOwnTexts) {
    // English stands between two translated languages, and German comes first and last, so going
    // back to a catalog that was bound earlier is covered too.
    const std::pair<const char*, const char*> steps[] = {
        {"de", "Schließen"}, {"ja", "閉じる"}, {"en", "Close"}, {"fr", "Fermer"},
        {"pt_BR", "Fechar"}, {"es", "Cerrar"}, {"de", "Schließen"},
    };
    for (const auto& [code, close] : steps) {
        useLanguage(code, folder_);
        EXPECT_STREQ(translate("Close"), close) << code;
    }
}

TEST_F(Catalogs, AMissingCatalogLeavesTheTextsEnglishWithALogLine) {
    // The capture has to exist before useLanguage, which is where the log line is expected.
    LogCapture log;
    useLanguage("de", "/nowhere/locale");
    EXPECT_STREQ(translate("Close"), "Close");
    EXPECT_TRUE(log.contains("The catalog [/nowhere/locale/de/LC_MESSAGES/orvex-launcher.mo] cannot be read; "
                             "the launcher's texts stay English"))
        << testing::PrintToString(log.texts());
}

// The system's own messages go into log lines, which stay English: the
// catalog's language holds only while the launcher looks up its own texts.
// (This machine's C library has German messages of its own.)
TEST_F(Catalogs, TheSystemsMessagesStayAsTheProcessHasThem) {
    // Copied into a string, since a later strerror call may reuse or change the text behind the
    // pointer.
    const std::string before = std::strerror(ENOENT);
    useLanguage("de", folder_);
    EXPECT_STREQ(translate("Close"), "Schließen");
    EXPECT_EQ(std::strerror(ENOENT), before);
}

// The C library's own messages in a box, in the player's language where the
// system has them so (Debian's locales package brings its German ones).
TEST_F(Catalogs, TheSystemsReasonForThePlayerInTheirLanguage) {
    // Without the system's German catalog the lookup below could not succeed, so the test stops
    // here and names what is needed.
    ASSERT_TRUE(std::ifstream("/usr/share/locale/de/LC_MESSAGES/libc.mo")) << "scripts/install-deps.sh installs locales";
    const char* reason = std::strerror(ENOENT);
    // An address comparison again: under English the same pointer comes back.
    EXPECT_EQ(translateSystemText(reason), reason) << "English speaks the system's as it stands";
    useLanguage("de", folder_);
    EXPECT_STREQ(translateSystemText(reason), "Datei oder Verzeichnis nicht gefunden");
    EXPECT_STREQ(std::strerror(ENOENT), reason) << "and only where asked for";
}

// Walks an environ-style array up to its closing null and keeps each match, so a second LANGUAGE
// entry added beside the player's would show as a longer list.
std::vector<std::string> languageEntries(char* const* environment) {
    std::vector<std::string> found;
    for (char* const* entry = environment; *entry; ++entry)
        if (std::strncmp(*entry, "LANGUAGE=", 9) == 0) found.push_back(*entry);
    return found;
}

TEST_F(Catalogs, TheGameGetsTheLanguageVariableAsThePlayerHadIt) {
    useLanguage("ja", folder_);
    EXPECT_STREQ(std::getenv("LANGUAGE"), "ja") << "what gettext reads for the launcher's catalog";
    EXPECT_EQ(languageEntries(playerEnvironment()), std::vector<std::string>{"LANGUAGE=fr_CA:fr"});
    // A second switch shows that the player's value is the one from before the first binding: had
    // it been taken from the environment now, it would read "ja".
    useLanguage("de", folder_);
    EXPECT_EQ(languageEntries(playerEnvironment()), std::vector<std::string>{"LANGUAGE=fr_CA:fr"});
    // Needs HOME to be set where the tests run; it stands for the variables the launcher does not
    // touch.
    bool pathKept = false;
    for (char* const* entry = playerEnvironment(); *entry; ++entry)
        pathKept = pathKept || std::strncmp(*entry, "HOME=", 5) == 0;
    EXPECT_TRUE(pathKept) << "the rest of the environment goes with it";
}

// ---- Fonts.

// The letters of the font fontconfig gives for `family` in that style, as
// Xft asks for it; looked up once for each.
struct Matches {
    // Keyed by family and bold. The patterns are owned here, and a value is null when fontconfig
    // found no match.
    std::map<std::pair<std::string, bool>, FcPattern*> found;
    ~Matches() {
        for (const auto& entry : found)
            if (entry.second) FcPatternDestroy(entry.second);
    }
};

// The character set belongs to the cached pattern: callers must not destroy it, and it stays valid
// until the static cache is destroyed at exit. Null means there was no font or no character set.
const FcCharSet* lettersOf(const std::string& family, bool bold) {
    static Matches matches;  // for the process
    // operator[] adds a null entry at the first request, and the reference lets the match be
    // stored in place. A failed match stays null and is tried again at the next call.
    FcPattern*& match = matches.found[{family, bold}];
    if (!match) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_MEDIUM);
        // fontconfig needs both substitutions before matching: they bring in the system's aliases
        // and fill in the properties left open. FcFontMatch then gives the nearest font, which can
        // be of another family than the one asked for, so the letters tested are those of the font
        // really chosen.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        match = FcFontMatch(nullptr, pattern, &result);
        FcPatternDestroy(pattern);
    }
    FcCharSet* letters = nullptr;
    if (!match || FcPatternGetCharSet(match, FC_CHARSET, 0, &letters) != FcResultMatch) return nullptr;
    return letters;
}

// The letters of `text` that the font lacks; line breaks and tabs are no letters.
std::string lackedLetters(Fl_Font font, bool bold, const std::string& text) {
    const FcCharSet* letters = lettersOf(fontFamilyOf(font), bold);
    // Failures are returned as text, so a caller's comparison with "" fails and prints the reason.
    if (!letters) return "(no font at all)";
    std::string lacked;
    for (std::size_t at = 0; at < text.size();) {
        FcChar32 letter = 0;
        // Returns the number of bytes the letter took, or zero or less for a malformed sequence.
        // As only a positive length gets past the next check, the loop always moves forward.
        const int length = FcUtf8ToUcs4(reinterpret_cast<const FcChar8*>(text.c_str() + at), &letter,
                                        static_cast<int>(text.size() - at));
        if (length <= 0) return "(not UTF-8)";
        // Code points below 0x20 are control characters, which no font has to hold; the blank
        // itself is looked up.
        if (letter >= 0x20 && !FcCharSetHasChar(letters, letter)) lacked += text.substr(at, length);
        at += length;
    }
    return lacked;
}

class Fonts : public Catalogs {};

// The window's labels, items and buttons, the choices' texts, the message
// boxes and the note: every font the launcher draws with.
struct UsedFont {
    // The bold flag has to agree with the font's number, because the lookup goes by family name
    // and weight, not by the toolkit's number.
    Fl_Font font;
    bool bold;
};
constexpr UsedFont kUsedFonts[] = {{FL_TIMES_BOLD, true}, {FL_HELVETICA, false}, {FL_HELVETICA_BOLD, true}};

TEST_F(Fonts, EveryLetterOfEveryTextIsInEachFontTheLauncherDrawsWith) {
    for (const LanguageInfo& language : kLanguages) {
        SCOPED_TRACE(language.code);
        // The switch comes before the font lookups because it can change the toolkit's font table:
        // EnglishKeepsTheToolkitsOwnFonts expects another FL_TIMES_BOLD under Japanese.
        useLanguage(language.code, folder_);
        const bool english = std::strcmp(language.code, kEnglish) == 0;
        // English has no .po file of its own, so its texts are taken from the msgids of the German
        // one.
        const std::vector<Entry> entries = readCatalog(poFile(english ? "de" : language.code));
        for (const Entry& entry : entries)
            for (const UsedFont& used : kUsedFonts)
                EXPECT_EQ(lackedLetters(used.font, used.bold, english ? entry.msgid : entry.msgstr), "")
                    << fontFamilyOf(used.font) << " for [" << (english ? entry.msgid : entry.msgstr) << "]";
    }
}

// Tries each pairing of window language and listed name, since the same name may be drawn with
// another font once the window's language changes: a German window still has to show the Japanese
// name.
TEST_F(Fonts, EachLanguagesNameHasItsLettersInTheWindowOfEveryLanguage) {
    for (const LanguageInfo& window : kLanguages) {
        useLanguage(window.code, folder_);
        for (const LanguageInfo& item : kLanguages)
            EXPECT_EQ(lackedLetters(languageNameFont(item.code), true, item.name), "")
                << item.name << " in the " << window.code << " window, drawn with "
                << fontFamilyOf(languageNameFont(item.code));
    }
}

TEST_F(Fonts, EnglishKeepsTheToolkitsOwnFonts) {
    // Kept as copies, so the later comparisons do not depend on pointers into a font table that
    // useLanguage changes.
    const std::string times = Fl::get_font(FL_TIMES_BOLD), helvetica = Fl::get_font(FL_HELVETICA);
    useLanguage("ja", folder_);
    EXPECT_NE(Fl::get_font(FL_TIMES_BOLD), times) << "the toolkit's serif has no Japanese here";
    useLanguage(kEnglish, folder_);
    EXPECT_EQ(Fl::get_font(FL_TIMES_BOLD), times);
    EXPECT_EQ(Fl::get_font(FL_HELVETICA), helvetica);
}

}  // namespace
