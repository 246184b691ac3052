#include "EventLoop.h"

#include "SDLBoilerplate.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

// ---- The wake path: signals write a byte into a pipe.

constexpr int kQuitSignals[] = {SIGINT, SIGTERM};
constexpr int kQuitSignalCount = sizeof kQuitSignals / sizeof kQuitSignals[0];

constexpr char kNoPipeError[] = "Cannot make the quit signal pipe: %s";
constexpr char kEndInMenu[] = "Quit requested while a menu is open: ending the launcher now.";

// The process's one wake path. Read by the handlers, so the write end is set
// before any handler is installed and cleared only after all are gone.
struct WakePipe {
    bool installed = false;
    int readEnd = -1;
    int writeEnd = -1;
    struct sigaction chainedQuit[kQuitSignalCount];
    bool quitChained[kQuitSignalCount] = {};  // SDL's handler runs first
    bool quitHandled[kQuitSignalCount] = {};
    struct sigaction previousChild;
    bool childHandled = false;
};
WakePipe wake;

// What the loop serves while installed.
PadTargets drives{nullptr, nullptr};
LoopTiming timing = kWindowLoopTiming;
PassStep passStep = nullptr;

bool quitRequested = false;
// A quit signal that no handler of SDL's saw, for the next pass to take.
volatile sig_atomic_t quitSignalled = 0;

int indexOf(int signalNumber) {
    for (int i = 0; i < kQuitSignalCount; ++i)
        if (kQuitSignals[i] == signalNumber) return i;
    return -1;
}

bool isFunction(const struct sigaction& action) {
    if (action.sa_flags & SA_SIGINFO) return action.sa_sigaction != nullptr;
    return action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN;
}

void writeWakeByte() {
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = write(wake.writeEnd, &byte, 1);  // a full pipe wakes the loop already
}

void onQuitSignal(int signalNumber, siginfo_t* info, void* context);

struct sigaction quitAction() {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = onQuitSignal;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    // Neither quit signal may run between SDL's handler re-installing
    // itself and this one taking its place again.
    for (int signalNumber : kQuitSignals) sigaddset(&action.sa_mask, signalNumber);
    return action;
}

// Async-signal-safe only: SDL's handler (it sets a flag and calls signal()),
// sigaction and write.
void onQuitSignal(int signalNumber, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    const int i = indexOf(signalNumber);
    if (i < 0) return;
    const struct sigaction& next = wake.chainedQuit[i];
    if (!wake.quitChained[i]) {
        quitSignalled = 1;
    } else if (next.sa_flags & SA_SIGINFO) {
        next.sa_sigaction(signalNumber, info, context);
    } else {
        next.sa_handler(signalNumber);
    }
    // SDL's handler puts itself back with signal() every time it runs.
    const struct sigaction again = quitAction();
    sigaction(signalNumber, &again, nullptr);
    writeWakeByte();
    errno = savedErrno;
}

void onChildEnded(int) {
    const int savedErrno = errno;
    writeWakeByte();
    errno = savedErrno;
}

// Close-on-exec from the moment it exists, where the system can: not
// inherited by the game or any other program.
bool makeNonBlockingPipe(int (&ends)[2]) {
#if defined(__linux__)
    return pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0;
#else
    if (pipe(ends) != 0) return false;
    for (int end : ends) {
        const bool configured = fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK) == 0 &&
                                fcntl(end, F_SETFD, FD_CLOEXEC) == 0;
        if (!configured) {
            close(ends[0]);
            close(ends[1]);
            return false;
        }
    }
    return true;
#endif
}

bool isDefault(const struct sigaction& action) {
    return !(action.sa_flags & SA_SIGINFO) && action.sa_handler == SIG_DFL;
}

// Chained to SDL's handler where it installed one. Where SDL left a quit
// signal at its default (its start-up failed), the launcher takes the signal
// itself, so that it still ends in order (its socket removed); one it was
// started with ignored stays ignored.
void chainQuitHandlers() {
    const struct sigaction action = quitAction();
    for (int i = 0; i < kQuitSignalCount; ++i) {
        const struct sigaction& found = wake.chainedQuit[i];
        if (sigaction(kQuitSignals[i], nullptr, &wake.chainedQuit[i]) != 0 || (!isFunction(found) && !isDefault(found)))
            continue;
        wake.quitChained[i] = isFunction(found);
        wake.quitHandled[i] = sigaction(kQuitSignals[i], &action, nullptr) == 0;
    }
}

// Whatever the launcher inherited for SIGCHLD, ignored among it: an ignored
// SIGCHLD would have the system reap the game, and its end would be lost.
void handleChildEnds() {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = onChildEnded;
    action.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    sigemptyset(&action.sa_mask);
    wake.childHandled = sigaction(SIGCHLD, &action, &wake.previousChild) == 0;
}

// For a process that ends without unwinding too: a late signal acts as SDL
// (or the default) would.
void restoreHandlers() {
    for (int i = 0; i < kQuitSignalCount; ++i) {
        if (!wake.quitHandled[i]) continue;
        sigaction(kQuitSignals[i], &wake.chainedQuit[i], nullptr);
        wake.quitHandled[i] = false;
    }
    if (wake.childHandled) sigaction(SIGCHLD, &wake.previousChild, nullptr);
    wake.childHandled = false;
}

// ---- The toolkit's wake-ups.

// A menu runs its own loop inside the toolkit, from which the window must not
// be hidden or deleted, and which nothing outside the toolkit can end. It is
// open only over the window, where no launch waits for its outcome.
[[noreturn]] void endProcessFromMenu() {
    SDL_Log(kEndInMenu);
    restoreHandlers();
    vrel::SDLShutdown();
    std::exit(EXIT_SUCCESS);
}

double pollSeconds() {
    return vrel::SDLControllerIsConnected(-1) ? timing.controllerPollSeconds : timing.pollSeconds;
}

// Timers run before the toolkit waits, so a pass run there could close the
// window and still sleep a whole wait; the timer only wakes the wait and
// every pass runs in the pipe's callback.
void onPipe(int, void*) {
    drainWakeUps();
    windowLoopPass();
}

void onPollTimer(void*) {
    Fl::repeat_timeout(pollSeconds(), onPollTimer);
    if (wake.readEnd >= 0) {
        wakeLoop();
    } else {
        windowLoopPass();  // without the pipe a signal is seen here at the latest
    }
}

// Ranges the layer's pump leaves in SDL's queue for other readers (keyboard,
// text and mouse; controller devices, touchpads and sensors). The launcher
// reads none of them.
struct EventRange {
    Uint32 first;
    Uint32 last;
};
constexpr EventRange kUnroutedRanges[] = {
    {SDL_KEYDOWN, SDL_JOYAXISMOTION - 1},
    {SDL_CONTROLLERBUTTONUP + 1, SDL_FINGERDOWN - 1},
};

void dropUnrouted() {
    for (const EventRange& range : kUnroutedRanges) SDL_FlushEvents(range.first, range.last);
}

// SDL's quit request, or a quit signal that SDL does not follow. A message
// box is closed, and whoever showed it sees the request once it returns: the
// window it may stand over is left to them, since a deletion queued now
// would run inside the box's loop, under their feet.
void takeQuitRequest() {
    quitRequested = true;
    if (Fl::grab()) endProcessFromMenu();
    if (Fl_Window* box = Fl::modal()) {
        box->hide();
        return;
    }
    // Only queued: a second request in the same pump finds the same entry.
    if (drives.window) Fl::delete_widget(drives.window);
}

}  // namespace

void installEventLoop(const PadTargets& targets, const LoopTiming& loopTiming) {
    drives = targets;
    timing = loopTiming;
    if (wake.installed) return;
    wake.installed = true;
    int ends[2];
    if (makeNonBlockingPipe(ends)) {
        wake.readEnd = ends[0];
        wake.writeEnd = ends[1];
        chainQuitHandlers();
        handleChildEnds();
        Fl::add_fd(wake.readEnd, FL_READ, onPipe);
    } else {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, kNoPipeError, std::strerror(errno));
    }
    Fl::add_timeout(pollSeconds(), onPollTimer);
    wakeLoop();  // a quit request that came before the loop
}

void removeEventLoop() {
    if (!wake.installed) return;
    Fl::remove_timeout(onPollTimer);
    if (wake.readEnd >= 0) {
        Fl::remove_fd(wake.readEnd);
        restoreHandlers();
        close(wake.writeEnd);
        close(wake.readEnd);
    }
    wake = WakePipe{};
    drives = PadTargets{nullptr, nullptr};
    passStep = nullptr;
}

bool event_handler(const SDL_Event& event) {
    if (event.type != SDL_QUIT) {
        onPadEvent(event, drives);  // the layer still follows the controllers
        return false;
    }
    takeQuitRequest();
    return true;
}

void windowLoopPass() {
    if (quitSignalled) {
        quitSignalled = 0;
        takeQuitRequest();
    }
    vrel::SDLPumpEvents(event_handler);
    vrel::SDLControllerUpdate();
    dropUnrouted();
    if (passStep) passStep();
}

void setPassStep(PassStep step) {
    passStep = step;
}

void runWindowLoop() {
    while (Fl::first_window()) Fl::wait();
}

int wakeReadEnd() {
    return wake.readEnd;
}

void wakeLoop() {
    if (wake.writeEnd >= 0) writeWakeByte();
}

void drainWakeUps() {
    char bytes[64];
    while (wake.readEnd >= 0 && read(wake.readEnd, bytes, sizeof bytes) > 0) {
    }
}

bool quit_requested() {
    return quitRequested;
}

