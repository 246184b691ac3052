// How the game's first moments went, from what the system reports about the
// process: the rules, free of the toolkit and of time itself.
#pragma once

#include <SDL.h>

#include <cstddef>

// How long the launcher follows the game before it lets go.
constexpr Uint64 kGameWatchMs = 2000;

constexpr std::size_t kGameEndBytes = 64;

enum class WatchVerdict {
    Watching,       // keep following
    GameRuns,       // still running when the watch ended, or no longer followable
    GameEndedWell,  // ended with status 0
    GameFailed,     // ended with another status or by a signal
    LauncherQuits,  // the launcher was asked to quit: it goes, the game runs on
};

struct WatchState {
    bool quitRequested;
    bool gameEnded;      // the process was reaped; `waitStatus` holds its end
    bool gameLost;       // the system cannot tell us about it (already reaped elsewhere)
    int waitStatus;      // as waitpid gives it
    Uint64 elapsedMs;    // since the start
};

WatchVerdict watchVerdict(const WatchState& state);

// "with status 3" or "by signal SIGSEGV (Segmentation fault)", into a
// zero-filled buffer.
void describeGameEnd(int waitStatus, char (&text)[kGameEndBytes]);

// "SIGSEGV"; null for a number it does not know.
const char* signalName(int signalNumber);
