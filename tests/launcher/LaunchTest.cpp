// Starting the game from a staged bundle of the test's own, and the launches
// the launcher refuses: a log line, a message box, no command.
#include "GameCommand.h"
#include "GameWatch.h"
#include "LauncherTestSupport.h"
#include "LogCapture.h"
#include "StagedBundle.h"
#include "WindowEvents.h"

#include <FL/Fl.H>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>

namespace launchertest {
namespace {

using orvextest::LogCapture;
using orvextest::LogLine;

// Launches the staged bundle's game and checks what shows from outside: the file the stub game
// writes, log lines, boxes and the exit status. Some tests call launch_game or start_game
// directly; the others go through the window's callbacks, of which saveAndCloseWindowCB stores the
// choices and closeWindowCB does not. The game runs as a separate process, so a start is proved by
// waiting for its output file, and no start by the file still missing after 300 ms. A
// MessageBoxWatcher has to exist before a call that may open a box, since it dismisses the box and
// lets the call return.
TEST_F(StagedBundle, StartsTheGameInTheBackgroundFromTheBaseDirectory) {
    windowed->value(1);
    vsync->value(1);
    post_process->value(1);
    LogCapture log;
    MessageBoxWatcher box(kErrorTitle);

    EXPECT_EQ(launch_game(), LaunchOutcome::Started);

    ASSERT_TRUE(waitForFile(gameOutput(), 5000)) << "the game never ran";
    EXPECT_EQ(readText(gameOutput()), "-no_launcher -windowed\n" + resources().string() + "\n");
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(box.boxesSeen(), 0);
}

// Each word on a line of its own, so words that a shell would have split or
// joined differently show; then where its input comes from; then it stays.
TEST_F(StagedBundle, HandsTheProgramItsWordsInASessionOfItsOwn) {
    // The script writes to a .tmp file and renames it, because waitForFile returns as soon as the
    // file holds a single byte and could otherwise hand over half the words. The exec keeps the
    // process id, so the process examined and killed below is still the one start_game reported.
    writeText(game(),
              "#!/bin/sh\n{ printf '%s\\n' \"$#\" \"$@\" \"$(pwd -P)\" \"$(readlink /proc/$$/fd/0)\"; } > \"$0.tmp\""
              " && mv \"$0.tmp\" \"$0.out\"\nexec sleep 60\n");
    windowed->value(1);
    vsync->value(0);
    post_process->value(0);
    fps->value(2);

    pid_t started = 0;
    ASSERT_TRUE(start_game(started));
    ASSERT_GT(started, 0);
    // The result is kept and asserted only after the kill, since a failed ASSERT here would return
    // and leave the script sleeping for up to 60 seconds.
    const bool recorded = waitForFile(gameOutput(), 5000);
    EXPECT_EQ(getsid(started), started) << "the game leads a session of its own";
    EXPECT_NE(getsid(started), getsid(0));
    EXPECT_EQ(getpgid(started), started);
    kill(started, SIGKILL);
    EXPECT_EQ(waitpid(started, nullptr, 0), started) << "the launcher's own child, not a shell's";

    ASSERT_TRUE(recorded) << "the game never ran";
    // The first line is the argument count, 5 for the five words after it: -no_launcher and
    // -windowed, then -no_vsync and -no_post from the two widgets set to 0, and -30fps from menu
    // entry 2. The last two lines are the working directory and what standard input is connected
    // to.
    EXPECT_EQ(readText(gameOutput()),
              "5\n-no_launcher\n-windowed\n-no_vsync\n-no_post\n-30fps\n" + resources().string() + "\n/dev/null\n");
}

TEST_F(StagedBundle, RefusedLaunches) {
    const fs::path elsewhere = contents_ / "Elsewhere";  // ../MacOS/Orvex would resolve from here too
    const std::string gameSeen = (contents_ / "MacOS" / "Orvex").string();
    struct Row {
        const char* name;
        std::function<void()> breakIt;
        std::string log;
        std::string shown;
    };
    auto refused = [&](int reason) {
        return "Cannot start Orvex: the system refused to run [" + gameSeen + "]: " + std::strerror(reason);
    };
    const Row rows[] = {
        {"game missing", [&] { fs::remove(game()); },
         "Cannot start Orvex: [" + gameSeen + "] is missing or not executable", gameSeen},
        {"game not executable",
         [&] { fs::permissions(game(), fs::perms::owner_read | fs::perms::owner_write); },
         "Cannot start Orvex: [" + gameSeen + "] is missing or not executable", gameSeen},
        {"working directory is not the base directory",
         [&] {
             fs::create_directories(elsewhere);
             ASSERT_EQ(chdir(elsewhere.c_str()), 0);
         },
         "Cannot start Orvex: the working directory [" + elsewhere.string() + "] is not the base directory [" +
             resources().string() + "]",
         resources().string()},
        {"no program for this machine", [&] { writeText(game(), std::string("\x7f" "ELF\x02\x01\x01", 7) + "odd"); },
         refused(ENOEXEC), std::strerror(ENOEXEC)},
        {"interpreter missing", [&] { writeText(game(), "#!/nonexistent/orvex-interpreter\n"); },
         refused(ENOENT), std::strerror(ENOENT)},
        {"a folder, which passes the execute check", [&] {
             // A folder with search permission counts as executable for access checks, so this row
             // gets past the test for a missing program and is refused with EACCES at the exec
             // itself.
             fs::remove(game());
             fs::create_directory(game());
         },
         refused(EACCES), std::strerror(EACCES)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // This is remove_all rather than remove because a row may leave a folder where the game
        // belongs. The row before has to be undone completely, working directory included: the
        // rows after the chdir one expect an exec error, not the directory message.
        fs::remove_all(game());
        stage();
        row.breakIt();
        LogCapture log;
        LaunchOutcome outcome = LaunchOutcome::Started;
        {
            MessageBoxWatcher box(kErrorTitle);
            outcome = launch_game();
            EXPECT_EQ(box.boxesSeen(), 1);
            EXPECT_TRUE(box.anyTextContains("Orvex could not be started.")) << testing::PrintToString(box.texts());
            EXPECT_TRUE(box.anyTextContains(row.shown)) << testing::PrintToString(box.texts());
        }
        EXPECT_EQ(outcome, LaunchOutcome::Refused);
        EXPECT_EQ(log.lines(), std::vector<LogLine>{orvextest::error(row.log)});
        EXPECT_FALSE(waitForFile(gameOutput(), 300)) << "the command must not run";
    }
}

TEST_F(StagedBundle, LaunchStoresStartsAndCloses) {
    myWindow->show();
    Fl::check();

    {
        MessageBoxWatcher box(kErrorTitle);
        saveAndCloseWindowCB(nullptr, nullptr);
        EXPECT_EQ(box.boxesSeen() + box.strayBoxes(), 0) << "a stored launch asks nothing of the user";
    }
    Fl::check();

    EXPECT_EQ(Fl::first_window(), nullptr);
    // The window has left the toolkit's list; clearing the global leaves a later delete of
    // myWindow nothing to do.
    myWindow = nullptr;
    EXPECT_EQ(window_exit_status(), EXIT_SUCCESS);
    EXPECT_TRUE(waitForFile(gameOutput(), 5000));
    EXPECT_TRUE(fs::exists(scratch_.path() / "prefs" / "launcher.prefs"));
}

TEST_F(StagedBundle, RefusedLaunchStillStoresAndClosesWithFailure) {
    fs::remove(game());
    launcher_enabled->value(0);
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
    EXPECT_EQ(window_exit_status(), EXIT_FAILURE);
    // The line breaks on both sides make this match a whole entry, so neither a longer name ending
    // in RunLauncher nor a value such as 01 passes.
    EXPECT_NE(readText(scratch_.path() / "prefs" / "launcher.prefs").find("\nRunLauncher:0\n"), std::string::npos);
}

// A folder below a plain file can never be made, not even by root.
TEST_F(StagedBundle, SettingsThatCannotBeStoredAreToldAndTheGameStillStarts) {
    writeText(scratch_.path() / "plain-file", "not a folder");
    const std::string blocked = (scratch_.path() / "plain-file" / "prefs").string();
    PrefPathOverride unwritable((blocked + "/").c_str());
    myWindow->show();
    Fl::check();
    {
        MessageBoxWatcher box(kErrorTitle);
        saveAndCloseWindowCB(nullptr, nullptr);
        EXPECT_EQ(box.boxesSeen(), 1);
        EXPECT_EQ(box.strayBoxes(), 0);
        EXPECT_TRUE(box.anyTextContains("Your choices could not be saved")) << testing::PrintToString(box.texts());
        // The watcher ignores blanks and line breaks, so this asks for a colon directly followed
        // by the path; the next check rules out the slash that the override ended with.
        EXPECT_TRUE(box.anyTextContains(":\n" + blocked)) << testing::PrintToString(box.texts());
        EXPECT_FALSE(box.anyTextContains(blocked + "/")) << "the folder as the user reads it";
    }
    Fl::check();

    EXPECT_EQ(Fl::first_window(), nullptr);
    myWindow = nullptr;
    EXPECT_EQ(window_exit_status(), EXIT_SUCCESS);
    EXPECT_TRUE(waitForFile(gameOutput(), 5000)) << "the game still starts";
}

TEST_F(StagedBundle, CloseBoxStoresNothingAndStartsNothing) {
    myWindow->show();
    Fl::check();

    closeWindowCB(nullptr, nullptr);
    Fl::check();

    EXPECT_EQ(Fl::first_window(), nullptr);
    myWindow = nullptr;
    EXPECT_FALSE(waitForFile(gameOutput(), 300));
    // Not even the folder may appear, which is stricter than looking for launcher.prefs alone.
    EXPECT_FALSE(fs::exists(scratch_.path() / "prefs"));
}

}  // namespace
}  // namespace launchertest
