// The game's launch: the flags each choice adds, the words the program is
// handed for them, and that nothing but fixed flags and integers can reach
// them; then starting the game
// from a staged bundle of the test's own, and the launches the launcher
// refuses (a log line, a message box, no command).
#include "EventLoop.h"
#include "GameLaunch.h"
#include "LauncherTestSupport.h"
#include "Startup.h"
#include "LauncherWindow.h"
#include "LogCapture.h"
#include "Settings.h"
#include "StagedBundle.h"

#include <FL/Fl.H>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string_view>

namespace launchertest {
namespace {

using GameCommandFromWidgets = WindowTest;

// The program's words joined by "|", so a blank inside a word would show.
std::string join(const std::vector<std::string>& words) {
    // An empty word shows as two bars in a row, so it is not lost in the comparison.
    std::string joined;
    for (std::size_t i = 0; i < words.size(); ++i) joined += (i ? "|" : "") + words[i];
    return joined;
}

// Without launch options, so the result holds only what the choices themselves add.
std::string wordsFor(const PlayerChoices& choices) {
    return join(gameArguments(choices));
}

// Starts from the defaults and lets chooseResolution turn the item into a size, so an item that
// names no mode goes through the same index check as one that does.
PlayerChoices choicesWith(int resolutionItem, const std::vector<SDL_DisplayMode>& modes) {
    PlayerChoices choices = defaultChoices();
    chooseResolution(choices, resolutionItem, modes);
    return choices;
}

// The numbers fps and resolution are menu item indexes: 0 is Auto, -1 is no item, and resolution
// item n stands for the n-th mode.
struct WidgetChoices {
    bool windowed, vsync, postProcess;
    int fps, resolution;
};

// As the player changes them: each widget's callback runs.
void setWidgets(const WidgetChoices& c) {
    windowed->value(c.windowed);
    vsync->value(c.vsync);
    post_process->value(c.postProcess);
    fps->value(c.fps);
    resolution->value(c.resolution);
    // FLTK's value() changes a widget without running its callback. The tests read choices_ and
    // not the widgets, so without these calls the new values would never get there.
    for (Fl_Widget* widget : std::initializer_list<Fl_Widget*>{windowed, vsync, post_process, fps, resolution})
        widget->do_callback();
}

TEST_F(GameCommandFromWidgets, Table) {
    const std::vector<SDL_DisplayMode> modes = {mode(2560, 1440), mode(1920, 1080), mode(1280, 720)};
    // The window must be built with the modes before a row picks one, as they become resolution
    // items 1 to 3 behind Auto.
    rebuildWindow(modes);
    struct Row {
        const char* name;
        WidgetChoices choices;
        const char* words;
    };
    // In "everything", fps item 2 gives -30fps and resolution item 2 gives modes[1], so 1920 and
    // 1080, each number a word of its own. A default adds no word, and neither does -1 in a menu.
    const Row rows[] = {
        {"defaults", {false, true, true, 0, 0}, "../MacOS/Orvex|-no_launcher"},
        {"everything", {true, false, false, 2, 2},
         "../MacOS/Orvex|-no_launcher|-windowed|-no_vsync|-no_post|-30fps|-width|1920|-height|1080"},
        {"windowed alone", {true, true, true, 0, 0}, "../MacOS/Orvex|-no_launcher|-windowed"},
        {"vsync off alone", {false, false, true, 0, 0}, "../MacOS/Orvex|-no_launcher|-no_vsync"},
        {"post off alone", {false, true, false, 0, 0}, "../MacOS/Orvex|-no_launcher|-no_post"},
        {"60 fps", {false, true, true, 1, 0}, "../MacOS/Orvex|-no_launcher|-60fps"},
        {"20 fps", {false, true, true, 3, 0}, "../MacOS/Orvex|-no_launcher|-20fps"},
        {"15 fps", {false, true, true, 4, 0}, "../MacOS/Orvex|-no_launcher|-15fps"},
        {"no fps item", {false, true, true, -1, 0}, "../MacOS/Orvex|-no_launcher"},
        {"item 1 is the first mode", {false, true, true, 0, 1}, "../MacOS/Orvex|-no_launcher|-width|2560|-height|1440"},
        {"the last item is the last mode", {false, true, true, 0, 3},
         "../MacOS/Orvex|-no_launcher|-width|1280|-height|720"},
        {"no resolution item", {false, true, true, 0, -1}, "../MacOS/Orvex|-no_launcher"},
        {"flags keep their order", {true, false, false, 4, 3},
         "../MacOS/Orvex|-no_launcher|-windowed|-no_vsync|-no_post|-15fps|-width|1280|-height|720"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // All five widgets are set and their callbacks run for every row, so choices_ keeps
        // nothing from the row before.
        setWidgets(row.choices);
        EXPECT_EQ(wordsFor(choices_), row.words) << "the player's changes are in the choices";
    }
}

// The FPS menu's items are the rates the flags carry.
TEST_F(GameCommandFromWidgets, TheFpsItemsAreTheRates) {
    // FLTK's size() counts the menu's end marker, hence the - 1. If the menu and kFpsRates differ
    // in length, the loop below could read past one of them, so the test stops here.
    ASSERT_EQ(fps->size() - 1, kFpsItemCount);
    // Starts at 1 because item 0 is Auto and has no rate to compare.
    for (int item = 1; item < kFpsItemCount; ++item)
        EXPECT_EQ(std::string(fps->menu()[item].text), std::to_string(kFpsRates[item]));
}

TEST(GameCommandWords, ResolutionItemsThatNameNoMode) {
    const std::vector<SDL_DisplayMode> modes = {mode(1920, 1080)};
    struct Row {
        const char* name;
        int item;
        std::vector<SDL_DisplayMode> modes;
        const char* words;
    };
    // With one mode, item 1 is modes[0]; item 2 would need a second mode and adds nothing. An
    // empty list leaves no valid item but Auto, and a negative item adds nothing, whatever its
    // size.
    const Row rows[] = {
        {"one past the list", 2, modes, "../MacOS/Orvex|-no_launcher"},
        {"far past the list", 1000, modes, "../MacOS/Orvex|-no_launcher"},
        {"empty list", 1, {}, "../MacOS/Orvex|-no_launcher"},
        {"below -1", -5, modes, "../MacOS/Orvex|-no_launcher"},
        {"the one mode", 1, modes, "../MacOS/Orvex|-no_launcher|-width|1920|-height|1080"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(wordsFor(choicesWith(row.item, row.modes)), row.words);
    }
}

// SDL's index of the chosen display, after everything else; the first display
// is the game's own default and adds nothing.
TEST(GameCommandWords, TheDisplayComesLastAndOnlyForAnotherThanTheFirst) {
    const std::vector<SDL_DisplayMode> modes = {mode(1600, 900), mode(1280, 720)};
    struct Row {
        const char* name;
        int display;
        int item;
        const char* words;
    };
    // The index is counted from 0, so the second display is 1. In the third row item 2 gives
    // 1280x720 first and then -display 2. Index -1, no display known, adds nothing, just like 0,
    // and leaves the size in place.
    const Row rows[] = {
        {"the first display", 0, 0, "../MacOS/Orvex|-no_launcher"},
        {"the second display", 1, 0, "../MacOS/Orvex|-no_launcher|-display|1"},
        {"the third, with a size", 2, 2, "../MacOS/Orvex|-no_launcher|-width|1280|-height|720|-display|2"},
        {"no display known", -1, 1, "../MacOS/Orvex|-no_launcher|-width|1600|-height|900"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The size is settled first from the item; the display index is then set by hand, so the
        // two can be combined freely in a row.
        PlayerChoices choices = choicesWith(row.item, modes);
        choices.displayIndex = row.display;
        EXPECT_EQ(wordsFor(choices), row.words);
    }
}

// The refresh rate follows the size, in full screen only; Auto adds nothing.
TEST(GameCommandWords, TheRefreshRateAfterTheSizeInFullScreenOnly) {
    const std::vector<SDL_DisplayMode> modes = {mode(1920, 1080), mode(1280, 720)};
    struct Row {
        const char* name;
        bool windowed;
        int item;
        int rate;
        int display;
        const char* words;
    };
    // The rate does not depend on a chosen size: with Auto resolution and 144 it still adds
    // -refresh 144. It sits between the size and the display. Windowed drops it though the choice
    // still holds 144, and 0 or a negative rate adds nothing.
    const Row rows[] = {
        {"a rate at a size", false, 1, 144, 0, "../MacOS/Orvex|-no_launcher|-width|1920|-height|1080|-refresh|144"},
        {"a rate with Auto resolution", false, 0, 144, 0, "../MacOS/Orvex|-no_launcher|-refresh|144"},
        {"before the display", false, 2, 75, 1,
         "../MacOS/Orvex|-no_launcher|-width|1280|-height|720|-refresh|75|-display|1"},
        {"Auto adds nothing", false, 1, 0, 0, "../MacOS/Orvex|-no_launcher|-width|1920|-height|1080"},
        {"windowed: no rate", true, 1, 144, 0, "../MacOS/Orvex|-no_launcher|-windowed|-width|1920|-height|1080"},
        {"windowed, Auto resolution: no rate", true, 0, 144, 0, "../MacOS/Orvex|-no_launcher|-windowed"},
        {"a rate below zero is none", false, 0, -1, 0, "../MacOS/Orvex|-no_launcher"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PlayerChoices choices = choicesWith(row.item, modes);
        // The fields are set directly and no callback runs, so a row can hold windowed together
        // with a rate, which gameArguments itself must then leave out.
        choices.windowed = row.windowed;
        choices.refreshRate = row.rate;
        choices.displayIndex = row.display;
        EXPECT_EQ(wordsFor(choices), row.words);
    }
}

// The launch options come last, each one word as it stands, whatever it holds.
TEST(GameCommandWords, LaunchOptionsFollowTheFlagsAsTheyStand) {
    // Choices that add several flags, so the rows can show that the options follow even the
    // display, the last of the flags.
    PlayerChoices choices = choicesWith(1, {mode(1920, 1080)});
    choices.windowed = true;
    choices.vsync = false;
    choices.fpsItem = 2;
    choices.displayIndex = 1;
    // Every row has to begin with exactly these words, whatever its options hold.
    const char* const flags = "../MacOS/Orvex|-no_launcher|-windowed|-no_vsync|-30fps|-width|1920|-height|1080|-display|1";
    struct Row {
        const char* name;
        std::vector<std::string> options;
        std::string words;
    };
    // In the last row the empty option gives the two bars before $(id). A word with blanks stays
    // one word, quotes are not removed, and a -windowed among the options is passed on a second
    // time instead of being merged with the flag.
    const Row rows[] = {
        {"none", {}, flags},
        {"plain words", {"-novideo", "+map", "e1m1"}, std::string(flags) + "|-novideo|+map|e1m1"},
        {"blanks, quotes and the shell's own characters, and a flag of the game's",
         {"My Mod", "say \"hi\"", "it's", "", "$(id);`id`&|>x", "-windowed"},
         std::string(flags) + "|My Mod|say \"hi\"|it's||$(id);`id`&|>x|-windowed"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(join(gameArguments(choices, row.options)), row.words);
    }
}

// Everything the game may be handed: the fixed program and flags in their
// order, the fps rates, and integers, each a word of its own.
bool takeWord(std::vector<std::string>::const_iterator& at, std::vector<std::string>::const_iterator end,
              const std::string& word) {
    // Moves on only after a full match, so a caller may ignore the result for an optional word.
    // Reaching the end counts as no match, so the iterator is not read there.
    if (at == end || *at != word) return false;
    ++at;
    return true;
}

bool takeInteger(std::vector<std::string>::const_iterator& at, std::vector<std::string>::const_iterator end) {
    // The whole word must be digits after one optional minus: "-" alone, an empty word and "1;id"
    // are all refused. The iterator moves only on success.
    if (at == end) return false;
    std::string_view digits = *at;
    if (!digits.empty() && digits[0] == '-') digits.remove_prefix(1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return false;
    ++at;
    return true;
}

// Walks through the words once, in the one order the flags may have. Each optional flag gets a
// single try, so one that is out of order stays unread and makes the last comparison with the end
// fail. Launch options are not part of this order, so it is used only on words made without them.
bool isSafeWords(const std::vector<std::string>& words) {
    auto at = words.begin();
    const auto end = words.end();
    if (!takeWord(at, end, "../MacOS/Orvex") || !takeWord(at, end, "-no_launcher")) return false;
    takeWord(at, end, "-windowed");
    takeWord(at, end, "-no_vsync");
    takeWord(at, end, "-no_post");
    // One rate at most; a second would be left unread and refused at the end.
    for (const char* rate : {"-60fps", "-30fps", "-20fps", "-15fps"})
        if (takeWord(at, end, rate)) break;
    // A -width without its number, -height and second number is refused at once. For "-width",
    // "-height", "2" the integer check meets -height, finds letters after the minus and fails.
    if (takeWord(at, end, "-width") &&
        !(takeInteger(at, end) && takeWord(at, end, "-height") && takeInteger(at, end)))
        return false;
    // A flag that is absent is fine, but one that is present must be followed by its integer.
    if (takeWord(at, end, "-refresh") && !takeInteger(at, end)) return false;
    if (takeWord(at, end, "-display") && !takeInteger(at, end)) return false;
    // Anything left over, such as a lone &, makes the answer false.
    return at == end;
}

void expectSafe(const std::vector<std::string>& words) {
    EXPECT_TRUE(isSafeWords(words)) << join(words);
}

TEST(GameCommandWords, SafetyCheckRefusesAnythingElse) {
    // The checker is tested first, because the tests that use expectSafe prove something only if
    // it can refuse. "-width 1" as a single word is among the refused: a flag and its number must
    // be two words.
    const std::vector<std::vector<std::string>> unsafe = {
        {"../MacOS/Orvex", "-no_launcher;", "rm", "-rf", "~"},
        {"../MacOS/Orvex", "-no_launcher", "-$(id)fps"},
        {"../MacOS/Orvex", "-no_launcher", "-width", "1", "-height", "`id`"},
        {"../MacOS/Orvex", "-no_launcher", "-no_post", "-windowed"},
        {"../MacOS/Orvex", "-no_launcher", "-width", "-height", "2"},
        {"../MacOS/Orvex", "-no_launcher", "-width 1", "-height", "2"},
        {"../MacOS/Orvex", "-no_launcher", "&"},
        {"/bin/sh", "-no_launcher"},
    };
    for (const std::vector<std::string>& words : unsafe) EXPECT_FALSE(isSafeWords(words)) << join(words);
    // Negative numbers pass, since the modes in the next test have negative sizes.
    EXPECT_TRUE(isSafeWords({"../MacOS/Orvex", "-no_launcher", "-windowed", "-no_post", "-20fps", "-width", "-3",
                             "-height", "40", "-display", "1"}));
}

TEST_F(GameCommandFromWidgets, NoSettingOrDisplayModeAddsAnythingButFlagsAndIntegers) {
    // Both ends of int's range, zero and negative sizes, beside one ordinary mode that is item 5.
    const std::vector<SDL_DisplayMode> modes = {mode(INT_MIN, INT_MIN), mode(INT_MAX, INT_MAX), mode(-1, 0),
                                                mode(0, -1), mode(1920, 1080)};
    rebuildWindow(modes);
    int commands = 0;
    // The three bits of buttons give all states of windowed, vsync and postProcess. Both menus are
    // run from -1, no item, up to the index of the end marker, one past the last real item.
    for (int buttons = 0; buttons < 8; ++buttons)
        for (int fpsItem = -1; fpsItem < fps->size(); ++fpsItem)
            for (int resolutionItem = -1; resolutionItem < resolution->size(); ++resolutionItem) {
                setWidgets({(buttons & 1) != 0, (buttons & 2) != 0, (buttons & 4) != 0, fpsItem, resolutionItem});
                SCOPED_TRACE(testing::Message() << "buttons " << buttons << " fps " << fpsItem << " resolution "
                                                << resolutionItem);
                expectSafe(gameArguments(choices_));
                ++commands;
            }
    // The fps menu has five items and its marker, so -1 to 5 is 7 values. The resolution menu has
    // Auto, five modes and its marker, so -1 to 6 is 8 values. 8 * 7 * 8 is 448, and a menu of
    // another length would change it.
    EXPECT_EQ(commands, 8 * 7 * 8);
    // Item 5 is modes[4], the ordinary mode, so after all the odd sizes the choices still take a
    // normal one.
    setWidgets({true, false, false, 1, 5});
    EXPECT_EQ(wordsFor(choices_), "../MacOS/Orvex|-no_launcher|-windowed|-no_vsync|-no_post|-60fps|-width|1920|-height|1080");
}

// Stored text of any kind goes through the toolkit's integer conversion and
// the choices' index checks before the game's words see it.
TEST(GameCommandWords, NoStoredTextReachesTheGame) {
    ScratchDir dir;
    // The folder is handed over as an argument with its closing slash, so this test needs neither
    // a window nor a change to the program's own settings path.
    const SettingsPlace place = settingsPlaceFor((dir.path().string() + "/").c_str(), "");
    // Two modes on one display: a stored resolution index has Auto and items 1 and 2 to fall on,
    // and any other number lies outside.
    const std::vector<ConnectedDisplay> displays = {{"DUMMY0", {mode(1920, 1080), mode(1280, 720)}}};
    // Shell syntax, quotes, other number forms, both ends of int's range and a number too large
    // for 64 bits. The last row does the same to the stored size and to the display's name and
    // index.
    const std::vector<std::vector<std::string>> stores = {
        {"FPS:1; rm -rf ~", "Resolution:1 && reboot", "LaunchFlags:7|sh", "RunLauncher:1"},
        {"FPS:$(id)", "Resolution:`id`", "LaunchFlags:$((1+1))", "RunLauncher:1"},
        {"FPS:../../bin/sh", "Resolution:-1", "LaunchFlags:-1", "RunLauncher:1"},
        {"FPS:2147483647", "Resolution:2147483647", "LaunchFlags:2147483647", "RunLauncher:1"},
        {"FPS:-2147483648", "Resolution:-2147483648", "LaunchFlags:-2147483648", "RunLauncher:1"},
        {"FPS:99999999999999999999", "Resolution:1e9", "LaunchFlags:0x7", "RunLauncher:1"},
        {"FPS:\"30\"", "Resolution:'2'", "LaunchFlags:&", "RunLauncher:1"},
        {"ResolutionWidth:-1 -display", "ResolutionHeight:5;id", "DisplayName:$(id)", "DisplayIndex:1 x"},
    };
    for (const std::vector<std::string>& entries : stores) {
        SCOPED_TRACE(entries[0] + " / " + entries[1] + " / " + entries[2]);
        // Written anew for each row under the one name, so readPrefs finds only this row's
        // entries.
        writeText(dir.path() / "launcher.prefs", prefsFile(entries));
        // The choices go straight from the stored file to the words, so whatever survived the
        // reading would show up as a word the checker does not know.
        expectSafe(gameArguments(readPrefs(place, displays).choices));
    }
}

// The note's words: each choice as the window shows it, the display by the
// name its Display choice gives it among those connected now.
TEST(GameOptionsText, TheGamesWordsInTheWindowsWords) {
    // One display, two with different names, and two with the same name, because the text depends
    // on how many are connected and on whether their names differ.
    const std::vector<std::string> one = {"DUMMY0"};
    const std::vector<std::string> two = {"DUMMY0", "DUMMY1"};
    const std::vector<std::string> twins = {"DELL U2720Q", "DELL U2720Q"};
    struct Row {
        const char* options;
        std::vector<std::string> displays;
        const char* named;
    };
    // Display is named when several are connected or a -display is given; of two with one name the
    // second gets (2). Refresh is left out when windowed. Words that cannot be read are added at
    // the end as they stand: with "-width x -height 600 -bogus" the size stays Auto and "-width x
    // -bogus" is appended, while the lone height is dropped. A quoted word is one word, so a
    // -windowed inside quotes does not change Full screen, and an unclosed quote runs to the end
    // of the text.
    const Row rows[] = {
        {"-no_launcher", one, "Full screen, VSync, Post Process, Resolution Auto, Refresh Auto, FPS Auto"},
        {"", {}, "Full screen, VSync, Post Process, Resolution Auto, Refresh Auto, FPS Auto"},
        {"-no_launcher -windowed -30fps", one, "Windowed, VSync, Post Process, Resolution Auto, FPS 30"},
        {"-no_launcher -windowed -no_vsync -no_post -15fps -width 800 -height 600", one,
         "Windowed, no VSync, no Post Process, Resolution 800x600, FPS 15"},
        {"-no_launcher -width 1920 -height 1080 -display 1", two,
         "Full screen, VSync, Post Process, Display DUMMY1, Resolution 1920x1080, Refresh Auto, FPS Auto"},
        {"-no_launcher -windowed", two, "Windowed, VSync, Post Process, Display DUMMY0, Resolution Auto, FPS Auto"},
        {"-no_launcher -display 1 -60fps", twins,
         "Full screen, VSync, Post Process, Display DELL U2720Q (2), Resolution Auto, Refresh Auto, FPS 60"},
        {"-no_launcher -display 1", one,
         "Full screen, VSync, Post Process, Display a display that is not connected now, Resolution Auto, Refresh "
         "Auto, FPS Auto"},
        {"-display -1 -display x", two,
         "Full screen, VSync, Post Process, Display DUMMY0, Resolution Auto, Refresh Auto, FPS Auto, -display -1 "
         "-display x"},
        {"-width x -height 600 -bogus", one,
         "Full screen, VSync, Post Process, Resolution Auto, Refresh Auto, FPS Auto, -width x -bogus"},
        {"-fps -0fps -width", one,
         "Full screen, VSync, Post Process, Resolution Auto, Refresh Auto, FPS Auto, -fps -0fps -width"},
        {"  -windowed   -60fps ", one, "Windowed, VSync, Post Process, Resolution Auto, FPS 60"},
        {"-no_launcher -width 1920 -height 1080 -refresh 144 -30fps", one,
         "Full screen, VSync, Post Process, Resolution 1920x1080, Refresh 144 Hz, FPS 30"},
        {"-no_launcher -refresh 75", one, "Full screen, VSync, Post Process, Resolution Auto, Refresh 75 Hz, FPS Auto"},
        {"-refresh x", one, "Full screen, VSync, Post Process, Resolution Auto, Refresh Auto, FPS Auto, -refresh x"},
        {"-no_launcher -novideo -debug", one,
         "Full screen, VSync, Post Process, Resolution Auto, Refresh Auto, FPS Auto, -novideo -debug"},
        // As the running game's record keeps a word with a blank: quoted, escapes and all.
        {"-no_launcher -mod \"My Mod -windowed\" \"say \\\"hi\\\"\" \"\"", one,
         "Full screen, VSync, Post Process, Resolution Auto, Refresh Auto, FPS Auto, -mod \"My Mod -windowed\" \"say "
         "\\\"hi\\\"\" \"\""},
        {"\"unclosed -windowed", one,
         "Full screen, VSync, Post Process, Resolution Auto, Refresh Auto, FPS Auto, \"unclosed -windowed"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.options);
        EXPECT_EQ(describeGameOptions(row.options, row.displays), row.named);
    }
}

TEST(LaunchBlockRules, Table) {
    // Both there and executable describe the game program; a null path means that this directory
    // is not known.
    struct Row {
        const char* name;
        const char* working;
        const char* base;
        bool there;
        bool executable;
        LaunchBlock block;
    };
    // The rules apply in order: the directory first, then whether the game exists, then whether it
    // may be executed. So the last row, wrong in all three, gives NotInBaseDirectory, and a
    // missing game is not reported as one that cannot be executed.
    const Row rows[] = {
        {"in the base directory", "/opt/Orvex.app/Contents/Resources", "/opt/Orvex.app/Contents/Resources", true,
         true, LaunchBlock::None},
        {"elsewhere", "/home/user", "/opt/Orvex.app/Contents/Resources", true, true, LaunchBlock::NotInBaseDirectory},
        {"a prefix is not the same", "/opt/Orvex.app/Contents", "/opt/Orvex.app/Contents/Resources", true, true,
         LaunchBlock::NotInBaseDirectory},
        {"base directory unknown", "/opt/Orvex.app/Contents/Resources", nullptr, true, true,
         LaunchBlock::NotInBaseDirectory},
        {"working directory unknown", nullptr, "/opt/Orvex.app/Contents/Resources", true, true,
         LaunchBlock::NotInBaseDirectory},
        {"game missing", "/opt/x", "/opt/x", false, false, LaunchBlock::GameMissing},
        {"game not executable", "/opt/x", "/opt/x", true, false, LaunchBlock::GameNotExecutable},
        {"the directory is told first", "/home/user", "/opt/x", false, false, LaunchBlock::NotInBaseDirectory},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(launchBlockFor(row.working, row.base, row.there, row.executable), row.block);
    }
}

}  // namespace
}  // namespace launchertest

namespace launchertest {
namespace {

using orvextest::LogCapture;
using orvextest::LogLine;

// What the player reads when the system refuses the program: a missing
// interpreter named as such, whatever the "#!" line looks like.
TEST(RefusalText, Table) {
    // The field head is the start of the program's file, and programThere says whether the file
    // still exists. Two texts come back: a short one for the log and a full sentence for the
    // message box.
    struct Row {
        const char* name;
        int reason;
        bool programThere;
        std::string head;
        std::string log;
        std::string sentence;
    };
    // The answer for a missing file when no interpreter can be named, as the system gives ENOENT
    // for a missing loader too.
    const std::string helperLog = "a program it needs to start (such as its loader) is missing";
    const std::string helperSentence = "A program it needs to start (such as its loader) is missing.";
    const std::string foreign =
        "It is not a program that this computer can run: it may be made for another kind of system, or be damaged.";
    // ENOENT can mean the program or something it needs, so programThere decides which text is
    // used. After "#!" blanks are skipped and the path ends at the next blank or line end: "#!
    // \t/opt/run/bin/lua -e x" names /opt/run/bin/lua. ENOEXEC and EACCES do not look for an
    // interpreter, even where the head has a "#!" line. The literal "\x7f" "ELF" is in two parts
    // because the E would otherwise be read as another hexadecimal digit.
    const Row rows[] = {
        {"interpreter missing", ENOENT, true, "#!/nonexistent/python9\nprint()\n",
         "its interpreter [/nonexistent/python9] is missing",
         "It is a script whose interpreter, /nonexistent/python9, is missing."},
        {"blanks and an argument after the mark", ENOENT, true, "#! \t/opt/run/bin/lua -e x\n",
         "its interpreter [/opt/run/bin/lua] is missing", "It is a script whose interpreter, /opt/run/bin/lua, is missing."},
        {"a line without its end", ENOENT, true, "#!/usr/local/bin/tclsh", "its interpreter [/usr/local/bin/tclsh] is missing",
         "It is a script whose interpreter, /usr/local/bin/tclsh, is missing."},
        {"a mark with nothing after it", ENOENT, true, "#!\n", helperLog, helperSentence},
        {"a program whose loader is missing", ENOENT, true, std::string("\x7f" "ELF\x02\x01", 6), helperLog, helperSentence},
        {"an unreadable file", ENOENT, true, "", helperLog, helperSentence},
        {"the file gone since the check", ENOENT, false, "", std::strerror(ENOENT),
         std::string("The system's reason: ") + std::strerror(ENOENT) + "."},
        {"no program for this machine", ENOEXEC, true, "odd", std::strerror(ENOEXEC), foreign},
        {"a script refused for its rights", EACCES, true, "#!/bin/sh\n", std::strerror(EACCES),
         std::string("The system's reason: ") + std::strerror(EACCES) + "."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RefusalText text;
        // The reason comes in as an argument and not through errno, so the table can try each case
        // without starting a program.
        describeRefusal(row.reason, row.programThere, row.head, text);
        EXPECT_EQ(std::string(text.log), row.log);
        EXPECT_EQ(std::string(text.sentence), row.sentence);
    }
}

TEST_F(StagedBundle, StartsTheGameInTheBackgroundFromTheBaseDirectory) {
    choices_.windowed = true;
    // Log and boxes are watched from before the launch, so the checks at the end cover all of it.
    LogCapture log;
    MessageBoxWatcher box(kErrorTitle);

    EXPECT_EQ(launch_game(choices_, myWindow), LaunchOutcome::Started);

    // The game runs beside the test, so launch_game may return before the script has written
    // anything. Five seconds is the limit, not the usual wait.
    ASSERT_TRUE(waitForFile(gameOutput(), 5000)) << "the game never ran";
    // The staged script writes its words without the program's name, then its working directory,
    // which has to be the base directory for ../MacOS/Orvex to be found.
    EXPECT_EQ(readText(gameOutput()), "-no_launcher -windowed\n" + resources().string() + "\n");
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(box.boxesSeen(), 0);
}

// Each word on a line of its own, so words that a shell would have split or
// joined differently show; then where its input comes from; then it stays.
TEST_F(StagedBundle, HandsTheProgramItsWordsInASessionOfItsOwn) {
    // The script writes to a .tmp file and renames it when it is complete, so waitForFile cannot
    // find a half-written one. The exec keeps the same process id for sleep, which leaves a live
    // process whose session can be looked up. $# comes first, as the count of words would give
    // away a split or joined one.
    writeText(game(),
              "#!/bin/sh\n{ printf '%s\\n' \"$#\" \"$@\" \"$(pwd -P)\" \"$(readlink /proc/$$/fd/0)\"; } > \"$0.tmp\""
              " && mv \"$0.tmp\" \"$0.out\"\nexec sleep 60\n");
    choices_.windowed = true;
    choices_.vsync = false;
    choices_.postProcess = false;
    choices_.fpsItem = 2;

    pid_t started = 0;
    // Uses start_game instead of launch_game because the test needs the process id.
    ASSERT_TRUE(start_game(choices_, started));
    ASSERT_GT(started, 0);
    // The result is kept and asserted only after the kill; a failed assertion here would return at
    // once and leave the process sleeping.
    const bool recorded = waitForFile(gameOutput(), 5000);
    // The leader of a session has its own id as session id, and the same holds for its process
    // group below. The lookup has to come before the kill, while the process still exists.
    EXPECT_EQ(getsid(started), started) << "the game leads a session of its own";
    EXPECT_NE(getsid(started), getsid(0));
    EXPECT_EQ(getpgid(started), started);
    // Without this the wait below would last until the 60 seconds of sleep are over.
    kill(started, SIGKILL);
    // waitpid works only for a direct child, so getting the id back shows that no other process
    // stands between.
    EXPECT_EQ(waitpid(started, nullptr, 0), started) << "the launcher's own child, not a shell's";

    ASSERT_TRUE(recorded) << "the game never ran";
    // Five words, each on its line, then the base directory, then /dev/null as the input: the game
    // does not read from the launcher's terminal.
    EXPECT_EQ(readText(gameOutput()),
              "5\n-no_launcher\n-windowed\n-no_vsync\n-no_post\n-30fps\n" + resources().string() + "\n/dev/null\n");
}

TEST_F(StagedBundle, RefusedLaunches) {
    // Because the relative path works from here as well, only the comparison of directories can
    // refuse this launch.
    const fs::path elsewhere = contents_ / "Elsewhere";  // ../MacOS/Orvex would resolve from here too
    const std::string gameSeen = (contents_ / "MacOS" / "Orvex").string();
    // breakIt spoils a freshly staged game in one way. The log text is compared in full, while
    // shown is only a part that some text of the box must contain.
    struct Row {
        const char* name;
        std::function<void()> breakIt;
        std::string log;
        std::string shown;
    };
    // For refusals that come from the system when the program is started, after the launcher's own
    // checks have passed.
    auto refused = [&](int reason) {
        return "Cannot start Orvex: the system refused to run [" + gameSeen + "]: " + std::strerror(reason);
    };
    // The first three rows are stopped by the launcher's own checks, the other three by the
    // system. Files made with writeText in a row replace the content of the staged game, so it
    // keeps its execute permission and gets past those checks.
    const Row rows[] = {
        {"game missing", [&] { fs::remove(game()); }, "Cannot start Orvex: [" + gameSeen + "] is missing",
         "The game program is missing:\n" + gameSeen},
        {"game not executable",
         [&] { fs::permissions(game(), fs::perms::owner_read | fs::perms::owner_write); },
         "Cannot start Orvex: [" + gameSeen + "] is not executable",
         "The game program is not executable:\n" + gameSeen + "\n\nThe file is there, but it is not marked"},
        {"working directory is not the base directory",
         [&] {
             fs::create_directories(elsewhere);
             // An ASSERT inside a lambda leaves only the lambda; the row would go on and then fail
             // at the launch checks.
             ASSERT_EQ(chdir(elsewhere.c_str()), 0);
         },
         "Cannot start Orvex: the working directory [" + elsewhere.string() + "] is not the base directory [" +
             resources().string() + "]",
         resources().string()},
        {"no program for this machine", [&] { writeText(game(), std::string("\x7f" "ELF\x02\x01\x01", 7) + "odd"); },
         refused(ENOEXEC), "It is not a program that this computer can run"},
        {"interpreter missing", [&] { writeText(game(), "#!/nonexistent/orvex-interpreter\n"); },
         "Cannot start Orvex: the system refused to run [" + gameSeen +
             "]: its interpreter [/nonexistent/orvex-interpreter] is missing",
         "It is a script whose interpreter, /nonexistent/orvex-interpreter, is missing."},
        {"a folder, which passes the execute check", [&] {
             // A folder normally has its execute bits set, which for a folder mean that it may be
             // entered, so only the attempt to run it fails, with EACCES.
             fs::remove(game());
             fs::create_directory(game());
         },
         refused(EACCES), std::string("The system's reason: ") + std::strerror(EACCES) + "."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The row before may have left a damaged file or a folder under this name, so it is
        // removed with all its content before staging. Rows after the one that changes the working
        // directory also count on stage() to return to the base directory.
        fs::remove_all(game());
        stage();
        row.breakIt();
        LogCapture log;
        // Begins with the wrong answer, so the check after the block cannot pass by the starting
        // value.
        LaunchOutcome outcome = LaunchOutcome::Started;
        {
            // Made before the launch, since the box appears inside launch_game, and limited to
            // this block, so each row has its own watcher and its own count.
            MessageBoxWatcher box(kErrorTitle);
            outcome = launch_game(choices_, myWindow);
            EXPECT_EQ(box.boxesSeen(), 1);
            EXPECT_TRUE(box.anyTextContains("Orvex could not be started.")) << testing::PrintToString(box.texts());
            EXPECT_TRUE(box.anyTextContains(row.shown)) << testing::PrintToString(box.texts());
        }
        EXPECT_EQ(outcome, LaunchOutcome::Refused);
        // Compares the whole list, so a second line in the log fails as well as a wrong one.
        EXPECT_EQ(log.lines(), std::vector<LogLine>{orvextest::error(row.log)});
        // Nothing can signal that a program did not start, so the test gives it 300 ms to leave
        // its file.
        EXPECT_FALSE(waitForFile(gameOutput(), 300)) << "the command must not run";
    }
}

TEST_F(StagedBundle, LaunchStoresStartsAndCloses) {
    // Shown and drawn first, so that the checks on Fl::first_window() below tell of a window that
    // was really open.
    myWindow->show();
    Fl::check();

    {
        MessageBoxWatcher box(kErrorTitle);
        saveAndCloseWindowCB(nullptr, nullptr);
        // Boxes with other titles count too, so no kind of question can slip in.
        EXPECT_EQ(box.boxesSeen() + box.strayBoxes(), 0) << "a stored launch asks nothing of the user";
    }
    // Lets FLTK handle what the callback left pending, such as deferred deletions, before the list
    // of windows is read.
    Fl::check();

    EXPECT_EQ(Fl::first_window(), nullptr);
    myWindow = nullptr;
    EXPECT_EQ(launcherExitStatus(), EXIT_SUCCESS);
    EXPECT_TRUE(waitForFile(gameOutput(), 5000));
    // The prefs folder is not made by the test, so the file shows that the launcher created both.
    EXPECT_TRUE(fs::exists(scratch_.path() / "prefs" / "launcher.prefs"));
}

TEST_F(StagedBundle, RefusedLaunchStillStoresAndClosesWithFailure) {
    fs::remove(game());
    // Setting the value runs no callback, so the click is completed by hand. The changed choice
    // gives this test something to look for in the stored file.
    launcher_enabled->value(0);
    launcher_enabled->do_callback();  // as a click does
    myWindow->show();
    Fl::check();
    {
        MessageBoxWatcher box(kErrorTitle);
        saveAndCloseWindowCB(nullptr, nullptr);
        EXPECT_EQ(box.boxesSeen(), 1);
    }
    Fl::check();

    EXPECT_EQ(Fl::first_window(), nullptr);
    myWindow = nullptr;
    // The window closes in both cases, so only the exit status tells a refused launch from one
    // that worked.
    EXPECT_EQ(launcherExitStatus(), EXIT_FAILURE);
    // The line breaks on both sides make this match a whole line and not a part of a longer entry.
    EXPECT_NE(readText(scratch_.path() / "prefs" / "launcher.prefs").find("\nRunLauncher:0\n"), std::string::npos);
}

// A folder below a plain file can never be made, not even by root.
TEST_F(StagedBundle, SettingsThatCannotBeStoredAreToldAndTheGameStillStarts) {
    writeText(scratch_.path() / "plain-file", "not a folder");
    const std::string blocked = (scratch_.path() / "plain-file" / "prefs").string();
    // From here until the end of the test this path takes the place of the one that works, so
    // storing has to fail at its folder.
    PrefPathOverride unwritable((blocked + "/").c_str());
    myWindow->show();
    Fl::check();
    {
        MessageBoxWatcher box(kErrorTitle);
        saveAndCloseWindowCB(nullptr, nullptr);
        // One box for the failed storing and none for the launch, as a launch that works shows
        // nothing.
        EXPECT_EQ(box.boxesSeen(), 1);
        EXPECT_EQ(box.strayBoxes(), 0);
        EXPECT_TRUE(box.anyTextContains("Your choices could not be saved")) << testing::PrintToString(box.texts());
        // The folder must begin a line of its own after a colon; the next check makes sure that
        // the closing slash of the settings path is not shown.
        EXPECT_TRUE(box.anyTextContains(":\n" + blocked)) << testing::PrintToString(box.texts());
        EXPECT_FALSE(box.anyTextContains(blocked + "/")) << "the folder as the user reads it";
    }
    Fl::check();

    EXPECT_EQ(Fl::first_window(), nullptr);
    myWindow = nullptr;
    // A failure to store the choices does not count as a failed launch.
    EXPECT_EQ(launcherExitStatus(), EXIT_SUCCESS);
    EXPECT_TRUE(waitForFile(gameOutput(), 5000)) << "the game still starts";
}

TEST_F(StagedBundle, CloseBoxStoresNothingAndStartsNothing) {
    myWindow->show();
    Fl::check();

    // Called directly, the way the window's close box would, without the launch callback having
    // run.
    closeWindowCB(nullptr, nullptr);
    Fl::check();

    EXPECT_EQ(Fl::first_window(), nullptr);
    myWindow = nullptr;
    // As with a refused launch, a short wait is the only way to see that no game was started.
    EXPECT_FALSE(waitForFile(gameOutput(), 300));
    // Even the folder must be absent: closing does not so much as prepare a place for the
    // settings.
    EXPECT_FALSE(fs::exists(scratch_.path() / "prefs"));
}

}  // namespace
}  // namespace launchertest
