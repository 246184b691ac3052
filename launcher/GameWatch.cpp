#include "GameWatch.h"

#include "ErrorBox.h"
#include "GameCommand.h"
#include "LauncherWindow.h"
#include "SDLBoilerplate.h"
#include "WindowEvents.h"

#include <FL/Fl.H>
#include <sys/wait.h>
#include <time.h>

#include <cerrno>
#include <cstdlib>

namespace {

// Short enough that the game's end is seen within a frame or two; a signal
// ends a step early.
constexpr Uint64 kWatchStepMs = 50;

constexpr char kFailedLog[] = "Orvex ended right after its start, %s";
constexpr char kFailedMessage[] =
    "Orvex stopped right after it started: it ended %s.\n\n"
    "An option may not work on this machine. You can change the options and launch again.";

void reportFailure(int waitStatus) {
    char end[kGameEndBytes];
    describeGameEnd(waitStatus, end);
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, kFailedLog, end);
    showErrorBox(kFailedMessage, end);
}

// The quit request goes to the launcher's filter; nothing else may drive the
// hidden window, so the rest goes on to the layer.
bool watchFilter(const SDL_Event& event) {
    return event.type == SDL_QUIT && event_handler(event);
}

// The game's state as the system reports it now, without waiting.
void lookAtGame(pid_t game, WatchState& state) {
    int status = 0;
    pid_t reaped;
    do {
        reaped = waitpid(game, &status, WNOHANG);
    } while (reaped < 0 && errno == EINTR);
    if (reaped == game) {
        state.gameEnded = true;
        state.waitStatus = status;
    } else if (reaped < 0) {
        state.gameLost = true;  // SIGCHLD ignored by whoever started us: the system reaps it
    }
}

}  // namespace

WatchVerdict watchGame(pid_t game, int* waitStatus) {
    const Uint64 start = SDL_GetTicks64();
    WatchState state{};
    for (;;) {
        vrel::SDLPumpEvents(watchFilter);
        state.quitRequested = quit_requested();
        lookAtGame(game, state);
        state.elapsedMs = SDL_GetTicks64() - start;
        const WatchVerdict verdict = watchVerdict(state);
        if (verdict != WatchVerdict::Watching) {
            if (waitStatus) *waitStatus = state.waitStatus;
            return verdict;
        }
        const Uint64 remaining = kGameWatchMs - state.elapsedMs;
        const Uint64 stepMs = remaining < kWatchStepMs ? remaining : kWatchStepMs;
        const timespec step{0, static_cast<long>(stepMs) * 1000000L};
        nanosleep(&step, nullptr);  // cut short by a signal, which is what a quit request is
    }
}

LaunchOutcome launch_game() {
    pid_t game = 0;
    if (!start_game(game)) return LaunchOutcome::Refused;
    if (myWindow && myWindow->shown()) {
        myWindow->hide();
        Fl::flush();  // gone from the screen now, not at the next wait
    }
    int waitStatus = 0;
    if (watchGame(game, &waitStatus) != WatchVerdict::GameFailed) return LaunchOutcome::Started;
    reportFailure(waitStatus);
    return LaunchOutcome::FailedAtStart;
}

bool windowComesBack(LaunchOutcome outcome) {
    // A quit request seen by the pump before the watch began has queued the
    // window's deletion already.
    return outcome == LaunchOutcome::FailedAtStart && !quit_requested();
}

int exitStatusAfter(LaunchOutcome outcome) {
    return outcome == LaunchOutcome::Refused ? EXIT_FAILURE : EXIT_SUCCESS;
}
