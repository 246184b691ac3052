// What a start makes of the running game's record: the rules as tables, the
// record files of a test's own preference directory, and the game's window
// brought forward on the test's X server.
#include "LastGame.h"
#include "LauncherTestSupport.h"
#include "LogCapture.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace launchertest {
namespace {

using orvextest::LogCapture;
using vrel::GameRecordVerdict;

// Gives the enumerators names, so that a failed comparison prints words instead of numbers.
const char* startName(LastGameStart start) {
    switch (start) {
    case LastGameStart::AsUsual: return "as usual";
    case LastGameStart::GameRunsAlready: return "game runs already";
    case LastGameStart::AfterUncleanEnd: return "after an unclean end";
    }
    // Reached only by a value outside the enumerators. With no default label in the switch,
    // compilers can warn when a new enumerator has no case.
    return "?";
}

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

TEST(LastGameRules, TheNoteNamesTheOptionsInTheWindowsWords) {
    struct Row {
        const char* options;
        const char* named;
    };
    // -no_launcher is not named, so it reads like an empty line. A size is named only when width
    // and height are both usable: in "-width x -height 600 -bogus" the resolution stays Auto, and
    // "-width x" is listed at the end with the unknown option. "-0fps" is no frame rate and a
    // closing "-width" has no value, so both are listed as they were typed.
    const Row rows[] = {
        {"-no_launcher", "Full screen, VSync, Post Process, Auto resolution, Auto FPS"},
        {"", "Full screen, VSync, Post Process, Auto resolution, Auto FPS"},
        {"-no_launcher -windowed -30fps", "Windowed, VSync, Post Process, Auto resolution, 30 FPS"},
        {"-no_launcher -windowed -no_vsync -no_post -15fps -width 800 -height 600",
         "Windowed, no VSync, no Post Process, 800x600, 15 FPS"},
        {"-no_launcher -width 1920 -height 1080 -display 1",
         "Full screen, VSync, Post Process, 1920x1080, Auto FPS, -display 1"},
        {"-width x -height 600 -bogus", "Full screen, VSync, Post Process, Auto resolution, Auto FPS, -width x -bogus"},
        {"-fps -0fps -width", "Full screen, VSync, Post Process, Auto resolution, Auto FPS, -fps -0fps -width"},
        {"  -windowed   -60fps ", "Windowed, VSync, Post Process, Auto resolution, 60 FPS"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.options);
        char note[kLastGameNoteBytes];
        describeUncleanEnd(row.options, note);
        EXPECT_EQ(std::string(note), std::string("Orvex did not close normally last time. It was started with: ") +
                                         row.named + ". You can change the options and launch again.");
    }
}

TEST(LastGameRules, ALongOptionLineIsCutToTheNote) {
    // The longest option text a record can hold, its last byte being left for the terminator.
    const std::string options(vrel::kGameRecordOptionsBytes - 1, 'x');
    char note[kLastGameNoteBytes];
    describeUncleanEnd(options.c_str(), note);
    // A length below the buffer's size shows that the cut note is still terminated inside it.
    EXPECT_LT(std::string(note).size(), kLastGameNoteBytes);
    EXPECT_EQ(std::string(note).rfind("Orvex did not close normally last time. It was started with: ", 0), 0u);
}

// A record in a preference directory of the test's own.
class LastGameRecord : public testing::Test {
protected:
    // The preference path is a "launcher" directory inside the scratch directory, with the closing
    // slash that SDL's preference paths have. The record is looked for one level up, beside that
    // directory.
    LastGameRecord() : prefPath_((scratch_.path() / "launcher").string() + "/"), override_(prefPath_.c_str()) {}

    fs::path record() const { return scratch_.path() / vrel::kGameRecordName; }

    void writeRecord(long long pid, unsigned long long started, const char* options) {
        vrel::GameRecord game{};
        game.process.pid = pid;
        game.process.started = started;
        vrel::ProcessIdentity own{};
        // A fatal assertion returns from this helper only, not from the test that called it, and
        // it requires the helper to return void.
        ASSERT_TRUE(vrel::SDLGetOwnProcessIdentity(&own));
        // The boot identity is this machine's present one, so a record differs from a live process
        // only by the number and start time that the caller gives.
        SDL_strlcpy(game.process.boot, own.boot, sizeof game.process.boot);
        SDL_strlcpy(game.options, options, sizeof game.options);
        char text[vrel::kGameRecordTextBytes];
        // FormatGameRecord gives the length it wrote. Both arguments are evaluated before the
        // string copies from the buffer, so the text is complete by then.
        writeText(record(), std::string(text, vrel::FormatGameRecord(game, text, sizeof text)));
    }

    // A child that has ended and been reaped: its number names no process.
    static pid_t endedChild() {
        const pid_t child = fork();
        // _exit leaves without running the exit handlers or flushing the output buffers copied
        // from the parent, which would otherwise print the test's pending output twice.
        if (child == 0) _exit(0);
        // Until it is waited for, an ended child stays a zombie and its number still names a
        // process.
        waitpid(child, nullptr, 0);
        return child;
    }

    // The order of the members matters: the path is built from the scratch directory and the
    // override is given the path's characters, so each has to be declared after what it uses.
    // Destruction runs the other way, ending the override while its path still exists.
    ScratchDir scratch_;
    LogCapture log_;

private:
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
         "Orvex did not close normally last time. It was started with: Windowed, VSync, Post Process, Auto "
         "resolution, Auto FPS. You can change the options and launch again."},
        {"damaged", "vrel game record 1\npid x\n", false, LastGameStart::AsUsual,
         "The running game's record [" + path + "] is taken as none: it is damaged", ""},
        {"empty", "empty", false, LastGameStart::AsUsual,
         "The running game's record [" + path + "] is taken as none: it is empty", ""},
        {"foreign", "<html>\n", false, LastGameStart::AsUsual,
         "The running game's record [" + path + "] is taken as none: it is not a record of this kind", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts without a file; removing one that is not there is no error.
        fs::remove(record());
        if (row.running) {
            vrel::ProcessIdentity own{};
            ASSERT_TRUE(vrel::SDLGetOwnProcessIdentity(&own));
            // The record carries this process's real start time as well as its number, as the
            // record of a running game would.
            writeRecord(own.pid, own.started, "-no_launcher");
        } else if (row.text == "gone") {
            writeRecord(gone, 12, "-no_launcher -windowed");
        } else if (row.text == "empty") {
            writeText(record(), "");
        } else if (!row.text.empty()) {
            writeText(record(), row.text);
        }
        // Drops whatever the setup logged, so the lines compared below come from findLastGame
        // alone.
        log_.clear();

        const LastGame last = findLastGame();

        EXPECT_STREQ(startName(last.start), startName(row.start));
        EXPECT_EQ(last.note, row.note);
        if (row.running) {
            EXPECT_EQ(last.pid, getpid());
        }
        const std::vector<orvextest::LogLine> lines =
            row.line.empty() ? std::vector<orvextest::LogLine>{} : std::vector{orvextest::info(row.line)};
        // The whole list is compared: an extra line fails as a missing one does, and a row without
        // a line expects silence.
        EXPECT_EQ(log_.lines(), lines);
        EXPECT_EQ(fs::exists(record()), !row.text.empty() || row.running) << "finding never removes";
    }
}

TEST_F(LastGameRecord, TheStaleRecordGoesOnceItsNoteIsShown) {
    writeRecord(endedChild(), 12, "-windowed");
    ASSERT_EQ(findLastGame().start, LastGameStart::AfterUncleanEnd);
    forgetUncleanEnd();
    EXPECT_FALSE(fs::exists(record()));
    EXPECT_EQ(findLastGame().start, LastGameStart::AsUsual) << "the next start is a usual one";
    // Neither removing the record nor the second look, which finds no file, may add a line.
    EXPECT_EQ(log_.lines().size(), 1u) << "one line, for the first finding";
}

// The failure box of a game that ended at once has told of that end.
TEST_F(LastGameRecord, AGameThatEndedAtOnceLeavesNoRecordForTheNextStart) {
    const pid_t watched = endedChild();
    const pid_t other = endedChild();
    // The record names a game that is gone too, so only its number can tell it from the watched
    // one.
    writeRecord(other, 12, "-windowed");
    forgetEndedGame(watched);
    EXPECT_TRUE(fs::exists(record())) << "another game's record stays";

    writeRecord(watched, 12, "-windowed");
    forgetEndedGame(watched);
    EXPECT_FALSE(fs::exists(record()));

    vrel::ProcessIdentity own{};
    ASSERT_TRUE(vrel::SDLGetOwnProcessIdentity(&own));
    // Here the number matches the one given to forgetEndedGame, yet the process is alive, so a
    // matching number alone must not remove the record.
    writeRecord(own.pid, own.started, "-windowed");
    forgetEndedGame(getpid());
    EXPECT_TRUE(fs::exists(record())) << "a game that runs keeps its record";
}

// ---- the game's window on the test's X server (no window manager) ------------

Window gameLikeWindow(Display* display, long pid) {
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 10, 200, 100, 0, 0, 0);
    // For 32-bit properties Xlib reads the data as an array of long, even where long has 64 bits;
    // that is why the pid is passed as a long and not as a pid_t.
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
    XMapWindow(display, window);
    return window;
}

// The top-most of the given windows, from the root's stacking order.
Window topOf(Display* display, Window a, Window b) {
    // XQueryTree lists the children from the bottom of the stack to the top, so the last match in
    // the loop is the higher window. The result is None when neither is a child of the root.
    Window root = None, parent = None, *children = nullptr;
    unsigned int count = 0;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    Window top = None;
    for (unsigned int i = 0; i < count; ++i)
        if (children[i] == a || children[i] == b) top = children[i];
    // The list is allocated by Xlib and is null when the root has no children.
    if (children) XFree(children);
    return top;
}

TEST(LastGameWindow, TheGamesWindowIsRaisedWithoutAWindowManager) {
    fl_open_display();
    ASSERT_NE(fl_display, nullptr);
    const long gamePid = 424242;
    const Window game = gameLikeWindow(fl_display, gamePid);
    const Window other = gameLikeWindow(fl_display, gamePid + 1);  // opened later: on top
    // Xlib queues its requests; the sync waits until the server has handled them, so the stacking
    // order read next is current.
    XSync(fl_display, False);
    // Makes sure the game's window starts below the other one; if it were on top already, the
    // check after the call would prove nothing.
    ASSERT_EQ(topOf(fl_display, game, other), other);
    LogCapture log;

    bringGameForward(gamePid);
    XSync(fl_display, False);

    EXPECT_EQ(topOf(fl_display, game, other), game);
    EXPECT_EQ(log.lines(), std::vector<orvextest::LogLine>{orvextest::info("Orvex's window was asked to come forward")});

    log.clear();
    // This number belongs to neither window, whose pids are 424242 and 424243.
    bringGameForward(gamePid + 2);
    EXPECT_EQ(log.lines(), std::vector<orvextest::LogLine>{orvextest::info("No window of Orvex was found to bring forward")});
    // The connection is the toolkit's and outlives this test, so the windows would stay on the
    // server for later tests if they were not destroyed.
    XDestroyWindow(fl_display, game);
    XDestroyWindow(fl_display, other);
    XSync(fl_display, False);
}

}  // namespace
}  // namespace launchertest
