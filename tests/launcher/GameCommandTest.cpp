// The game's command line: the flags each choice adds, the words the program
// is handed for them, and that nothing but fixed flags and integers can reach
// the shell.
#include "GameCommand.h"
#include "GameWords.h"
#include "LauncherTestSupport.h"
#include "Settings.h"
#include "StartupSteps.h"

#include <climits>
#include <string_view>

namespace launchertest {
namespace {

using GameCommandFromWidgets = WindowTest;

// The formatter fills a local buffer of fixed size; the returned string is a copy that outlives
// it.
std::string commandFor(const GameOptions& options, const std::vector<SDL_DisplayMode>& modes) {
    char command[kCommandBytes];
    formatGameCommand(options, modes, command);
    return command;
}

// The program's words joined by "|", so a blank inside a word would show.
std::string wordsFor(const GameOptions& options, const std::vector<SDL_DisplayMode>& modes) {
    // Formats the same choices again and splits that text, so a row checks both the text and the
    // words made from it. Each call also checks the closing null that exec-style calls need.
    char command[kCommandBytes];
    formatGameCommand(options, modes, command);
    GameWords words(command);
    std::string joined;
    for (std::size_t i = 0; i < words.count(); ++i) joined += (i ? "|" : "") + std::string(words.word(i));
    EXPECT_EQ(words.argv()[words.count()], nullptr) << "the vector ends after its last word";
    return joined;
}

// The numbers fps and resolution are menu item indexes, not rates or sizes: 0 is Auto and -1 is no
// item. For vsync and postProcess it is false that adds a flag.
struct WidgetChoices {
    bool windowed, vsync, postProcess;
    int fps, resolution;
};

// FLTK's value() runs no callback. That is enough here, because gameOptionsFromWidgets() is called
// afterwards and takes the values from the widgets themselves.
void setWidgets(const WidgetChoices& c) {
    windowed->value(c.windowed);
    vsync->value(c.vsync);
    post_process->value(c.postProcess);
    fps->value(c.fps);
    resolution->value(c.resolution);
}

TEST_F(GameCommandFromWidgets, Table) {
    const std::vector<SDL_DisplayMode> modes = {mode(2560, 1440), mode(1920, 1080), mode(1280, 720)};
    // The items must exist before a row picks one: the three modes become items 1 to 3, behind
    // Auto at 0.
    addDisplayModeItems(modes);
    struct Row {
        const char* name;
        WidgetChoices choices;
        const char* command;
        const char* words;
    };
    // Resolution item n stands for modes[n - 1]: in "everything" item 2 gives modes[1], so -width
    // 1920 -height 1080, while fps item 2 gives -30fps. The flags keep one order (windowed, vsync,
    // post, rate, size) and a default adds none. The closing & belongs to the text but is not
    // among the words.
    const Row rows[] = {
        {"defaults", {false, true, true, 0, 0}, "../MacOS/Orvex -no_launcher &",
         "../MacOS/Orvex|-no_launcher"},
        {"everything", {true, false, false, 2, 2},
         "../MacOS/Orvex -no_launcher -windowed -no_vsync -no_post -30fps -width 1920 -height 1080 &",
         "../MacOS/Orvex|-no_launcher|-windowed|-no_vsync|-no_post|-30fps|-width|1920|-height|1080"},
        {"windowed alone", {true, true, true, 0, 0}, "../MacOS/Orvex -no_launcher -windowed &",
         "../MacOS/Orvex|-no_launcher|-windowed"},
        {"vsync off alone", {false, false, true, 0, 0}, "../MacOS/Orvex -no_launcher -no_vsync &",
         "../MacOS/Orvex|-no_launcher|-no_vsync"},
        {"post off alone", {false, true, false, 0, 0}, "../MacOS/Orvex -no_launcher -no_post &",
         "../MacOS/Orvex|-no_launcher|-no_post"},
        {"60 fps", {false, true, true, 1, 0}, "../MacOS/Orvex -no_launcher -60fps &",
         "../MacOS/Orvex|-no_launcher|-60fps"},
        {"20 fps", {false, true, true, 3, 0}, "../MacOS/Orvex -no_launcher -20fps &",
         "../MacOS/Orvex|-no_launcher|-20fps"},
        {"15 fps", {false, true, true, 4, 0}, "../MacOS/Orvex -no_launcher -15fps &",
         "../MacOS/Orvex|-no_launcher|-15fps"},
        {"no fps item", {false, true, true, -1, 0}, "../MacOS/Orvex -no_launcher &",
         "../MacOS/Orvex|-no_launcher"},
        {"item 1 is the first mode", {false, true, true, 0, 1}, "../MacOS/Orvex -no_launcher -width 2560 -height 1440 &",
         "../MacOS/Orvex|-no_launcher|-width|2560|-height|1440"},
        {"the last item is the last mode", {false, true, true, 0, 3},
         "../MacOS/Orvex -no_launcher -width 1280 -height 720 &",
         "../MacOS/Orvex|-no_launcher|-width|1280|-height|720"},
        {"no resolution item", {false, true, true, 0, -1}, "../MacOS/Orvex -no_launcher &",
         "../MacOS/Orvex|-no_launcher"},
        {"flags keep their order", {true, false, false, 4, 3},
         "../MacOS/Orvex -no_launcher -windowed -no_vsync -no_post -15fps -width 1280 -height 720 &",
         "../MacOS/Orvex|-no_launcher|-windowed|-no_vsync|-no_post|-15fps|-width|1280|-height|720"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row sets all five widgets, so nothing is left over from the row before.
        setWidgets(row.choices);
        EXPECT_EQ(commandFor(gameOptionsFromWidgets(), modes), row.command);
        EXPECT_EQ(wordsFor(gameOptionsFromWidgets(), modes), row.words);
    }
}

TEST(GameCommandText, ResolutionItemsThatNameNoMode) {
    const std::vector<SDL_DisplayMode> modes = {mode(1920, 1080)};
    struct Row {
        const char* name;
        int item;
        std::vector<SDL_DisplayMode> modes;
        const char* command;
        const char* words;
    };
    // Item n needs n - 1 to be below the number of modes. With one mode, item 1 gives 1920x1080
    // and item 2 would be modes[1], so it adds no size; with an empty list even item 1 adds none.
    // A negative item adds none either, whether it is -1 or -5.
    const Row rows[] = {
        {"one past the list", 2, modes, "../MacOS/Orvex -no_launcher &", "../MacOS/Orvex|-no_launcher"},
        {"far past the list", 1000, modes, "../MacOS/Orvex -no_launcher &", "../MacOS/Orvex|-no_launcher"},
        {"empty list", 1, {}, "../MacOS/Orvex -no_launcher &", "../MacOS/Orvex|-no_launcher"},
        {"below -1", -5, modes, "../MacOS/Orvex -no_launcher &", "../MacOS/Orvex|-no_launcher"},
        {"the one mode", 1, modes, "../MacOS/Orvex -no_launcher -width 1920 -height 1080 &",
         "../MacOS/Orvex|-no_launcher|-width|1920|-height|1080"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The other fields hold defaults that add no flag, so the rows differ only by the item and
        // the mode list.
        const GameOptions options{false, true, true, 0, "Auto", row.item};
        EXPECT_EQ(commandFor(options, row.modes), row.command);
        EXPECT_EQ(wordsFor(options, row.modes), row.words);
    }
}

// The shell's word splitting of any text that could reach it, cut ones too.
TEST(GameWordsOfText, Table) {
    struct Row {
        const char* name;
        const char* text;
        const char* words;
    };
    // Only a final & is dropped, with or without blanks after it: "a & b &" leaves a, & and b. A
    // text without the marker keeps all its words, and one with nothing else in it gives a count
    // of 0.
    const Row rows[] = {
        {"the marker is the shell's", "../MacOS/Orvex -no_launcher &", "../MacOS/Orvex|-no_launcher"},
        {"cut before the marker", "../MacOS/Orvex -no_launcher -windowed", "../MacOS/Orvex|-no_launcher|-windowed"},
        {"blanks in a row are one", "  ../MacOS/Orvex   -no_post  &  ", "../MacOS/Orvex|-no_post"},
        {"only the last & is the marker", "a & b &", "a|&|b"},
        {"empty text", "", ""},
        {"the marker alone", "&", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A buffer as large as the command's own; SDL_strlcpy ends the text with a null even when
        // it has to cut.
        char text[kCommandBytes] = {};
        SDL_strlcpy(text, row.text, sizeof text);
        GameWords words(text);
        std::string joined;
        for (std::size_t i = 0; i < words.count(); ++i) joined += (i ? "|" : "") + std::string(words.word(i));
        EXPECT_EQ(joined, row.words);
        EXPECT_EQ(words.argv()[words.count()], nullptr);
        // With no words, program() must still give an empty string, and word(0) is not asked for.
        EXPECT_STREQ(words.program(), words.count() ? words.word(0) : "");
    }
}

// Everything the shell may see: the fixed program and flags in their order,
// the fps item texts of the static menu, and integers.
bool take(std::string_view& rest, std::string_view token) {
    // Removes the token only if the rest starts with all of it, so a caller may ignore the result
    // for an optional flag. A rest shorter than the token gives a shorter substr and so no match.
    if (rest.substr(0, token.size()) != token) return false;
    rest.remove_prefix(token.size());
    return true;
}

// Accepts one optional minus and at least one digit, with no limit on the size. After a lone minus
// it returns false with the minus already removed, so the caller has to give up then, as
// isSafeCommand does.
bool takeInteger(std::string_view& rest) {
    take(rest, "-");
    std::size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
    rest.remove_prefix(digits);
    return digits > 0;
}

// Reads from left to right in the one order the flags may have. Each optional flag gets a single
// try, so a flag out of place stays in the rest: after -no_post, a late -windowed is still there
// and the last comparison with " &" fails.
bool isSafeCommand(std::string_view rest) {
    if (!take(rest, "../MacOS/Orvex -no_launcher")) return false;
    take(rest, " -windowed");
    take(rest, " -no_vsync");
    take(rest, " -no_post");
    // At most one rate is taken; a second one would stay in the rest and be refused.
    for (std::string_view rate : {" -60fps", " -30fps", " -20fps", " -15fps"})
        if (take(rest, rate)) break;
    // Once -width is there, the whole pair is required. In "-width -height 2" the integer check
    // takes the minus of -height, finds an h where a digit must be, and refuses.
    if (take(rest, " -width ") && !(takeInteger(rest) && take(rest, " -height ") && takeInteger(rest))) return false;
    return rest == " &";
}

void expectSafe(const std::string& command) {
    EXPECT_TRUE(isSafeCommand(command)) << command;
    // A terminated text in the buffer has at most kCommandBytes - 1 characters, so a shorter one
    // was not cut by the buffer's end.
    EXPECT_LT(command.size(), kCommandBytes - 1) << "never near the cut: " << command;
}

TEST(GameCommandText, SafetyCheckRefusesAnythingElse) {
    // Tests the checker itself, as expectSafe proves something only if shell syntax, flags out of
    // order, missing numbers, a second & and another program are refused.
    const char* unsafe[] = {
        "../MacOS/Orvex -no_launcher; rm -rf ~ &",  "../MacOS/Orvex -no_launcher -$(id)fps &",
        "../MacOS/Orvex -no_launcher -width 1 -height `id` &", "../MacOS/Orvex -no_launcher -no_post -windowed &",
        "../MacOS/Orvex -no_launcher -width -height 2 &",     "../MacOS/Orvex -no_launcher &&",
        "/bin/sh -no_launcher &",
    };
    for (const char* command : unsafe) EXPECT_FALSE(isSafeCommand(command)) << command;
    // Negative numbers are accepted, since the next test uses modes with negative sizes.
    EXPECT_TRUE(isSafeCommand("../MacOS/Orvex -no_launcher -windowed -no_post -20fps -width -3 -height 40 &"));
}

TEST_F(GameCommandFromWidgets, NoSettingOrDisplayModeAddsAnythingButFlagsAndIntegers) {
    // Sizes no real display has: both ends of int's range, zero and negative numbers, beside one
    // ordinary mode.
    const std::vector<SDL_DisplayMode> modes = {mode(INT_MIN, INT_MIN), mode(INT_MAX, INT_MAX), mode(-1, 0),
                                                mode(0, -1), mode(1920, 1080)};
    addDisplayModeItems(modes);
    int commands = 0;
    // Three bits give the eight states of the buttons. FLTK's size() counts the end marker too, so
    // both inner loops also try the index just past the last item, besides -1 for none.
    for (int buttons = 0; buttons < 8; ++buttons)
        for (int fpsItem = -1; fpsItem < fps->size(); ++fpsItem)
            for (int resolutionItem = -1; resolutionItem < resolution->size(); ++resolutionItem) {
                setWidgets({(buttons & 1) != 0, (buttons & 2) != 0, (buttons & 4) != 0, fpsItem, resolutionItem});
                SCOPED_TRACE(testing::Message() << "buttons " << buttons << " fps " << fpsItem << " resolution "
                                                << resolutionItem);
                expectSafe(commandFor(gameOptionsFromWidgets(), modes));
                ++commands;
            }
    // Five fps items and the marker make size() 6, so -1 to 5 is 7 values. Auto, five modes and
    // the marker make 7, so -1 to 6 is 8 values. Were a menu shorter than expected, the count
    // would show it.
    EXPECT_EQ(commands, 8 * 7 * 8);
    // Each kind of flag is present, and item 1 is the first mode: INT_MIN takes 11 characters with
    // its minus, the most a 32-bit int can need.
    setWidgets({true, false, false, 1, 1});
    EXPECT_EQ(commandFor(gameOptionsFromWidgets(), modes),
              "../MacOS/Orvex -no_launcher -windowed -no_vsync -no_post -60fps -width -2147483648 -height -2147483648 &")
        << "the longest text stays whole";
}

// Stored text of any kind goes through the toolkit's integer conversion and
// the choices' index checks before the command sees it.
TEST_F(GameCommandFromWidgets, NoStoredTextReachesTheShell) {
    ScratchDir dir;
    // The scratch folder now stands in for the settings folder, with the closing slash that SDL's
    // own preference path has.
    PrefPathOverride prefPath((dir.path().string() + "/").c_str());
    const std::vector<SDL_DisplayMode> modes = {mode(1920, 1080), mode(1280, 720)};
    // Shell syntax, quotes, hexadecimal and exponent forms, negative numbers, both ends of int's
    // range and a number too large even for 64 bits, each stored in the place of a plain integer.
    const std::vector<std::vector<std::string>> stores = {
        {"FPS:1; rm -rf ~", "Resolution:1 && reboot", "LaunchFlags:7|sh", "RunLauncher:1"},
        {"FPS:$(id)", "Resolution:`id`", "LaunchFlags:$((1+1))", "RunLauncher:1"},
        {"FPS:../../bin/sh", "Resolution:-1", "LaunchFlags:-1", "RunLauncher:1"},
        {"FPS:2147483647", "Resolution:2147483647", "LaunchFlags:2147483647", "RunLauncher:1"},
        {"FPS:-2147483648", "Resolution:-2147483648", "LaunchFlags:-2147483648", "RunLauncher:1"},
        {"FPS:99999999999999999999", "Resolution:1e9", "LaunchFlags:0x7", "RunLauncher:1"},
        {"FPS:\"30\"", "Resolution:'2'", "LaunchFlags:&", "RunLauncher:1"},
    };
    for (const std::vector<std::string>& entries : stores) {
        SCOPED_TRACE(entries[0] + " / " + entries[1] + " / " + entries[2]);
        writeText(dir.path() / "launcher.prefs", prefsFile(entries));
        // The old window goes before build_ui() makes a new one, so no value from the store before
        // can remain. The mode items come before readPrefs(), so a stored index meets the full
        // menu of Auto and two modes.
        delete myWindow;
        build_ui();
        addDisplayModeItems(modes);
        readPrefs();
        expectSafe(commandFor(gameOptionsFromWidgets(), modes));
    }
}

TEST(LaunchBlockRules, Table) {
    // A null working or base means that this directory is not known.
    struct Row {
        const char* name;
        const char* working;
        const char* base;
        bool executable;
        LaunchBlock block;
    };
    // The two paths must be equal as a whole, and an unknown one on either side counts as
    // different. The directory is judged before the program: in the last row both are wrong and
    // the answer is NotInBaseDirectory.
    const Row rows[] = {
        {"in the base directory", "/opt/Orvex.app/Contents/Resources", "/opt/Orvex.app/Contents/Resources", true,
         LaunchBlock::None},
        {"elsewhere", "/home/user", "/opt/Orvex.app/Contents/Resources", true, LaunchBlock::NotInBaseDirectory},
        {"a prefix is not the same", "/opt/Orvex.app/Contents", "/opt/Orvex.app/Contents/Resources", true,
         LaunchBlock::NotInBaseDirectory},
        {"base directory unknown", "/opt/Orvex.app/Contents/Resources", nullptr, true, LaunchBlock::NotInBaseDirectory},
        {"working directory unknown", nullptr, "/opt/Orvex.app/Contents/Resources", true,
         LaunchBlock::NotInBaseDirectory},
        {"game missing or not executable", "/opt/x", "/opt/x", false, LaunchBlock::GameNotExecutable},
        {"the directory is told first", "/home/user", "/opt/x", false, LaunchBlock::NotInBaseDirectory},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(launchBlockFor(row.working, row.base, row.executable), row.block);
    }
}

}  // namespace
}  // namespace launchertest
