// The game's words over every combination of their inputs, fixed lists
// rather than random ones: whatever the options, the stored indexes, the
// display modes, the refresh rate and the display, the program is handed "../MacOS/Orvex",
// "-no_launcher", then only the known flags in their order, each a plain
// word of its own, exactly those the choices call for.
#include "GameLaunch.h"
#include "Settings.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

SDL_DisplayMode mode(int w, int h) {
    SDL_DisplayMode m{};
    m.w = w;
    m.h = h;
    return m;
}

struct ModeList {
    const char* name;
    std::vector<SDL_DisplayMode> modes;
};

// The sizes shrink by 13 and 7 a step, so no two entries are alike and a lookup that is off by one
// gives a wrong -width. The last of 300 entries is 3793x2227; from 592 entries on, widths would
// turn negative and call for no size flags.
std::vector<SDL_DisplayMode> manyModes(int count) {
    std::vector<SDL_DisplayMode> modes;
    for (int i = 0; i < count; ++i) modes.push_back(mode(7680 - 13 * i, 4320 - 7 * i));
    return modes;
}

// INT_MAX by INT_MAX has two positive sides and so still calls for size flags. The other three
// extremes and the whole last list call for none, because at least one side is zero or below.
const std::vector<ModeList> kModeLists = {
    {"empty", {}},
    {"one", {mode(1024, 768)}},
    {"common sizes",
     {mode(3840, 2160), mode(2560, 1440), mode(1920, 1200), mode(1920, 1080), mode(1680, 1050), mode(1600, 900),
      mode(1440, 900), mode(1366, 768), mode(1280, 1024), mode(1280, 800), mode(1280, 720), mode(1024, 768),
      mode(800, 600), mode(640, 480)}},
    {"300 modes", manyModes(300)},
    {"extremes",
     {mode(INT_MAX, INT_MAX), mode(INT_MIN, INT_MIN), mode(INT_MIN, INT_MAX), mode(INT_MAX, INT_MIN)}},
    {"negative and zero", {mode(-1, -1), mode(-640, 480), mode(640, -480), mode(0, 0), mode(0, -2147483647)}},
};

const int kFpsItems[] = {INT_MIN, -100, -2, -1, 0, 1, 2, 3, 4, 5, 6, 100, INT_MAX};
const int kDisplays[] = {INT_MIN, -1, 0, 1, 7, INT_MAX};

// Items count from 1, so for n modes the last valid index is n, and the loop runs two past it. One
// mode gives INT_MIN, -100, -2, -1, 0, 1, 2, 3 and INT_MAX, of which only 1 names a mode.
std::vector<int> resolutionIndexes(std::size_t modeCount) {
    std::vector<int> indexes = {INT_MIN, -100, -2, -1};
    for (int i = 0; i <= static_cast<int>(modeCount) + 2; ++i) indexes.push_back(i);
    indexes.push_back(INT_MAX);
    return indexes;
}

// The flags the options call for, as words, in their fixed order.
std::vector<std::string> expectedFlags(const PlayerChoices& options, const std::vector<SDL_DisplayMode>& modes) {
    std::vector<std::string> flags;
    if (options.windowed) flags.push_back("-windowed");
    if (!options.vsync) flags.push_back("-no_vsync");
    if (!options.postProcess) flags.push_back("-no_post");
    // The null entry makes the item its own index: item 2 is -30fps. The range test below keeps
    // the null from being turned into a string.
    const char* rates[] = {nullptr, "-60fps", "-30fps", "-20fps", "-15fps"};
    if (options.fpsItem >= 1 && options.fpsItem <= 4) flags.push_back(rates[options.fpsItem]);
    const int item = options.resolutionItem;
    if (item > 0 && static_cast<std::size_t>(item) <= modes.size()) {
        const SDL_DisplayMode& m = modes[static_cast<std::size_t>(item) - 1];
        if (m.w > 0 && m.h > 0) flags.insert(flags.end(), {"-width", std::to_string(m.w), "-height", std::to_string(m.h)});
    }
    // A refresh rate counts only outside windowed mode: 144 gives -refresh 144 with windowed off
    // and nothing with it on.
    if (options.refreshRate > 0 && !options.windowed)
        flags.insert(flags.end(), {"-refresh", std::to_string(options.refreshRate)});
    if (options.displayIndex > 0) flags.insert(flags.end(), {"-display", std::to_string(options.displayIndex)});
    return flags;
}

bool knownFpsFlag(const std::string& word) {
    for (const char* flag : {"-60fps", "-30fps", "-20fps", "-15fps"})
        if (word == flag) return true;
    return false;
}

// A minus needs a digit after it: "-5" passes, while "-" and the empty word do not. The size of
// the number is not looked at here; the comparison with expectedFlags settles its value.
bool number(const std::string& word) {
    std::size_t digits = word.size() > 1 && word[0] == '-' ? 1 : 0;
    if (digits == word.size()) return false;
    for (; digits < word.size(); ++digits)
        if (word[digits] < '0' || word[digits] > '9') return false;
    return true;
}

// This lists what is allowed, so a space, a quote or a semicolon is refused without being named.
// Plain range comparisons keep the answer independent of the locale.
bool plainCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == '/' || c == '-';
}

// Returns the first broken rule, or "".
std::string checkWords(const std::vector<std::string>& words, const PlayerChoices& options, const ModeList& list) {
    // The size test must come first: the two lookups after it and the words.begin() + 2 further
    // down need at least two words.
    if (words.size() < 2 || words[0] != "../MacOS/Orvex" || words[1] != "-no_launcher")
        return "does not start with the program and -no_launcher";
    for (const std::string& word : words) {
        if (word.empty() || word.size() > 259) return "an empty or overlong word";
        for (char c : word)
            if (!plainCharacter(c)) return std::string("carries the character [") + c + "]";
    }
    std::size_t at = 2;
    // Steps over the flag if it is the next word and otherwise leaves the position alone, so a
    // flag out of order stays unread and is reported as misplaced. With -no_vsync before
    // -windowed, it is -windowed that is left over.
    auto take = [&](const char* flag) { return at < words.size() && words[at] == flag ? (++at, true) : false; };
    take("-windowed");
    take("-no_vsync");
    take("-no_post");
    if (at < words.size() && knownFpsFlag(words[at])) ++at;
    if (take("-width")) {
        // The bounds test guards the lookup, and the lookup itself steps past the number.
        if (!(at < words.size() && number(words[at++]))) return "-width without a number";
        if (!take("-height")) return "-width without -height";
        if (!(at < words.size() && number(words[at++]))) return "-height without a number";
    }
    if (take("-refresh") && !(at < words.size() && number(words[at++]))) return "-refresh without a number";
    if (take("-display") && !(at < words.size() && number(words[at++]))) return "-display without a number";
    if (at != words.size()) return "unknown or misplaced word [" + words[at] + "]";
    // The walk above proves only the shape of the words. A well-formed -windowed that the options
    // did not ask for, or a wrong number, is caught here.
    const std::vector<std::string> flags(words.begin() + 2, words.end());
    if (flags != expectedFlags(options, list.modes)) return "flags differ from what the options call for";
    return "";
}

std::string describe(const PlayerChoices& o, const ModeList& list) {
    std::ostringstream out;
    out << "windowed " << o.windowed << ", vsync " << o.vsync << ", post " << o.postProcess << ", fps " << o.fpsItem
        << ", resolution " << o.resolutionItem << " (" << o.resolutionWidth << "x" << o.resolutionHeight
        << "), refresh " << o.refreshRate << ", display " << o.displayIndex << ", modes " << list.name;
    return out.str();
}

// The bar marks the word borders, so one word holding a space can be told from two words.
std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : "|") + word;
    return text;
}

// The six lists have 372 indexes between them; times 8 switch settings, 13 frame rate items, 6
// displays and 5 rates that makes 1,160,640 combinations. A value added to one of the arrays
// multiplies through the whole run.
TEST(GameCommandProperty, EveryCombinationGivesPlainKnownFlagsInOrder) {
    const int rates[] = {0, 144, -1, INT_MIN, INT_MAX};  // Auto, a rate, and what no rate is
    long combinations = 0;
    long failures = 0;
    for (const ModeList& list : kModeLists) {
        for (int bits = 0; bits < 8; ++bits) {
            for (int fpsItem : kFpsItems) {
                for (int item : resolutionIndexes(list.modes.size())) {
                    for (int display : kDisplays) {
                        for (int rate : rates) {
                            PlayerChoices options = defaultChoices();
                            options.windowed = (bits & 1) != 0;
                            options.vsync = (bits & 2) != 0;
                            options.postProcess = (bits & 4) != 0;
                            options.fpsItem = fpsItem;
                            chooseResolution(options, item, list.modes);
                            options.displayIndex = display;
                            options.refreshRate = rate;
                            // gameArguments gets only the options, not the mode list, so the size
                            // must come from what chooseResolution left in them. expectedFlags
                            // looks it up in the list again, so a disagreement between the two
                            // shows.
                            const std::vector<std::string> words = gameArguments(options);
                            ++combinations;
                            const std::string fault = checkWords(words, options, list);
                            if (fault.empty()) continue;
                            // Every failure is counted, but only the first ten are written out, as
                            // a single mistake can break a rule in a great many combinations.
                            if (++failures <= 10)
                                ADD_FAILURE() << fault << "\n  words: " << joined(words)
                                              << "\n  inputs: " << describe(options, list);
                        }
                    }
                }
            }
        }
    }
    std::printf("%ld combinations, %ld broke a rule\n", combinations, failures);
    RecordProperty("combinations", std::to_string(combinations));
    EXPECT_EQ(failures, 0);
}

// The checks above must be able to fail: words that break each rule.
TEST(GameCommandProperty, TheChecksRefuseBrokenWords) {
    const ModeList list{"one", {mode(1024, 768)}};
    const PlayerChoices defaults = defaultChoices();
    const struct {
        std::vector<std::string> words;
        const char* why;
    } broken[] = {
        {{"../MacOS/Orvex"}, "no -no_launcher"},
        {{"../MacOS/Orvex", "-no_launcher", "-windowed"}, "flag the options do not call for"},
        {{"../MacOS/Orvex", "-no_launcher", ""}, "empty word"},
        {{"../MacOS/Orvex", "-no_launcher", "-rm"}, "unknown flag"},
        {{"../MacOS/Orvex", "-no_launcher;", "rm"}, "shell character"},
        {{"../MacOS/Orvex", "-no_launcher -windowed"}, "two words in one"},
        {{"../MacOS/Game", "-no_launcher"}, "other program"},
        {{"../MacOS/Orvex", "-no_launcher", "&"}, "the shell's background marker"},
    };
    // The rows stop at different rules: the lone program at the start test, "&" at the character
    // test, -rm as a leftover word, -windowed at the comparison with the options. Any reason
    // counts, as its text is not compared.
    for (const auto& row : broken) {
        SCOPED_TRACE(row.why);
        EXPECT_NE(checkWords(row.words, defaults, list), "");
    }
    // The counterpart to the rows: a checker that refused everything would pass all of them. It
    // also pins down that the default choices call for no flag.
    EXPECT_EQ(checkWords({"../MacOS/Orvex", "-no_launcher"}, defaults, list), "");
}

}  // namespace
