// The command line and the messages: what each command line asks for, the
// log line for each argument that is not the launcher's, and paths as
// messages show them, tidied by their text alone.
#include "LogCapture.h"
#include "Messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using orvextest::LogCapture;

std::vector<std::string> texts(const std::vector<const char*>& arguments) {
    return std::vector<std::string>(arguments.begin(), arguments.end());
}

TEST(CommandLine, SwitchesTable) {
    struct Row {
        const char* name;
        std::vector<const char*> arguments;  // after the program's name
        StartAction action;
        bool showLauncher;
        std::vector<std::string> ignored;
    };
    const Row rows[] = {
        {"nothing", {}, StartAction::Run, false, {}},
        {"-show_launcher", {"-show_launcher"}, StartAction::Run, true, {}},
        {"-h", {"-h"}, StartAction::PrintHelp, false, {}},
        {"--help", {"--help"}, StartAction::PrintHelp, false, {}},
        {"--version", {"--version"}, StartAction::PrintVersion, false, {}},
        {"the Finder's process serial number", {"-psn_0_12345"}, StartAction::Run, false, {"-psn_0_12345"}},
        {"the Finder's argument before the switch",
         {"-psn_0_12345", "-show_launcher"},
         StartAction::Run,
         true,
         {"-psn_0_12345"}},
        {"near misses are not switches",
         {"--show_launcher", "-show-launcher", "-SHOW_LAUNCHER", "-help", "--h", "-version", "-v", "-show_launcher=1"},
         StartAction::Run,
         false,
         {"--show_launcher", "-show-launcher", "-SHOW_LAUNCHER", "-help", "--h", "-version", "-v", "-show_launcher=1"}},
        {"an empty argument", {""}, StartAction::Run, false, {""}},
        {"the game's own flags are not the launcher's",
         {"-windowed", "-width", "800"},
         StartAction::Run,
         false,
         {"-windowed", "-width", "800"}},
        {"help wins over a later version", {"--help", "--version"}, StartAction::PrintHelp, false, {}},
        {"version wins over a later help", {"--version", "-h"}, StartAction::PrintVersion, false, {}},
        {"help after other arguments", {"-show_launcher", "x", "-h"}, StartAction::PrintHelp, true, {"x"}},
        {"the switch twice", {"-show_launcher", "-show_launcher"}, StartAction::Run, true, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<const char*> argv{"/somewhere/Orvex.app/Contents/MacOS/launcher"};
        argv.insert(argv.end(), row.arguments.begin(), row.arguments.end());

        const CommandLine parsed = parseCommandLine(static_cast<int>(argv.size()), argv.data());

        EXPECT_EQ(parsed.action, row.action);
        EXPECT_EQ(parsed.showLauncher, row.showLauncher);
        EXPECT_EQ(texts(parsed.ignored), row.ignored);
    }
}

TEST(CommandLine, EachIgnoredArgumentIsLoggedOnceByName) {
    const char* argv[] = {"launcher", "-psn_0_12345", "-show_launcher", "--fullscreen"};
    const CommandLine parsed = parseCommandLine(4, argv);
    LogCapture log;

    logIgnoredArguments(parsed);

    EXPECT_EQ(log.lines(), (std::vector<orvextest::LogLine>{orvextest::info("Ignoring the argument [-psn_0_12345]"),
                                                             orvextest::info("Ignoring the argument [--fullscreen]")}));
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

}  // namespace
}  // namespace launchertest
