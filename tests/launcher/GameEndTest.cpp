// The rules of the game's first moments, over wait statuses that real
// processes left: how each end reads, and what the watch makes of it.
#include "GameEnd.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

// The status waitpid gives for a child that exits with `code`, or, when
// `signalNumber` is set, that dies of it.
int statusOfChild(int code, int signalNumber = 0) {
    const pid_t child = fork();
    if (child == 0) {
        if (signalNumber) {
            // With the default action the signal ends the child, so the status tells of the signal
            // and _exit(code) below is not reached. For SIGKILL the call changes nothing, as its
            // action cannot be replaced.
            signal(signalNumber, SIG_DFL);  // the sanitizers catch some signals
            raise(signalNumber);
        }
        // _exit skips the exit handlers and output buffers inherited from the test process, which
        // would otherwise run or print a second time.
        _exit(code);
    }
    int status = 0;
    // Waits until the child has ended and collects it, so the status is final and no zombie stays
    // behind.
    EXPECT_EQ(waitpid(child, &status, 0), child);
    return status;
}

std::string describe(int status) {
    char text[kGameEndBytes];
    describeGameEnd(status, text);
    return text;
}

TEST(GameEnd, HowEachEndReads) {
    // The field code counts only where signalNumber is 0.
    struct Row {
        const char* name;
        int code;
        int signalNumber;
        const char* text;
    };
    // An exit status has eight bits, so 255 is the highest. The real-time row fits systems where
    // SIGRTMIN is 34, as with glibc: 34 + 1 is signal 35.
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
    // Taken from real children because a wait status packs the exit code: on Linux, exit code 1
    // arrives as 256.
    const int endedWell = statusOfChild(0);
    const int failed = statusOfChild(1);
    const int crashed = statusOfChild(0, SIGSEGV);
    struct Row {
        const char* name;
        WatchState state;  // quit, ended, lost, status, elapsed ms
        WatchVerdict verdict;
    };
    // The rows fix which rule comes first: quit wins over an end, and an end wins over the time.
    // Without either, kGameWatchMs - 1 is still Watching and kGameWatchMs is already GameRuns. A
    // lost child counts as running even after 10 ms, as there is no status to judge it by.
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
