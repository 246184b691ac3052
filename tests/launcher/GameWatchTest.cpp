// The game's first moments: how each end reads and what the watch makes of
// it, over wait statuses that real processes left; then Launch following the
// game: a game that ends at once with a failure is reported in the error box
// and the window comes back; one that ends well or keeps running lets the
// launcher go; a quit request ends the watch at once and leaves the game
// running.
#include "EventLoop.h"
#include "GameLaunch.h"
#include "GameRecord.h"
#include "LogCapture.h"
#include "StagedBundle.h"
#include "Startup.h"

#include <FL/Fl.H>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>

namespace {

// The status waitpid gives for a child that exits with `code`, or, when
// `signalNumber` is set, that dies of it.
int statusOfChild(int code, int signalNumber = 0) {
    const pid_t child = fork();
    if (child == 0) {
        if (signalNumber) {
            signal(signalNumber, SIG_DFL);  // the sanitizers catch some signals
            raise(signalNumber);
        }
        _exit(code);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    return status;
}

std::string describe(int status) {
    char text[kGameEndBytes];
    describeGameEnd(status, text);
    return text;
}

TEST(GameEnd, HowEachEndReads) {
    struct Row {
        const char* name;
        int code;
        int signalNumber;
        const char* text;
    };
    const Row rows[] = {
        {"status 0", 0, 0, "with status 0"},
        {"status 3", 3, 0, "with status 3"},
        {"the highest status", 255, 0, "with status 255"},
        {"a crash", 0, SIGSEGV, "by signal SIGSEGV (Segmentation fault)"},
        {"an abort", 0, SIGABRT, "by signal SIGABRT (Aborted)"},
        {"killed", 0, SIGKILL, "by signal SIGKILL (Killed)"},
        {"a bus error", 0, SIGBUS, "by signal SIGBUS (Bus error)"},
#if defined(SIGRTMIN)
        {"a signal without a name here", 0, SIGRTMIN + 1, "by signal 35 (Real-time signal 1)"},
#endif
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(describe(statusOfChild(row.code, row.signalNumber)), row.text);
    }
}

TEST(GameEnd, WhatTheWatchMakesOfIt) {
    const int endedWell = statusOfChild(0);
    const int failed = statusOfChild(1);
    const int crashed = statusOfChild(0, SIGSEGV);
    struct Row {
        const char* name;
        WatchState state;  // quit, ended, lost, status, elapsed ms
        WatchVerdict verdict;
    };
    const Row rows[] = {
        {"just started", {false, false, false, 0, 0}, WatchVerdict::Watching},
        {"still running just before the end", {false, false, false, 0, kGameWatchMs - 1}, WatchVerdict::Watching},
        {"still running at the end", {false, false, false, 0, kGameWatchMs}, WatchVerdict::GameRuns},
        {"long after the end", {false, false, false, 0, 10 * kGameWatchMs}, WatchVerdict::GameRuns},
        {"ended well", {false, true, false, endedWell, 10}, WatchVerdict::GameEndedWell},
        {"ended with status 1", {false, true, false, failed, 10}, WatchVerdict::GameFailed},
        {"crashed", {false, true, false, crashed, 10}, WatchVerdict::GameFailed},
        {"an end seen late still counts", {false, true, false, failed, kGameWatchMs + 5}, WatchVerdict::GameFailed},
        {"lost to the system", {false, false, true, 0, 10}, WatchVerdict::GameRuns},
        {"quit while it runs", {true, false, false, 0, 10}, WatchVerdict::LauncherQuits},
        {"quit wins over a failure", {true, true, false, failed, 10}, WatchVerdict::LauncherQuits},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(watchVerdict(row.state), row.verdict);
    }
}

}  // namespace

namespace launchertest {
namespace {

using orvextest::LogCapture;

constexpr char kChangeOptions[] = "You can change the options and launch again.";

class GameWatch : public StagedBundle {
protected:
    fs::path pidFile() const { return contents_ / "MacOS" / "Orvex.pid"; }

    // The game's process, as it wrote it down.
    pid_t gamePid() {
        if (!waitForFile(pidFile(), 5000)) return 0;
        std::ifstream in(pidFile());
        pid_t pid = 0;
        in >> pid;
        return pid;
    }

    // Ends a game that is still running and reaps it (it is our child).
    static void endGame(pid_t pid) {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
};

TEST_F(GameWatch, WhatTheFirstMomentsTell) {
    struct Row {
        const char* name;
        const char* body;  // of the game's script, after it wrote its process id
        LaunchOutcome outcome;
        const char* end;   // what the box and the log say; null: no box, no line
        bool runsOn;
    };
    const Row rows[] = {
        {"ends at once with 0", "exit 0\n", LaunchOutcome::Started, nullptr, false},
        {"ends at once with a failure", "exit 3\n", LaunchOutcome::FailedAtStart, "with status 3", false},
        {"crashes at once", "kill -SEGV $$\n", LaunchOutcome::FailedAtStart,
         "by signal SIGSEGV (Segmentation fault)", false},
        {"keeps running", "exec sleep 60\n", LaunchOutcome::Started, nullptr, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove(pidFile());
        writeGame(std::string("echo $$ > \"$0.pid\"\n") + row.body);
        LogCapture log;
        LaunchOutcome outcome = LaunchOutcome::Refused;
        int boxes = 0;
        bool boxSays = false;
        {
            MessageBoxWatcher box(kErrorTitle);
            outcome = launch_game(choices_, myWindow);
            boxes = box.boxesSeen();
            boxSays = row.end && box.anyTextContains(row.end) && box.anyTextContains(kChangeOptions);
            if (row.end && !boxSays) ADD_FAILURE() << testing::PrintToString(box.texts());
        }
        const pid_t game = gamePid();
        EXPECT_GT(game, 0) << "the game never ran";
        EXPECT_EQ(outcome, row.outcome);
        EXPECT_EQ(boxes, row.end ? 1 : 0);
        if (row.end) {
            EXPECT_EQ(log.lines(),
                      std::vector<orvextest::LogLine>{orvextest::error(std::string("Orvex ended right after its start, ") + row.end)});
        } else {
            EXPECT_TRUE(log.lines().empty()) << testing::PrintToString(log.lines());
        }
        EXPECT_EQ(game > 0 && kill(game, 0) == 0 && waitpid(game, nullptr, WNOHANG) == 0, row.runsOn)
            << "a game that ended was reaped by the watch; one that runs is left running";
        endGame(row.runsOn ? game : 0);
    }
}

// Hidden while the game is followed, back after each failure, and closing it
// then stores nothing.
TEST_F(GameWatch, TheWindowComesBackAfterEachFailure) {
    writeGame("exit 7\n");
    myWindow->show();
    Fl::check();
    const fs::path prefs = scratch_.path() / "prefs" / "launcher.prefs";
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(testing::Message() << "attempt " << attempt);
        windowed->value(attempt == 1);
        windowed->do_callback();  // as a click does
        {
            MessageBoxWatcher box(kErrorTitle);
            bool shownDuringTheBox = true;
            Fl::add_timeout(0.01, [](void* shown) { *static_cast<bool*>(shown) = myWindow->shown(); },
                            &shownDuringTheBox);
            saveAndCloseWindowCB(nullptr, nullptr);
            EXPECT_EQ(box.boxesSeen(), 1);
            EXPECT_TRUE(box.anyTextContains("with status 7")) << testing::PrintToString(box.texts());
            EXPECT_FALSE(shownDuringTheBox) << "the window is hidden while the game is followed";
        }
        Fl::check();
        EXPECT_EQ(Fl::first_window(), myWindow) << "the window is back";
        EXPECT_EQ(launcherExitStatus(), EXIT_SUCCESS);
        EXPECT_NE(readText(prefs).find(attempt == 1 ? "\nLaunchFlags:1\n" : "\nLaunchFlags:0\n"), std::string::npos)
            << "each Launch stores what it launched: " << readText(prefs);
    }
    const std::string stored = readText(prefs);
    windowed->value(1);
    windowed->do_callback();
    closeWindowCB(nullptr, nullptr);
    Fl::check();
    EXPECT_EQ(Fl::first_window(), nullptr);
    myWindow = nullptr;
    EXPECT_EQ(launcherExitStatus(), EXIT_SUCCESS);
    EXPECT_EQ(readText(prefs), stored);
}

// Launch records the game at its spawn, and the game may write its own; a
// game that ends at once leaves no record of itself (the failure box tells
// of that end, so no later start tells of it again). A record of another
// game that runs, which that game wrote meanwhile, is left alone.
TEST_F(GameWatch, AGameThatEndsAtOnceLeavesNoRecordOfItself) {
    const fs::path record = scratch_.path() / vrel::kGameRecordName;  // beside the preference directory
    // The record the layer's start-up would write, by the script itself.
    const std::string writeOwnRecord =
        "started=$(sed 's/.*) //' /proc/$$/stat | cut -d' ' -f20)\n"
        "printf 'vrel game record 1\\npid %s\\nstarted %s\\nboot %s\\noptions -windowed\\n' $$ \"$started\" "
        "\"$(cat /proc/sys/kernel/random/boot_id 2>/dev/null)\" > '" + record.string() + "'\n";
    // This test's own process runs a program beside the launcher's: another game, to the record.
    vrel::GameRecord running{};
    ASSERT_TRUE(vrel::SDLGetOwnProcessIdentity(&running.process));
    SDL_strlcpy(running.options, "-another", sizeof running.options);
    char text[vrel::kGameRecordTextBytes];
    const std::string another(text, vrel::FormatGameRecord(running, text, sizeof text));
    const fs::path anotherFile = scratch_.path() / "another.record";
    writeText(anotherFile, another);
    // Under the record's lock, as the layer writes it: else the launcher's record may land over it.
    const std::string writeAnotherRecord =
        "flock '" + record.string() + ".lock' cp '" + anotherFile.string() + "' '" + record.string() + "'\n";
    struct Row {
        const char* name;
        std::string body;
        LaunchOutcome outcome;
        bool recordLeft;  // another game's
    };
    const Row rows[] = {
        {"it crashes after writing its own record", writeOwnRecord + "kill -SEGV $$\n", LaunchOutcome::FailedAtStart,
         false},
        {"it crashes before its start-up: the launcher's record", "kill -SEGV $$\n", LaunchOutcome::FailedAtStart,
         false},
        {"it ends well before its start-up: the launcher's record", "exit 0\n", LaunchOutcome::Started, false},
        {"it crashes after another game took the record", writeAnotherRecord + "kill -SEGV $$\n",
         LaunchOutcome::FailedAtStart, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove(record);
        writeGame(row.body);
        MessageBoxWatcher box(kErrorTitle);
        EXPECT_EQ(launch_game(choices_, myWindow), row.outcome);
        EXPECT_EQ(box.boxesSeen(), row.outcome == LaunchOutcome::FailedAtStart ? 1 : 0);
        EXPECT_EQ(readText(record), row.recordLeft ? another : "");
    }
}

TEST_F(GameWatch, AGameThatEndsWellClosesTheWindow) {
    writeGame("exit 0\n");
    myWindow->show();
    Fl::check();
    MessageBoxWatcher box(kErrorTitle);
    saveAndCloseWindowCB(nullptr, nullptr);
    Fl::check();
    EXPECT_EQ(Fl::first_window(), nullptr);
    myWindow = nullptr;
    EXPECT_EQ(launcherExitStatus(), EXIT_SUCCESS);
    EXPECT_EQ(box.boxesSeen(), 0);
}

// SIGTERM is a quit request; the game would fail a moment later, within
// the watch, but the launcher is gone by then.
TEST_F(GameWatch, SigtermEndsTheWatchAndTheGameRunsOn) {
    writeGame("echo $$ > \"$0.pid\"\nsleep 1\nexit 3\n");
    myWindow->show();
    Fl::check();
    MessageBoxWatcher box(kErrorTitle);
    std::thread sender([this] {
        if (waitForFile(pidFile(), 5000)) kill(getpid(), SIGTERM);  // the game has started
    });
    saveAndCloseWindowCB(nullptr, nullptr);
    sender.join();
    const pid_t game = gamePid();
    EXPECT_GT(game, 0);
    EXPECT_EQ(kill(game, 0), 0) << "the game runs on";
    Fl::check();
    EXPECT_EQ(Fl::first_window(), nullptr);
    myWindow = nullptr;
    EXPECT_EQ(launcherExitStatus(), EXIT_SUCCESS);
    EXPECT_EQ(box.boxesSeen(), 0);
    EXPECT_TRUE(quit_requested());
    endGame(game);
}

// A quit signal counts from its arrival: one that came before Launch starts
// the game means no game, though no pass has taken it yet.
TEST_F(GameWatch, SigtermBeforeTheStartMeansNoGame) {
    writeGame("echo $$ > \"$0.pid\"\nexec sleep 60\n");
    myWindow->show();
    Fl::check();
    MessageBoxWatcher box(kErrorTitle);
    raise(SIGTERM);
    saveAndCloseWindowCB(nullptr, nullptr);
    EXPECT_FALSE(waitForFile(pidFile(), 500)) << "the game was started";
    endGame(gamePid());
    Fl::check();
    EXPECT_EQ(Fl::first_window(), nullptr);
    myWindow = nullptr;
    EXPECT_EQ(launcherExitStatus(), EXIT_SUCCESS);
    EXPECT_EQ(box.boxesSeen(), 0);
}

}  // namespace
}  // namespace launchertest
