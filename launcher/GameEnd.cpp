/*
 * Decides from a snapshot of the watch whether to go on following the game, and puts the game's
 * end into words. Nothing here waits or keeps state, so watchVerdict can be asked again after each
 * new look at the process.
 */
#include "GameEnd.h"

#include <signal.h>
#include <string.h>
#include <sys/wait.h>

namespace {

struct NamedSignal {
    int number;
    const char* name;
};

// The signals every POSIX system has; their numbers differ between systems.
const NamedSignal kSignals[] = {
    {SIGABRT, "SIGABRT"}, {SIGALRM, "SIGALRM"}, {SIGBUS, "SIGBUS"},   {SIGCHLD, "SIGCHLD"}, {SIGCONT, "SIGCONT"},
    {SIGFPE, "SIGFPE"},   {SIGHUP, "SIGHUP"},   {SIGILL, "SIGILL"},   {SIGINT, "SIGINT"},   {SIGKILL, "SIGKILL"},
    {SIGPIPE, "SIGPIPE"}, {SIGQUIT, "SIGQUIT"}, {SIGSEGV, "SIGSEGV"}, {SIGSTOP, "SIGSTOP"}, {SIGTERM, "SIGTERM"},
    {SIGTSTP, "SIGTSTP"}, {SIGTTIN, "SIGTTIN"}, {SIGTTOU, "SIGTTOU"}, {SIGUSR1, "SIGUSR1"}, {SIGUSR2, "SIGUSR2"},
    {SIGSYS, "SIGSYS"},   {SIGTRAP, "SIGTRAP"}, {SIGURG, "SIGURG"},   {SIGXCPU, "SIGXCPU"}, {SIGXFSZ, "SIGXFSZ"},
};

constexpr char kExitFormat[] = "with status %d";
constexpr char kNamedSignalFormat[] = "by signal %s (%s)";
constexpr char kNumberedSignalFormat[] = "by signal %d (%s)";
constexpr char kUnknownEnd[] = "in a way the system did not name";

// The order matters: WEXITSTATUS has a meaning only when WIFEXITED holds. An end by a signal is
// therefore not a good one.
bool endedWell(int waitStatus) {
    return WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == 0;
}

}  // namespace

WatchVerdict watchVerdict(const WatchState& state) {
    // A quit request wins: the launcher was asked to go, whatever the game did.
    if (state.quitRequested) return WatchVerdict::LauncherQuits;
    // Tested before the time, so a failure first seen at 2500 ms is still GameFailed and not
    // GameRuns. waitStatus is read only once gameEnded is set.
    if (state.gameEnded) return endedWell(state.waitStatus) ? WatchVerdict::GameEndedWell : WatchVerdict::GameFailed;
    if (state.gameLost || state.elapsedMs >= kGameWatchMs) return WatchVerdict::GameRuns;
    return WatchVerdict::Watching;
}

// Searched by number, since the numbers are not the same on every system and cannot serve as an
// index.
const char* signalName(int signalNumber) {
    for (const NamedSignal& known : kSignals)
        if (known.number == signalNumber) return known.name;
    return nullptr;
}

void describeGameEnd(int waitStatus, char (&text)[kGameEndBytes]) {
    SDL_memset(text, 0, sizeof text);
    if (WIFEXITED(waitStatus)) {
        SDL_snprintf(text, sizeof text, kExitFormat, WEXITSTATUS(waitStatus));
    } else if (WIFSIGNALED(waitStatus)) {
        const int number = WTERMSIG(waitStatus);
        const char* description = strsignal(number);
        // The text then reads "by signal SIGSEGV ()" instead of passing null to %s.
        if (!description) description = "";
        if (const char* name = signalName(number)) {
            SDL_snprintf(text, sizeof text, kNamedSignalFormat, name, description);
        } else {
            SDL_snprintf(text, sizeof text, kNumberedSignalFormat, number, description);
        }
    } else {
        // Neither an exit nor a fatal signal, such as the status of a stopped process.
        SDL_strlcpy(text, kUnknownEnd, sizeof text);
    }
}
