#include "EventLoop.h"

#include "Messages.h"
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

// A terminal's interrupt and quit keys, a closed terminal and the system's
// request all end the launcher in order: its socket removed, status 0.
constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kQuitSignalCount = sizeof kQuitSignals / sizeof kQuitSignals[0];

constexpr char kNoPipeError[] = "Cannot make the quit signal pipe: %s";
constexpr char kEndInMenu[] = "Quit requested while a menu is open: ending the launcher now.";

// The process's one wake path. Read by the handlers, so the write end is set
// before any handler is installed and cleared only after all are gone.
struct WakePipe {
    bool signalsTaken = false;
    bool installed = false;  // in the toolkit's waits
    int readEnd = -1;
    int writeEnd = -1;
    struct sigaction previousQuit[kQuitSignalCount];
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
// A quit signal, for the next pass to take.
volatile sig_atomic_t quitSignalled = 0;

void writeWakeByte() {
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = write(wake.writeEnd, &byte, 1);  // a full pipe wakes the loop already
}

// Async-signal-safe only: a flag and a write.
void onQuitSignal(int) {
    const int savedErrno = errno;
    quitSignalled = 1;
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

struct sigaction actionOf(void (*handler)(int), int flags) {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    return action;
}

// A quit signal the launcher was started with ignored (as a shell does for
// a program it starts in the background) stays ignored.
void handleQuitSignals() {
    const struct sigaction action = actionOf(onQuitSignal, SA_RESTART);
    for (int i = 0; i < kQuitSignalCount; ++i) {
        if (sigaction(kQuitSignals[i], nullptr, &wake.previousQuit[i]) != 0) continue;
        const struct sigaction& found = wake.previousQuit[i];
        if (!(found.sa_flags & SA_SIGINFO) && found.sa_handler == SIG_IGN) continue;
        wake.quitHandled[i] = sigaction(kQuitSignals[i], &action, nullptr) == 0;
    }
}

// Whatever the launcher inherited for SIGCHLD, ignored among it: an ignored
// SIGCHLD would have the system reap the game, and its end would be lost.
void handleChildEnds() {
    const struct sigaction action = actionOf(onChildEnded, SA_RESTART | SA_NOCLDSTOP);
    wake.childHandled = sigaction(SIGCHLD, &action, &wake.previousChild) == 0;
}

// For a process that ends without unwinding too: a late signal acts as it
// did before the launcher took it.
void restoreHandlers() {
    for (int i = 0; i < kQuitSignalCount; ++i) {
        if (!wake.quitHandled[i]) continue;
        sigaction(kQuitSignals[i], &wake.previousQuit[i], nullptr);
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

// SDL's quit request, or a quit signal. A message box is closed, and
// whoever showed it sees the request once it returns: the window it may
// stand over is left to them, since a deletion queued now would run inside
// the box's loop, under their feet.
void takeQuitRequest() {
    quitRequested = true;
    if (Fl::grab()) endProcessFromMenu();
    if (Fl_Window* box = Fl::modal()) {
        box->hide();
        return;
    }
    // Only queued: a second request in the same pump finds the same entry.
    // A window the toolkit has deleted already (closed, then a request
    // within the same wait) is never touched.
    if (Fl_Window* window = onScreen(drives.window)) Fl::delete_widget(window);
}

}  // namespace

void ignoreClosedOutput() {
    const struct sigaction ignore = actionOf(SIG_IGN, 0);
    sigaction(SIGPIPE, &ignore, nullptr);
}

void takeQuitSignals() {
    if (wake.signalsTaken) return;
    wake.signalsTaken = true;
    // SDL would install its own only where a quit signal is at its default,
    // and turn it into SDL_QUIT only at its next pump: the launcher's
    // handlers are the one path, whatever runs when the signal comes.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    int ends[2];
    if (!makeNonBlockingPipe(ends)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, kNoPipeError, std::strerror(errno));
        return;
    }
    wake.readEnd = ends[0];
    wake.writeEnd = ends[1];
    handleQuitSignals();
    handleChildEnds();
}

void installEventLoop(const PadTargets& targets, const LoopTiming& loopTiming) {
    drives = targets;
    timing = loopTiming;
    if (wake.installed) return;
    takeQuitSignals();
    wake.installed = true;
    if (wake.readEnd >= 0) Fl::add_fd(wake.readEnd, FL_READ, onPipe);
    Fl::add_timeout(pollSeconds(), onPollTimer);
    wakeLoop();  // a quit request that came before the loop
}

void removeEventLoop() {
    if (wake.installed) {
        Fl::remove_timeout(onPollTimer);
        if (wake.readEnd >= 0) Fl::remove_fd(wake.readEnd);
    }
    if (wake.signalsTaken) {
        restoreHandlers();
        if (wake.readEnd >= 0) {
            close(wake.writeEnd);
            close(wake.readEnd);
        }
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
    return quitRequested || quitSignalled;  // a signal counts from its arrival, before any pass takes it
}

