// The command line and the messages: what each command line asks for, the
// launch options it passes on to the game with their log line, and paths as
// messages show them, tidied by their text alone.
#include "GameLaunch.h"
#include "LauncherWindow.h"
#include "LogCapture.h"
#include "Messages.h"
#include "Settings.h"
#include "StagedBundle.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using orvextest::LogCapture;

// Feeds tables of inputs to the launcher's command-line parser, path tidying, text wrapping and
// box placing, and then opens error boxes to measure them. Each table is an array of rows run by
// one loop, with SCOPED_TRACE naming the row in a failure, so a new case is a new row. The last
// test stages a bundle, breaks it, launches, and compares the labels a MessageBoxWatcher recorded
// with the sizes FLTK measures. It changes contents_ and the message scale on the way and sets
// both back at its end.
TEST(CommandLine, SwitchesAndLaunchOptionsTable) {
    struct Row {
        const char* name;
        std::vector<const char*> arguments;  // after the program's name
        StartAction action;
        bool showLauncher;
        std::vector<std::string> launchOptions;
    };
    // The expected values show the rules of the scan. A word after -- is an option whatever it
    // looks like, and only the first -- is dropped, so --, --, x gives --, x. The first of help
    // and version fixes the action, yet the scan goes on: -h, --, -debug is PrintHelp and still
    // yields -debug as an option.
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
    // Brackets keep a blank inside an option and an empty option visible: My Mod is logged as [My
    // Mod] and the last, empty word as []. The Finder's word, the switch and the separating --
    // leave no trace, so a command line made only of them logs nothing.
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
    // A .. removes the step before it; with none left, it is dropped at the root but kept in a
    // relative path. So a/../../b loses a to the first .. and keeps the second, giving ../b, while
    // /a/b/../../.. ends at /. A relative path with nothing left becomes a single dot, and names
    // such as ..dots.. or x.. are ordinary steps.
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

// A path too long for the text loses its middle, never its end: the file
// name shows, and the folders it starts with.
TEST(TidyPath, ShortensWhatDoesNotFitInTheMiddleAndTakesNoPath) {
    const std::string longPath = "/" + std::string(300, 'x') + "/../y";
    char shown[kPathTextBytes];
    tidyPath(longPath.c_str(), shown);
    EXPECT_EQ(std::string(shown), "/y") << "tidied as a whole before it is shortened";

    struct Row {
        const char* name;
        std::string path;
        std::string start;  // what it keeps before the "…"
        std::string end;    // and after it
    };
    const std::string deep = "/home/player/" + std::string(100, 'a') + "/" + std::string(100, 'b') + "/" +
                             std::string(100, 'c') + "/Orvex.app/Contents/MacOS/Orvex";
    // A single step has no slash inside it to cut at, so its row asks only that the first 64 and
    // the last 40 bytes survive, wherever the cut falls.
    const std::string oneStep = "/" + std::string(300, 'x');
    std::string accents;  // two bytes a character: no cut may split one
    for (int i = 0; i < 150; ++i) accents += "\xc3\xa9";
    const Row rows[] = {
        {"folders", deep, "/home/player/", "/Orvex.app/Contents/MacOS/Orvex"},
        {"one long step", oneStep, std::string(oneStep, 0, 64), std::string(oneStep, oneStep.size() - 40)},
        {"two-byte characters", "/" + accents, "/\xc3\xa9", "\xc3\xa9"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        tidyPath(row.path.c_str(), shown);
        const std::string text = shown;
        const std::size_t mark = text.find("\u2026");
        ASSERT_NE(mark, std::string::npos) << text;
        // Strictly less, because the buffer also holds the closing zero byte.
        EXPECT_LT(text.size(), kPathTextBytes);
        EXPECT_GT(text.size(), kPathTextBytes / 2) << "it uses the room it has";
        EXPECT_EQ(text.compare(0, row.start.size(), row.start), 0) << text;
        EXPECT_EQ(text.compare(text.size() - row.end.size(), row.end.size(), row.end), 0) << text;
        // Up to the mark the text has to equal the start of the path, and after it the path's end,
        // so only one run in the middle may be missing.
        EXPECT_EQ(row.path.compare(0, mark, text, 0, mark), 0) << "the start as it was";
        // The mark is a single character but three bytes in UTF-8.
        const std::string after = text.substr(mark + 3);
        EXPECT_EQ(row.path.compare(row.path.size() - after.size(), after.size(), after), 0) << "the end as it was";
        // In UTF-8 a byte of the form 10xxxxxx continues a character. For é, 0xC3 & 0xC0 is 0xC0,
        // a first byte, while 0xA9 & 0xC0 is 0x80, so a part that starts there was cut inside a
        // character.
        const auto wholeCharacterAt = [](const std::string& part, std::size_t at) {
            return at >= part.size() || (static_cast<unsigned char>(part[at]) & 0xC0) != 0x80;
        };
        EXPECT_TRUE(wholeCharacterAt(after, 0)) << "the end starts on a whole character";
        EXPECT_TRUE(wholeCharacterAt(text, mark)) << "the start ends on a whole character";
    }

    // No path gives an empty text, unlike an empty path, which the table above shows as a dot.
    tidyPath(nullptr, shown);
    EXPECT_EQ(std::string(shown), "");
}

// Lines too wide are wrapped between words, a word too wide after a slash,
// else between characters; here every byte is 10 pixels wide.
TEST(WrapText, Table) {
    const TextWidth width = [](const std::string& text) { return static_cast<int>(text.size()) * 10; };
    struct Row {
        const char* name;
        std::string text;
        int most;
        std::string wrapped;
    };
    // A line break takes the place of a blank, which then counts for nothing: "Orvex could not" is
    // 15 bytes, 150 pixels, and just fits 150. A slash stays on the line it ends and does count,
    // so /home/player/ fills its 130 exactly. In the 100-pixel row, /opt/ and games/ would need
    // 110 together and go on separate lines. Two é would need 40 pixels, over the 30 allowed, so
    // each gets a line of its own.
    const Row rows[] = {
        {"fits", "Orvex could not be started.", 270, "Orvex could not be started."},
        {"exactly as wide as it may be", "abc def", 70, "abc def"},
        {"between words", "Orvex could not be started.", 150, "Orvex could not\nbe started."},
        {"its own breaks stay", "one\n\ntwo three", 50, "one\n\ntwo\nthree"},
        {"a path after its slashes", "/home/player/games/Orvex.app", 130, "/home/player/\ngames/\nOrvex.app"},
        {"a path after the words before it", "missing: /opt/games/Orvex", 100, "missing:\n/opt/\ngames/\nOrvex"},
        {"the root's slash is no place to break", "/abcdefghij", 50, "/abcd\nefghi\nj"},
        {"a step longer than the line", "/ab/cdefghijkl", 50, "/ab/\ncdefg\nhijkl"},
        {"never inside a character", "\xc3\xa9\xc3\xa9\xc3\xa9", 30, "\xc3\xa9\n\xc3\xa9\n\xc3\xa9"},
        {"narrower than one character: one a line", "abc", 5, "a\nb\nc"},
        {"empty", "", 100, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string wrapped = wrapText(row.text, row.most, width);
        EXPECT_EQ(wrapped, row.wrapped);
        // Only a line of one character may be wider.
        const std::string lines = wrapped + "\n";
        // The added line break closes the last line too, so the loop visits each line without a
        // special case, an empty text included.
        for (std::size_t start = 0, end; (end = lines.find('\n', start)) != std::string::npos; start = end + 1) {
            const std::string line = lines.substr(start, end - start);
            // Characters are counted here, not bytes: é alone is one character of 20 pixels. With
            // abc at 5 pixels each line is 10 wide, which no further break could narrow.
            if (SDL_utf8strlen(line.c_str()) > 1) {
                EXPECT_LE(width(line), row.most) << line;
            }
        }
    }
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
    // The box is centred over the owner, or over the work area without one, and then moved inside
    // the work area. Over the first window x is 150 + (602 - 400) / 2 = 251 and y is 120 + (331 -
    // 120) / 2 = 225, the half dropped. At the bottom right the centred x of 1801 is pulled back
    // to 1920 - 400 = 1520. The left edge wins when the box is too wide: centring gives -50, and
    // the result is 0, not the -100 that would line up the right edges.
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

// Wrapping turns blanks into line breaks and adds breaks after slashes, so dropping both makes the
// wrapped and the plain text comparable.
std::string withoutBreaks(const std::string& text) {
    std::string kept;
    for (const char c : text)
        if (c != ' ' && c != '\n') kept += c;
    return kept;
}

// Every kind of box, at the window's scale on an ordinary display and on a
// 2160-pixel one: each text's widget is wide and tall enough for the text as
// the toolkit measures it, plus the room FLTK 1.3 leaves inside a label's
// widget, and the box shows all of its text (wrapped lines aside). The long
// folder makes the path wider than the box may be.
TEST_F(StagedBundle, EveryBoxShowsItsWholeText) {
    constexpr int kLabelInset = 3;  // each side
    const fs::path plainContents = contents_;
    const fs::path deepContents = fs::canonical(scratch_.path()) / std::string(120, 'd') / "Orvex.app" / "Contents";
    const std::string blocked = (scratch_.path() / "plain-file" / "prefs").string();
    writeText(scratch_.path() / "plain-file", "not a folder");
    // This is a function, like each row's text, because contents_ changes between rows: a string
    // built here would name the plain bundle in the deep row too.
    auto seen = [&] { return (contents_ / "MacOS" / "Orvex").string(); };
    auto launch = [&] { launch_game(choices_, myWindow); };
    struct Row {
        const char* name;
        std::function<void()> breakIt;
        std::function<void()> act;
        std::function<std::string()> text;
    };
    const std::string started = "Orvex could not be started.\n\n";
    const Row rows[] = {
        {"missing", [&] { fs::remove(game()); }, launch,
         [&] { return started + "The game program is missing:\n" + seen(); }},
        {"missing, deep in a long folder",
         [&] {
             // The move has to come before stage() and game(), so that both work on the deep
             // bundle.
             contents_ = deepContents;
             stage();
             fs::remove(game());
         },
         launch, [&] { return started + "The game program is missing:\n" + seen(); }},
        {"not executable", [&] { fs::permissions(game(), fs::perms::owner_read | fs::perms::owner_write); }, launch,
         [&] {
             return started + "The game program is not executable:\n" + seen() +
                    "\n\nThe file is there, but it is not marked as a program that may be run.";
         }},
        {"foreign file", [&] { writeText(game(), std::string("\x7f" "ELF\x02\x01\x01", 7) + "odd"); }, launch,
         [&] {
             return started + "The system refused to run the game program:\n" + seen() +
                    "\n\nIt is not a program that this computer can run: it may be made for another kind of "
                    "system, or be damaged.";
         }},
        {"missing interpreter", [&] { writeText(game(), "#!/nonexistent/orvex-interpreter\n"); }, launch,
         [&] {
             return started + "The system refused to run the game program:\n" + seen() +
                    "\n\nIt is a script whose interpreter, /nonexistent/orvex-interpreter, is missing.";
         }},
        {"crash", [&] { writeGame("kill -SEGV $$\n"); }, launch,
         [&] {
             return std::string("Orvex stopped right after it started: it ended by signal SIGSEGV (") +
                    strsignal(SIGSEGV) +
                    ").\n\nAn option may not work on this machine. You can change the options and launch again.";
         }},
        {"unwritable folder", [] {},
         [&] { tellSettingsNotStored(settingsPlaceFor((blocked + "/").c_str(), "")); },
         [&] {
             return "Your choices could not be saved, so the launcher will not remember them next time.\n\n"
                    "Orvex starts with them now. The settings could not be written to:\n" +
                    blocked;
         }},
    };
    // The layout is asked for a window of 602 by 331, so its width divided by 602 is the factor
    // for a 2160-pixel display; the text size is expected to go from 14 to 28 there.
    const TallDisplayLayout at2160 = tallDisplayLayout(2160.0f, 602, 331);
    const struct {
        const char* name;
        float scale;
        Fl_Fontsize textSize;
    } scales[] = {{"1x", 1.0f, 14}, {"2160p", static_cast<float>(at2160.width) / 602.0f, 28}};
    int screenX = 0, screenY = 0, screenW = 0, screenH = 0;
    Fl::screen_work_area(screenX, screenY, screenW, screenH);

    for (const auto& scale : scales) {
        setMessageScale(scale.scale);
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + " at " + scale.name);
            // The order matters: contents_ goes back first so that the removal and stage() work on
            // the plain bundle, and breakIt comes last because staging afterwards would put right
            // what it broke.
            contents_ = plainContents;
            fs::remove_all(contents_ / "MacOS");
            stage();
            row.breakIt();
            MessageBoxWatcher box(kErrorTitle);
            row.act();
            ASSERT_EQ(box.boxesSeen(), 1);
            ASSERT_FALSE(box.labels().empty());
            // The box also holds shorter labels, such as the ! sign, so the longest one is taken
            // as the message.
            const SeenLabel* message = &box.labels().front();
            for (const SeenLabel& label : box.labels())
                if (label.text.size() > message->text.size()) message = &label;
            EXPECT_EQ(withoutBreaks(message->text), withoutBreaks(row.text())) << message->text;
            EXPECT_LE(box.boxWidth(), screenW) << "the box leaves the screen";
            for (const SeenLabel& label : box.labels()) {
                SCOPED_TRACE(label.text);
                // The ! sign is compared with itself and so passes at any size; every other label
                // must have the scale's text size.
                EXPECT_EQ(label.size, label.text == "!" ? label.size : scale.textSize);
                // fl_measure works with the current font, so the label's own has to be set first.
                // The zero width passed in tells it to wrap nothing beyond the text's own line
                // breaks.
                fl_font(label.font, label.size);
                int w = 0, h = 0;
                fl_measure(label.text.c_str(), w, h, 1);
                // The inset counts twice, 6 pixels in all, for the left and the right side: a text
                // measured 200 pixels wide needs a widget of at least 206.
                EXPECT_GE(label.w, w + 2 * kLabelInset);
                EXPECT_GE(label.h, h);
                EXPECT_LE(label.x + label.w, box.boxWidth());
                EXPECT_LE(label.y + label.h, box.boxHeight());
            }
        }
    }
    // The message scale is not part of the fixture, so it is put back to 1 here for tests that
    // follow in the same process.
    setMessageScale(1.0f);
    contents_ = plainContents;
}

}  // namespace
}  // namespace launchertest
