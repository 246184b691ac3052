// The game command over every combination of its inputs, fixed lists rather
// than random ones: whatever the options, the stored indexes, the refresh
// rate and the display modes, the shell gets "../MacOS/Orvex -no_launcher",
// then only the known flags in their order, then " &"; plain words within
// 259 characters; and the program is handed exactly those flags, word for
// word.
#include "GameLaunch.h"
#include "LauncherWindow.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr char kStart[] = "../MacOS/Orvex -no_launcher";
constexpr char kEnd[] = " &";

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

std::vector<SDL_DisplayMode> manyModes(int count) {
    std::vector<SDL_DisplayMode> modes;
    for (int i = 0; i < count; ++i) modes.push_back(mode(7680 - 13 * i, 4320 - 7 * i));
    return modes;
}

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

// What the choice reports: the selected item's index and text. An index
// beyond the menu never comes from the choice; it is paired with no text and
// with each item's text, as a stale reading would give.
struct FpsReading {
    int index;
    const char* text;
};

std::vector<FpsReading> fpsReadings() {
    std::vector<FpsReading> readings = {{-1, nullptr}};
    for (int i = 0; menu_fps[i].text; ++i) readings.push_back({i, menu_fps[i].text});
    for (int index : {INT_MIN, -100, -2, 5, 6, 100, INT_MAX}) {
        readings.push_back({index, nullptr});
        for (int i = 1; menu_fps[i].text; ++i) readings.push_back({index, menu_fps[i].text});
    }
    return readings;
}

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
    if (options.fpsItem > 0 && options.fpsText) flags.push_back(std::string("-") + options.fpsText + "fps");
    const int item = options.resolutionItem;
    if (item > 0 && static_cast<std::size_t>(item) <= modes.size()) {
        const SDL_DisplayMode& m = modes[static_cast<std::size_t>(item) - 1];
        flags.insert(flags.end(), {"-width", std::to_string(m.w), "-height", std::to_string(m.h)});
    }
    if (options.refreshRate > 0 && !options.windowed) flags.insert(flags.end(), {"-refresh", std::to_string(options.refreshRate)});
    return flags;
}

bool knownFpsFlag(const std::string& word) {
    for (const char* flag : {"-60fps", "-30fps", "-20fps", "-15fps"})
        if (word == flag) return true;
    return false;
}

bool number(const std::string& word) {
    std::size_t digits = word.size() > 1 && word[0] == '-' ? 1 : 0;
    if (digits == word.size()) return false;
    for (; digits < word.size(); ++digits)
        if (word[digits] < '0' || word[digits] > '9') return false;
    return true;
}

// The words between the start and the end are known flags in their order.
std::string grammarFault(const std::vector<std::string>& words) {
    std::size_t at = 0;
    auto take = [&](const char* flag) { return at < words.size() && words[at] == flag ? (++at, true) : false; };
    take("-windowed");
    take("-no_vsync");
    take("-no_post");
    if (at < words.size() && knownFpsFlag(words[at])) ++at;
    if (take("-width")) {
        if (!(at < words.size() && number(words[at++]))) return "-width without a number";
        if (!take("-height")) return "-width without -height";
        if (!(at < words.size() && number(words[at++]))) return "-height without a number";
    }
    if (take("-refresh") && !(at < words.size() && number(words[at++]))) return "-refresh without a number";
    return at == words.size() ? "" : "unknown or misplaced word [" + words[at] + "]";
}

bool shellWordCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == '/' || c == ' ' || c == '-';
}

// Every blank separates two words, so a doubled or trailing blank leaves an
// empty word, which no rule accepts.
std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words(1);
    for (char c : text) {
        if (c == ' ') words.emplace_back();
        else words.back() += c;
    }
    return words;
}

std::string describe(const PlayerChoices& o, const ModeList& list) {
    std::ostringstream out;
    out << "windowed " << o.windowed << ", vsync " << o.vsync << ", post " << o.postProcess << ", fps "
        << o.fpsItem << " [" << (o.fpsText ? o.fpsText : "null") << "], resolution " << o.resolutionItem
        << ", refresh " << o.refreshRate
        << ", modes " << list.name;
    return out.str();
}

// Returns the first broken rule, or "".
std::string checkCommand(const std::string& command, const PlayerChoices& options, const ModeList& list) {
    if (command.rfind(kStart, 0) != 0) return "does not start with the program and -no_launcher";
    if (command.size() < sizeof kStart - 1 + sizeof kEnd - 1 ||
        command.compare(command.size() - (sizeof kEnd - 1), sizeof kEnd - 1, kEnd) != 0)
        return "does not end with \" &\"";
    const std::string middle = command.substr(0, command.size() - 1);
    for (char c : middle)
        if (!shellWordCharacter(c)) return std::string("carries the character [") + c + "]";

    const std::string flagText = command.substr(sizeof kStart - 1, command.size() - (sizeof kStart - 1) - (sizeof kEnd - 1));
    std::vector<std::string> words;
    if (!flagText.empty()) {
        if (flagText[0] != ' ') return "no blank after -no_launcher";
        words = wordsOf(flagText.substr(1));
    }
    const std::string fault = grammarFault(words);
    if (!fault.empty()) return fault;
    if (words != expectedFlags(options, list.modes)) return "flags differ from what the options call for";
    return "";
}

// The program is handed the program and -no_launcher, then exactly the flags
// the options call for, each as one word.
std::string checkProgramWords(const std::vector<std::string>& handed, const PlayerChoices& options,
                              const ModeList& list) {
    std::vector<std::string> expected = {"../MacOS/Orvex", "-no_launcher"};
    for (const std::string& flag : expectedFlags(options, list.modes)) expected.push_back(flag);
    return handed == expected ? "" : "the program's words differ from what the options call for";
}

TEST(GameCommandProperty, EveryCombinationGivesPlainKnownFlagsInOrder) {
    const std::vector<FpsReading> readings = fpsReadings();
    const int rates[] = {0, 144, -1, INT_MIN, INT_MAX};  // Auto, a rate, and what no rate is
    long combinations = 0;
    long failures = 0;
    auto check = [&](const PlayerChoices& options, const ModeList& list) {
        const std::vector<std::string> arguments = gameArguments(options, list.modes);
        const std::string command = gameCommandText(arguments);
        ++combinations;
        std::string fault = checkCommand(command, options, list);
        if (fault.empty()) fault = checkProgramWords(arguments, options, list);
        if (!fault.empty() && ++failures <= 10)
            ADD_FAILURE() << fault << "\n  command: " << command << "\n  inputs: " << describe(options, list);
    };
    for (const ModeList& list : kModeLists) {
        for (int bits = 0; bits < 8; ++bits) {
            for (const FpsReading& reading : readings) {
                for (int item : resolutionIndexes(list.modes.size())) {
                    for (int rate : rates) {
                        PlayerChoices options{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, reading.index,
                                              reading.text,    item,            true};
                        options.refreshRate = rate;
                        check(options, list);
                    }
                }
            }
        }
    }
    std::printf("%ld combinations, %ld broke a rule\n", combinations, failures);
    RecordProperty("combinations", std::to_string(combinations));
    EXPECT_EQ(failures, 0);
}

// The checks above must be able to fail: commands that break each rule.
TEST(GameCommandProperty, TheChecksRefuseBrokenCommands) {
    const ModeList list{"one", {mode(1024, 768)}};
    const PlayerChoices defaults{false, true, true, 0, "Auto", 0, true};
    const struct {
        const char* command;
        const char* why;
    } broken[] = {
        {"../MacOS/Orvex -no_launcher", "no trailing &"},
        {"../MacOS/Orvex -no_launcher -windowed &", "flag the options do not call for"},
        {"../MacOS/Orvex -no_launcher  &", "doubled blank"},
        {"../MacOS/Orvex -no_launcher -rm &", "unknown flag"},
        {"../MacOS/Orvex -no_launcher; rm &", "shell character"},
        {"../MacOS/Game -no_launcher &", "other program"},
    };
    for (const auto& row : broken) {
        SCOPED_TRACE(row.why);
        EXPECT_NE(checkCommand(row.command, defaults, list), "");
    }
    EXPECT_EQ(checkCommand("../MacOS/Orvex -no_launcher &", defaults, list), "");
}

}  // namespace
