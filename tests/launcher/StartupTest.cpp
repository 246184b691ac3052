// The start-up steps around the window: the display connection, the Shift
// keys held on the X server or the switch that show the window, the toolkit's
// options, the launcher's whatever its stores say, which are never written,
// and what a start makes of the running game's record.
#include "LauncherTestSupport.h"
#include "LogCapture.h"
#include "ScopedEnv.h"
#include "LauncherWindow.h"
#include "Startup.h"
#include "ToolkitOptions.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/x.H>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace launchertest {
namespace {

// A null display leaves DISPLAY unset for that row, and an unset and an empty DISPLAY must give
// the same message. The whole of stderr is compared, so an extra line from Xlib or the toolkit
// would fail the row too.
TEST(OpenDisplay, WithoutAServerTellsTheUserInsteadOfEndingTheProcess) {
    struct Row {
        const char* name;
        const char* display;
        const char* message;
    };
    const Row rows[] = {
        {"DISPLAY unset", nullptr, "Orvex Launcher: cannot open a display: DISPLAY is not set\n"},
        {"DISPLAY empty", "", "Orvex Launcher: cannot open a display: DISPLAY is not set\n"},
        {"no server there", ":4242",
         "Orvex Launcher: cannot open the display [:4242]: no X server answers at that name\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const orvextest::ScopedEnv display("DISPLAY", row.display);
        testing::internal::CaptureStderr();
        // The result is kept until the capture has been read back. GetCapturedStderr also ends the
        // capture, and googletest allows only one at a time, so each row has to close its own
        // before the next begins.
        const bool opened = openDisplay();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), row.message);
        EXPECT_FALSE(opened);
    }
}

// The counterpart of the failing rows: a connection that opens must leave stderr empty and set
// fl_display, the toolkit's global connection that the tests below hand straight to Xlib.
TEST(OpenDisplay, ConnectsTheToolkit) {
    testing::internal::CaptureStderr();
    EXPECT_TRUE(openDisplay());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(fl_display, nullptr);
    EXPECT_GT(Fl::w(), 0) << "the toolkit works on that connection";
}

// Xlib's own handlers end the process on any error; the toolkit installs
// its own only on a connection it opens itself.
TEST(OpenDisplay, AnXErrorIsLoggedAndTheRunGoesOn) {
    // An assertion, since the Xlib calls below use fl_display directly and cannot work on a null
    // connection.
    ASSERT_TRUE(openDisplay());
    orvextest::LogCapture log;
    const Window gone = 0x7ffffff0;  // no client has made it
    // Xlib sends XRaiseWindow as a ConfigureWindow request, which is why the expected line names
    // X_ConfigureWindow. The call only queues the request; the XSync after it waits for the
    // server's answer, so the error has reached the handler before the log is read.
    XRaiseWindow(fl_display, gone);
    XSync(fl_display, False);
    EXPECT_EQ(log.lines(), std::vector{orvextest::error("X error [BadWindow (invalid Window parameter)] in request "
                                                        "[X_ConfigureWindow] on resource [0x7ffffff0]; the launcher "
                                                        "goes on")});
    EXPECT_GT(Fl::w(), 0) << "the connection still serves";
}

// EXPECT_EXIT runs the block in a child process, so the exit under test does not end the test run.
// Shutting the socket down in both directions leaves the descriptor open but the connection dead,
// and the XSync then runs into Xlib's I/O error path. The text is matched against the child's
// stderr.
TEST(OpenDisplay, ALostConnectionEndsTheRunWithStatusOne) {
    EXPECT_EXIT(
        {
            openDisplay();
            shutdown(ConnectionNumber(fl_display), SHUT_RDWR);
            XSync(fl_display, False);
        },
        testing::ExitedWithCode(1), "The connection to the display was lost; the launcher ends");
}

using ShowOverride = WindowTest;

// Keys pressed on the X server itself, as a user holding them would.
void setKey(KeySym key, bool down) {
    // XTest takes keycodes, so the keysym is first looked up in the server's present keyboard
    // mapping.
    XTestFakeKeyEvent(fl_display, XKeysymToKeycode(fl_display, key), down ? True : False, CurrentTime);
    // Waits until the server has handled the key event; without it the key state could be read
    // before the press or release took effect.
    XSync(fl_display, False);
}

TEST_F(ShowOverride, EitherShiftKeyHeldOrTheSwitchShowsTheWindow) {
    ASSERT_NE(fl_display, nullptr);
    int major = 0, minor = 0, event = 0, error = 0;
    // Without the XTest extension no key would be pressed, and the rows that expect no window
    // would pass without testing anything.
    ASSERT_TRUE(XTestQueryExtension(fl_display, &event, &error, &major, &minor));
    struct Row {
        const char* name;
        // Empty means that no key is pressed for the row.
        std::optional<KeySym> held;
        bool showSwitch;
        bool enabled;
    };
    // The window is shown when the switch is given or either Shift is down. The Control rows prove
    // that not just any modifier counts, and that holding one does not cancel the switch.
    const Row rows[] = {
        {"no key", std::nullopt, false, false},
        {"left Shift", XK_Shift_L, false, true},
        {"right Shift", XK_Shift_R, false, true},
        {"another modifier", XK_Control_L, false, false},
        {"the switch, no key", std::nullopt, true, true},
        {"the switch and left Shift", XK_Shift_L, true, true},
        {"the switch and another modifier", XK_Control_L, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.held) setKey(*row.held, true);
        const bool shown = showOverride(row.showSwitch);
        // Key state lives in the server, not in this process, so the key is released before the
        // check; one left down would still be held for the next row and for later tests.
        if (row.held) setKey(*row.held, false);
        EXPECT_EQ(shown, row.enabled);
    }
}

using orvextest::LogCapture;

// A snapshot of the five options, compared as a whole. The initialisers below depend on the order
// of the fields.
struct Options {
    bool arrowFocus, visibleFocus, dndText, tooltips, gtkChooser;
    bool operator==(const Options& o) const {
        return arrowFocus == o.arrowFocus && visibleFocus == o.visibleFocus && dndText == o.dndText &&
               tooltips == o.tooltips && gtkChooser == o.gtkChooser;
    }
};

Options currentOptions() {
    return Options{Fl::option(Fl::OPTION_ARROW_FOCUS), Fl::option(Fl::OPTION_VISIBLE_FOCUS),
                   Fl::option(Fl::OPTION_DND_TEXT), Fl::option(Fl::OPTION_SHOW_TOOLTIPS),
                   Fl::option(Fl::OPTION_FNFC_USES_GTK)};
}

// What a file's stat says about a write: its size and change time.
std::string writeStamp(const fs::path& file) {
    struct stat info;
    // A missing file has a stamp of its own, so creating or deleting the file also counts as a
    // difference.
    if (stat(file.c_str(), &info) != 0) return "(none)";
    return std::to_string(info.st_size) + "@" + std::to_string(info.st_ctim.tv_sec) + "." +
           std::to_string(info.st_ctim.tv_nsec);
}

// The test binaries' main sets the options up as the launcher does, in a
// fresh private home. The system's store is the machine's, where other
// programs may write: the end-to-end test watches the launcher's own opening
// of it.
TEST(ToolkitOptions, AreTheLaunchersAndTheUserStoreIsNeverTouched) {
    const fs::path home = std::getenv("HOME");
    const fs::path userFile = home / ".fltk" / "fltk.org" / "fltk.prefs";
    // Has to come before the writeText below, which puts a store in this very directory.
    EXPECT_FALSE(fs::exists(home / ".fltk")) << "the toolkit read and wrote its user store at the start";
    // In field order: arrow focus off, the other four on. The store written below holds the exact
    // opposite, so a single option taken from it would break the comparison.
    const Options launchers{false, true, true, true, true};
    EXPECT_TRUE(currentOptions() == launchers);

    // A store that turns every option the other way, then what makes the
    // toolkit itself look its options up: a tooltip, the focus, an option set.
    writeText(userFile,
              "; FLTK preferences file format 1.0\n; vendor: fltk.org\n; application: fltk\n\n[.]\n\n\n"
              "[./options]\n\nArrowFocus:1\nVisibleFocus:0\nDNDText:0\nShowTooltips:0\nFNFCUsesGTK:0\n");
    // Taken after the test's own write, so a later difference can only come from what follows.
    const std::string before = writeStamp(userFile);
    Fl_Double_Window window(200, 100);
    Fl_Button button(10, 10, 100, 30, "Tip");
    button.tooltip("a tooltip asks for the options");
    // Closes the group, so that widgets made later are not added to this window.
    window.end();
    window.show();
    Fl::check();
    Fl::visible_focus();
    // Sets the option to the value it already has: the setter runs, yet the expected set stays the
    // same.
    Fl::option(Fl::OPTION_SHOW_TOOLTIPS, true);
    EXPECT_TRUE(currentOptions() == launchers);
    EXPECT_EQ(writeStamp(userFile), before) << "the user store was written";
}

using vrel::GameRecordVerdict;

// Turns the enum into words, so that a failed comparison prints a readable name instead of a
// number.
const char* startName(LastGameStart start) {
    switch (start) {
    case LastGameStart::AsUsual: return "as usual";
    case LastGameStart::GameRunsAlready: return "game runs already";
    case LastGameStart::AfterUncleanEnd: return "after an unclean end";
    }
    return "?";
}

// An unusable record counts like an absent one: it neither holds back the start nor claims an
// unclean end.
TEST(LastGameRules, EachVerdictHasItsStart) {
    struct Row {
        GameRecordVerdict verdict;
        LastGameStart start;
    };
    const Row rows[] = {
        {GameRecordVerdict::Absent, LastGameStart::AsUsual},
        {GameRecordVerdict::Unusable, LastGameStart::AsUsual},
        {GameRecordVerdict::Running, LastGameStart::GameRunsAlready},
        {GameRecordVerdict::Gone, LastGameStart::AfterUncleanEnd},
    };
    for (const Row& row : rows) EXPECT_STREQ(startName(lastGameStart(row.verdict)), startName(row.start));
}

TEST(LastGameRules, TheNoteNamesTheOptionsOfThatGame) {
    char note[kLastGameNoteBytes];
    // The display number counts from zero, so "-display 1" picks DUMMY1. "-windowed" and "-30fps"
    // become Windowed and FPS 30, the missing size becomes Auto, and VSync and Post Process are
    // named although no option mentions them. "-no_launcher" is left out of the note.
    uncleanEndNote("-no_launcher -windowed -30fps -display 1", {"DUMMY0", "DUMMY1"}, note);
    EXPECT_STREQ(note,
                 "Orvex did not close normally last time. It was started with: Windowed, VSync, Post Process, Display "
                 "DUMMY1, Resolution Auto, FPS 30. You can change the options and launch again.");
}

// As the game's record keeps them: the rate, and launch options as the game
// got them, a word with a blank in quotes.
TEST(LastGameRules, TheNoteNamesTheRateAndTheLaunchOptions) {
    const char* argv[] = {"Orvex", "-no_launcher", "-width", "1920", "-height", "1080", "-refresh", "144",
                          "-debug", "My Mod"};
    char options[vrel::kGameRecordOptionsBytes];
    // The count covers the program's name as well and must match the array above. With no
    // "-windowed" and no frame rate among the words, the note says Full screen and FPS Auto.
    vrel::JoinGameOptions(10, argv, options, sizeof options);
    char note[kLastGameNoteBytes];
    uncleanEndNote(options, {"DUMMY0"}, note);
    EXPECT_STREQ(note,
                 "Orvex did not close normally last time. It was started with: Full screen, VSync, Post Process, "
                 "Resolution 1920x1080, Refresh 144 Hz, FPS Auto, -debug \"My Mod\". You can change the options and "
                 "launch again.");
}

TEST(LastGameRules, ALongOptionLineIsCutToTheNote) {
    // The longest option line a record's buffer can hold, with one byte left for the terminator.
    const std::string options(vrel::kGameRecordOptionsBytes - 1, 'x');
    char note[kLastGameNoteBytes];
    uncleanEndNote(options.c_str(), {"DUMMY0"}, note);
    EXPECT_LT(std::string(note).size(), kLastGameNoteBytes);
    // With a start position of 0, rfind matches only at the very beginning, so this is a prefix
    // check.
    EXPECT_EQ(std::string(note).rfind("Orvex did not close normally last time. It was started with: ", 0), 0u);
}

// A record in a preference directory of the test's own.
class LastGameRecord : public testing::Test {
protected:
    LastGameRecord() : prefPath_((scratch_.path() / "launcher").string() + "/"), override_(prefPath_.c_str()) {}

    // The record lies beside the "launcher" preference directory, one level above the path given
    // to the override.
    fs::path record() const { return scratch_.path() / vrel::kGameRecordName; }

    void writeRecord(long long pid, unsigned long long started, const char* options) {
        vrel::GameRecord game{};
        game.process.pid = pid;
        game.process.started = started;
        vrel::ProcessIdentity own{};
        // An assertion in a helper returns from the helper alone; the calling test carries on with
        // its failure recorded.
        ASSERT_TRUE(vrel::SDLGetOwnProcessIdentity(&own));
        // The boot value comes from this process, so the record differs from a live process only
        // by the pid and start value passed in.
        SDL_strlcpy(game.process.boot, own.boot, sizeof game.process.boot);
        SDL_strlcpy(game.options, options, sizeof game.options);
        char text[vrel::kGameRecordTextBytes];
        writeText(record(), std::string(text, vrel::FormatGameRecord(game, text, sizeof text)));
    }

    // A child that has ended and been reaped: its number names no process.
    static pid_t endedChild() {
        const pid_t child = fork();
        // _exit skips the exit handlers and buffered output that the child inherited from the test
        // process.
        if (child == 0) _exit(0);
        // Until it is reaped, an ended child keeps its process number and would still seem to
        // exist.
        waitpid(child, nullptr, 0);
        return child;
    }

    ScratchDir scratch_;
    LogCapture log_;

private:
    // Members are built in declaration order, so the string must stand before override_, whose
    // constructor gets its pointer. It is also destroyed after it.
    std::string prefPath_;
    PrefPathOverride override_;
};

TEST_F(LastGameRecord, FindsWhatTheRecordSaysAndLogsIt) {
    const pid_t gone = endedChild();
    const std::string path = record().string();
    struct Row {
        const char* name;
        std::string text;  // empty: no file; "gone" and "empty": made below
        bool running;      // a record of this very process
        LastGameStart start;
        std::string line;  // empty: no log line
        std::string note;
    };
    const Row rows[] = {
        {"no record", "", false, LastGameStart::AsUsual, "", ""},
        {"the game runs", "", true, LastGameStart::GameRunsAlready,
         "Orvex is running already [" + std::to_string(getpid()) + "]: no second game is started and no window is shown",
         ""},
        {"the game is gone", "gone", false, LastGameStart::AfterUncleanEnd,
         "Orvex did not close normally last time (its process has ended); it was started with [-no_launcher -windowed]",
         "Orvex did not close normally last time. It was started with: Windowed, VSync, Post Process, Resolution "
         "Auto, FPS Auto. You can change the options and launch again."},
        {"damaged", "vrel game record 1\npid x\n", false, LastGameStart::AsUsual,
         "The running game's record [" + path + "] is taken as none: it is damaged", ""},
        {"empty", "empty", false, LastGameStart::AsUsual,
         "The running game's record [" + path + "] is taken as none: it is empty", ""},
        {"foreign", "<html>\n", false, LastGameStart::AsUsual,
         "The running game's record [" + path + "] is taken as none: it is not a record of this kind", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Clears away the previous row's file, since a row with no record writes nothing over it.
        fs::remove(record());
        if (row.running) {
            vrel::ProcessIdentity own{};
            ASSERT_TRUE(vrel::SDLGetOwnProcessIdentity(&own));
            writeRecord(own.pid, own.started, "-no_launcher");
        } else if (row.text == "gone") {
            writeRecord(gone, 12, "-no_launcher -windowed");
        } else if (row.text == "empty") {
            writeText(record(), "");
        } else if (!row.text.empty()) {
            writeText(record(), row.text);
        }
        // Preparing the row may log too; from here on only the lines of findLastGame count.
        log_.clear();

        const LastGame last = findLastGame();

        EXPECT_STREQ(startName(last.start), startName(row.start));
        EXPECT_EQ(last.note, row.note);
        if (row.running) {
            EXPECT_EQ(last.record.process.pid, getpid());
        }
        // The whole list is compared: exactly one info line, or none where the row gives none.
        const std::vector<orvextest::LogLine> lines =
            row.line.empty() ? std::vector<orvextest::LogLine>{} : std::vector{orvextest::info(row.line)};
        EXPECT_EQ(log_.lines(), lines);
        // Damaged, empty and foreign files must stay in place as well, not just the usable ones.
        EXPECT_EQ(fs::exists(record()), !row.text.empty() || row.running) << "finding never removes";
    }
}

}  // namespace
}  // namespace launchertest
