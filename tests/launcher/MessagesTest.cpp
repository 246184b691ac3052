// The command line and the messages: what each command line asks for, the
// launch options it passes on to the game with their log line, and paths as
// messages show them, tidied by their text alone.
#include "LogCapture.h"
#include "Messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using orvextest::LogCapture;

TEST(CommandLine, SwitchesAndLaunchOptionsTable) {
    struct Row {
        const char* name;
        std::vector<const char*> arguments;  // after the program's name
        StartAction action;
        bool showLauncher;
        std::vector<std::string> launchOptions;
    };
    const Row rows[] = {
        {"nothing", {}, StartAction::Run, false, {}},
        {"-show_launcher", {"-show_launcher"}, StartAction::Run, true, {}},
        {"-h", {"-h"}, StartAction::PrintHelp, false, {}},
        {"--help", {"--help"}, StartAction::PrintHelp, false, {}},
        {"--version", {"--version"}, StartAction::PrintVersion, false, {}},
        {"the Finder's process serial number is the system's, not an option", {"-psn_0_12345"}, StartAction::Run,
         false, {}},
        {"the Finder's argument before the switch", {"-psn_0_12345", "-show_launcher"}, StartAction::Run, true, {}},
        {"launch options, in order and as they stand",
         {"-novideo", "-debug", "+map", "e1m1", "-DEBUG"},
         StartAction::Run,
         false,
         {"-novideo", "-debug", "+map", "e1m1", "-DEBUG"}},
        {"blanks and quotes inside an argument",
         {"-mod", "My Mod", "say \"hi\"", "it's", "  ", "back\\slash"},
         StartAction::Run,
         false,
         {"-mod", "My Mod", "say \"hi\"", "it's", "  ", "back\\slash"}},
        {"near misses of the switches are launch options",
         {"--show_launcher", "-show-launcher", "-SHOW_LAUNCHER", "-help", "--h", "-version", "-v", "-show_launcher=1",
          "---", "-psn"},
         StartAction::Run,
         false,
         {"--show_launcher", "-show-launcher", "-SHOW_LAUNCHER", "-help", "--h", "-version", "-v", "-show_launcher=1",
          "---", "-psn"}},
        {"an empty argument", {""}, StartAction::Run, false, {""}},
        {"the game's own flags pass too",
         {"-windowed", "-width", "800"},
         StartAction::Run,
         false,
         {"-windowed", "-width", "800"}},
        {"switches and options mixed", {"-debug", "-show_launcher", "-novideo"}, StartAction::Run, true,
         {"-debug", "-novideo"}},
        {"-- ends the switches", {"--", "-show_launcher", "--help", "--version", "-h"}, StartAction::Run, false,
         {"-show_launcher", "--help", "--version", "-h"}},
        {"-show_launcher before -- and after it",
         {"-show_launcher", "-debug", "--", "-show_launcher", "My Mod"},
         StartAction::Run,
         true,
         {"-debug", "-show_launcher", "My Mod"}},
        {"a second -- is an option", {"--", "--", "x"}, StartAction::Run, false, {"--", "x"}},
        {"-- alone passes nothing", {"--"}, StartAction::Run, false, {}},
        {"after --, a word that looks like the Finder's is the player's",
         {"-psn_0_1", "--", "-psn_0_2"},
         StartAction::Run,
         false,
         {"-psn_0_2"}},
        {"help wins over a later version", {"--help", "--version"}, StartAction::PrintHelp, false, {}},
        {"version wins over a later help", {"--version", "-h"}, StartAction::PrintVersion, false, {}},
        {"help after other arguments", {"-show_launcher", "x", "-h"}, StartAction::PrintHelp, true, {"x"}},
        {"help before --, options after", {"-h", "--", "-debug"}, StartAction::PrintHelp, false, {"-debug"}},
        {"the switch twice", {"-show_launcher", "-show_launcher"}, StartAction::Run, true, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<const char*> argv{"/somewhere/Orvex.app/Contents/MacOS/launcher"};
        argv.insert(argv.end(), row.arguments.begin(), row.arguments.end());

        const CommandLine parsed = parseCommandLine(static_cast<int>(argv.size()), argv.data());

        EXPECT_EQ(parsed.action, row.action);
        EXPECT_EQ(parsed.showLauncher, row.showLauncher);
        EXPECT_EQ(parsed.launchOptions, row.launchOptions);
    }
}

TEST(CommandLine, OneLogLineNamesEveryLaunchOptionAndNothingElse) {
    struct Row {
        const char* name;
        std::vector<const char*> arguments;
        std::vector<orvextest::LogLine> lines;
    };
    const Row rows[] = {
        {"options with a blank and the Finder's word",
         {"-psn_0_12345", "-show_launcher", "-debug", "My Mod", "--", "-show_launcher", ""},
         {orvextest::info("Passing launch options on to the game: [-debug] [My Mod] [-show_launcher] []")}},
        {"no option, no line", {"-psn_0_12345", "-show_launcher", "--"}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<const char*> argv{"launcher"};
        argv.insert(argv.end(), row.arguments.begin(), row.arguments.end());
        const CommandLine parsed = parseCommandLine(static_cast<int>(argv.size()), argv.data());
        LogCapture log;

        logLaunchOptions(parsed);

        EXPECT_EQ(log.lines(), row.lines);
    }
}

}  // namespace

namespace launchertest {
namespace {

TEST(TidyPath, Table) {
    struct Row {
        const char* path;
        const char* shown;
    };
    const Row rows[] = {
        {"/home/u/.local/share/Orvex/launcher//launcher.prefs", "/home/u/.local/share/Orvex/launcher/launcher.prefs"},
        {"/b/Orvex.app/Contents/Resources/../MacOS/Orvex", "/b/Orvex.app/Contents/MacOS/Orvex"},
        {"/b/Orvex.app/Contents/MacOS/../MacOS/Orvex", "/b/Orvex.app/Contents/MacOS/Orvex"},
        {"/data/Orvex/launcher/", "/data/Orvex/launcher"},
        {"//a///b/./c/.", "/a/b/c"},
        {"/a/b/../../..", "/"},
        {"/../x", "/x"},
        {"/", "/"},
        {"a/../../b", "../b"},
        {"../MacOS/Orvex", "../MacOS/Orvex"},
        {"./a/..", "."},
        {"", "."},
        {"with space/..dots../x..", "with space/..dots../x.."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        char shown[kPathTextBytes];
        tidyPath(row.path, shown);
        EXPECT_EQ(std::string(shown), row.shown);
    }
}

TEST(TidyPath, CutsWhatDoesNotFitAndTakesNoPath) {
    const std::string longPath = "/" + std::string(300, 'x') + "/../y";
    char shown[kPathTextBytes];
    tidyPath(longPath.c_str(), shown);
    EXPECT_EQ(std::string(shown), "/y") << "tidied as a whole before it is cut";

    const std::string tooLong = "/" + std::string(300, 'x');
    tidyPath(tooLong.c_str(), shown);
    EXPECT_EQ(std::string(shown), tooLong.substr(0, kPathTextBytes - 1));

    tidyPath(nullptr, shown);
    EXPECT_EQ(std::string(shown), "");
}

// Where the error box opens: over the launcher's window, else in the middle
// of the screen's work area, and never partly off it.
TEST(ErrorBoxPlace, Table) {
    const ScreenRect screen{0, 0, 1920, 1080};
    const ScreenRect rightScreen{1920, 0, 1600, 900};
    struct Row {
        const char* name;
        bool hasOwner;
        ScreenRect owner;
        ScreenRect workArea;
        int w, h;
        int x, y;
    };
    const Row rows[] = {
        {"over the window", true, {150, 120, 602, 331}, screen, 400, 120, 251, 225},
        {"no window: the screen's middle", false, {}, screen, 400, 120, 760, 480},
        {"a window at the left edge keeps the box on the screen", true, {-500, 400, 602, 331}, screen, 400, 120, 0, 505},
        {"a window at the bottom right", true, {1700, 1000, 602, 331}, screen, 400, 120, 1520, 960},
        {"a work area below a top panel", false, {}, {0, 30, 1920, 1050}, 400, 120, 760, 495},
        {"the second screen", true, {2000, 100, 602, 331}, rightScreen, 400, 120, 2101, 205},
        {"a box wider than the screen starts at its left", false, {}, {0, 0, 300, 200}, 400, 100, 0, 50},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ScreenRect place = errorBoxPlace(row.hasOwner ? &row.owner : nullptr, row.workArea, row.w, row.h);
        EXPECT_EQ(place.x, row.x);
        EXPECT_EQ(place.y, row.y);
        EXPECT_EQ(place.w, row.w);
        EXPECT_EQ(place.h, row.h);
    }
}

}  // namespace
}  // namespace launchertest
