// The player's language: which of the launcher's catalogs speaks to them
// (the -language switch, else the choice kept in the store, else the
// system's languages), the catalog bound for the run from beside the
// launcher's own executable, and fonts that hold the language's letters.
// English is the catalogs' source text: it needs no catalog, and choosing
// it changes nothing. SDL's log stays English whatever is chosen.
#pragma once

#include <FL/Enumerations.H>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// gettext's marks, where the text is written: _() translates now, N_()
// only marks a text that is translated where it is used (a constant).
#define _(text) translate(text)
#define N_(text) text

struct LanguageInfo {
    const char* code;  // the catalog's folder under locale/: "de", "pt_BR"
    const char* name;  // in the language itself, as the Language menu shows it
};

// English first; the Language menu's order. The build compiles one catalog
// for each of the others (launcher/po/LINGUAS).
inline constexpr LanguageInfo kLanguages[] = {
    {"en", "English"},  {"de", "Deutsch"},
    {"fr", "Français"}, {"es", "Español"},
    {"pt_BR", "Português (Brasil)"}, {"ja", "日本語"},
};
inline constexpr std::size_t kLanguageCount = sizeof kLanguages / sizeof kLanguages[0];
inline constexpr char kEnglish[] = "en";

// `code`'s name in itself ("Deutsch"); the code itself for one the table lacks.
const char* languageName(const char* code);

// ---- The rules.

// The catalog that speaks a language or locale name as systems write it
// ("de_AT.UTF-8", "pt-PT", "fr@euro", "ja"): the same language and region,
// else the language alone, else the language of another region (pt_PT gives
// pt_BR). "C" and "POSIX" are English. Null when the launcher lacks it.
const char* catalogFor(const std::string& name);

// The variables gettext reads, as the environment holds them (null: unset).
struct LocaleVariables {
    const char* language;  // LANGUAGE: a list, "fr_CA:fr:de"
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
};

// The system's languages, most wanted first, as gettext takes them: the
// messages locale is the first set of LC_ALL, LC_MESSAGES and LANG ("C"
// when none is); LANGUAGE's list comes before it and stands alone, except
// under the C locale, which LANGUAGE does not override.
std::vector<std::string> systemLanguagesOf(const LocaleVariables& variables);

// The language to speak: the switch's (empty: none given), else the stored
// choice (empty: the system's; one the launcher lacks counts as empty), else
// the first of the system's languages that a catalog speaks. A switch the
// launcher lacks, and a system it has no catalog for, give English.
const char* chooseLanguage(const std::string& switchCode, const std::string& stored,
                           const std::vector<std::string>& system);

// Contents/Resources/locale from SDL's base path: on Linux the executable's
// folder (Contents/MacOS/), in a macOS bundle Contents/Resources/.
std::string catalogFolderOf(const char* basePath);

// `text` in lines no wider than `width` by `widthOf`, broken where its
// language allows: after blanks (which go at the line's end), and between
// two letters where one is of a script written without blanks (Japanese),
// but never before a closing mark ("。", "、", ")") or after an opening one.
// A piece wider than the width stands on a line of its own; line breaks in
// the text stay.
std::vector<std::string> breakLines(const std::string& text, int width,
                                    const std::function<int(const std::string&)>& widthOf);

// ---- This process.

// This system's languages: the environment's on Linux; on macOS the
// preferred languages of the system as the bundle's languages meet them.
std::vector<std::string> systemLanguages();

// The catalog folder of this launcher, beside its executable ("" when SDL
// cannot tell where that is).
std::string catalogFolder();

// Speaks `code` (a code of kLanguages) from now on: its catalog, read from
// `folder`. English unbinds it. A catalog that is missing leaves the texts
// English, with a log line. Enough for texts printed to a terminal, which
// draws them with fonts of its own.
void useCatalog(const char* code, const std::string& folder);

// The same, and the toolkit's fonts become ones with the language's letters;
// where the system has none, English, with a log line, rather than boxes in
// place of letters. Call before the first window or box.
void useLanguage(const char* code, const std::string& folder);

// The code spoken now.
const char* currentLanguage();

// `text` in the language spoken now; itself when that is English or the
// catalog lacks it.
const char* translate(const char* text);

// Who reads a text: the log (developers, bug reports: English) or the player.
enum class Reader { Log, Player };

// `text` for `reader`: itself for the log, translated for the player.
const char* textFor(Reader reader, const char* text);

// One of the C library's own messages (strerror's, strsignal's) in the
// language spoken now, where the system has it in that language.
const char* translateSystemText(const char* text);

// The environment this launcher was started with, for the game it starts:
// LANGUAGE as the player had it, not as the launcher set it for its
// catalog. A null-terminated list, valid until the next useLanguage.
char* const* playerEnvironment();

// The font to draw `code`'s own name in (the Language menu shows every
// language in itself): FL_TIMES_BOLD, or a font of that look with the
// language's letters.
Fl_Font languageNameFont(const char* code);

// The family the toolkit's font `font` draws with now (without the style
// mark), for the checks that the letters are there.
std::string fontFamilyOf(Fl_Font font);
