// Where one launcher per user cannot be checked, the launcher runs as if it
// were alone and says why; the checking itself is driven end to end.
#include "LauncherTestSupport.h"
#include "LogCapture.h"
#include "SingleInstance.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/Xatom.h>

#include <string>

namespace launchertest {
namespace {

using orvextest::LogCapture;

TEST(SingleInstance, WithoutAPlaceForTheLockRunsAsIfAlone) {
    ScratchDir scratch;
    writeText(scratch.path() / "plain-file", "not a folder");
    // Longer than the lock's path may be; one too long for a socket alone
    // keeps the rule with the lock (the end-to-end test).
    const std::string deep = scratch.path().string() + "/" + std::string(260, 'd') + "/";
    const std::string inFile = (scratch.path() / "plain-file").string() + "/";
    struct Row {
        const char* name;
        const char* prefPath;
        std::string notice;
    };
    const Row rows[] = {
        {"no preference directory", nullptr, "Not checking for another open launcher: there is no preference directory"},
        {"path too long for the lock", deep.c_str(),
         "Not checking for another open launcher: the preference directory's path is too long for a lock"},
        {"folder below a plain file", inFile.c_str(), "Not checking for another open launcher: Not a directory"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PrefPathOverride prefPath(row.prefPath);
        LogCapture log;
        EXPECT_EQ(claimSingleInstance(InstanceSetup{2500, nullptr}), InstanceRole::Unguarded);
        EXPECT_EQ(log.lines(), std::vector<orvextest::LogLine>{orvextest::info(row.notice)});
    }
}

Window gameLikeWindow(Display* display, long pid) {
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 10, 200, 100, 0, 0, 0);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
    XMapWindow(display, window);
    return window;
}

// The top-most of the given windows, from the root's stacking order.
Window topOf(Display* display, Window a, Window b) {
    Window root = None, parent = None, *children = nullptr;
    unsigned int count = 0;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    Window top = None;
    for (unsigned int i = 0; i < count; ++i)
        if (children[i] == a || children[i] == b) top = children[i];
    if (children) XFree(children);
    return top;
}

// A game that runs already: its window comes forward (here without a window
// manager; the end-to-end tests ask one).
TEST(SingleInstance, TheRunningGamesWindowIsRaised) {
    fl_open_display();
    ASSERT_NE(fl_display, nullptr);
    const long gamePid = 424242;
    const Window game = gameLikeWindow(fl_display, gamePid);
    const Window other = gameLikeWindow(fl_display, gamePid + 1);  // opened later: on top
    XSync(fl_display, False);
    ASSERT_EQ(topOf(fl_display, game, other), other);
    LogCapture log;

    bringGameForward(gamePid);
    XSync(fl_display, False);

    EXPECT_EQ(topOf(fl_display, game, other), game);
    EXPECT_EQ(log.lines(), std::vector<orvextest::LogLine>{orvextest::info("Orvex's window was asked to come forward")});

    log.clear();
    bringGameForward(gamePid + 2);
    EXPECT_EQ(log.lines(), std::vector<orvextest::LogLine>{orvextest::info("No window of Orvex was found to bring forward")});
    XDestroyWindow(fl_display, game);
    XDestroyWindow(fl_display, other);
    XSync(fl_display, False);
}

}  // namespace
}  // namespace launchertest
