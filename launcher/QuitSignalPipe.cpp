#include "QuitSignalPipe.h"

#include <SDL.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kQuitSignals[] = {SIGINT, SIGTERM};
constexpr int kQuitSignalCount = sizeof kQuitSignals / sizeof kQuitSignals[0];

// Read by the handler, so set before any handler is installed and cleared
// only after all are gone.
int writeEnd = -1;
struct sigaction chained[kQuitSignalCount];
bool installed[kQuitSignalCount] = {};

int indexOf(int signalNumber) {
    for (int i = 0; i < kQuitSignalCount; ++i)
        if (kQuitSignals[i] == signalNumber) return i;
    return -1;
}

bool isFunction(const struct sigaction& action) {
    if (action.sa_flags & SA_SIGINFO) return action.sa_sigaction != nullptr;
    return action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN;
}

void onQuitSignal(int signalNumber, siginfo_t* info, void* context);

struct sigaction ourAction() {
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
    const struct sigaction& next = chained[i];
    if (next.sa_flags & SA_SIGINFO) {
        next.sa_sigaction(signalNumber, info, context);
    } else {
        next.sa_handler(signalNumber);
    }
    // SDL's handler puts itself back with signal() every time it runs.
    const struct sigaction again = ourAction();
    sigaction(signalNumber, &again, nullptr);
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = write(writeEnd, &byte, 1);  // a full pipe wakes the loop already
    errno = savedErrno;
}

bool makeNonBlockingPipe(int (&ends)[2]) {
    if (pipe(ends) != 0) return false;
    for (int end : ends) {
        const bool configured = fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK) == 0 &&
                                fcntl(end, F_SETFD, FD_CLOEXEC) == 0;  // not inherited by the game
        if (!configured) {
            close(ends[0]);
            close(ends[1]);
            return false;
        }
    }
    return true;
}

void chainHandlers() {
    const struct sigaction action = ourAction();
    for (int i = 0; i < kQuitSignalCount; ++i) {
        if (sigaction(kQuitSignals[i], nullptr, &chained[i]) != 0 || !isFunction(chained[i])) continue;
        installed[i] = sigaction(kQuitSignals[i], &action, nullptr) == 0;
    }
}

}  // namespace

QuitSignalPipe::QuitSignalPipe() {
    int ends[2];
    if (!makeNonBlockingPipe(ends)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Cannot make the quit signal pipe: %s", std::strerror(errno));
        return;
    }
    readEnd_ = ends[0];
    writeEnd = ends[1];
    chainHandlers();
}

QuitSignalPipe::~QuitSignalPipe() {
    if (readEnd_ < 0) return;
    restoreHandlers();
    close(writeEnd);
    writeEnd = -1;
    close(readEnd_);
}

void QuitSignalPipe::restoreHandlers() {
    for (int i = 0; i < kQuitSignalCount; ++i) {
        if (!installed[i]) continue;
        sigaction(kQuitSignals[i], &chained[i], nullptr);
        installed[i] = false;
    }
}

void QuitSignalPipe::poke() const {
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = write(writeEnd, &byte, 1);
}

void QuitSignalPipe::drain() const {
    char bytes[64];
    while (read(readEnd_, bytes, sizeof bytes) > 0) {
    }
}
