#include "WindowLoop.h"

#include "DisplayChoice.h"
#include "QuitSignalPipe.h"
#include "SDLBoilerplate.h"
#include "WindowEvents.h"

#include <FL/Fl.H>

#include <cstdlib>

namespace {

constexpr char kEndInNestedLoop[] = "Quit requested while a menu or message box is open: ending the launcher now.";

// A menu grabs the pointer, a message box is modal; either runs its own loop
// inside the toolkit, from which the window must not be hidden or deleted.
bool nestedToolkitLoop() {
    return Fl::grab() != nullptr || Fl::modal() != nullptr;
}

// The same ending as closing the window, without going back through the
// toolkit's loop: nothing stored, the layer shut down, status 0.
[[noreturn]] void endProcessFromNestedLoop() {
    SDL_Log(kEndInNestedLoop);
    QuitSignalPipe::restoreHandlers();
    vrel::SDLShutdown();
    std::exit(EXIT_SUCCESS);
}

bool loopFilter(const SDL_Event& event) {
    if (event.type == SDL_QUIT && nestedToolkitLoop()) endProcessFromNestedLoop();
    return event_handler(event);
}

// Toolkit callbacks of the loop. Timers run before the toolkit waits, so a
// pass run there could close the window and still sleep a whole wait; the
// timer only wakes the wait and every pass runs in the pipe's callback.
class LoopWakeUps {
public:
    explicit LoopWakeUps(const LoopTiming& timing) : timing_(timing) {
        if (pipe_.readEnd() >= 0) Fl::add_fd(pipe_.readEnd(), FL_READ, onPipe, this);
        Fl::add_timeout(pollSeconds(), onPollTimer, this);
        pipe_.poke();  // a quit request that came before the loop
    }

    ~LoopWakeUps() {
        Fl::remove_timeout(onPollTimer, this);
        if (pipe_.readEnd() >= 0) Fl::remove_fd(pipe_.readEnd());
    }

    LoopWakeUps(const LoopWakeUps&) = delete;
    LoopWakeUps& operator=(const LoopWakeUps&) = delete;

private:
    static void onPipe(int, void* data) {
        static_cast<LoopWakeUps*>(data)->pipe_.drain();
        windowLoopPass();
    }

    static void onPollTimer(void* data) {
        auto* self = static_cast<LoopWakeUps*>(data);
        Fl::repeat_timeout(self->pollSeconds(), onPollTimer, data);
        if (self->pipe_.readEnd() >= 0) {
            self->pipe_.poke();
        } else {
            windowLoopPass();  // without the pipe a signal is seen here at the latest
        }
    }

    double pollSeconds() const {
        return vrel::SDLControllerIsConnected(-1) ? timing_.controllerPollSeconds : timing_.pollSeconds;
    }

    LoopTiming timing_;
    QuitSignalPipe pipe_;
};

}  // namespace

void windowLoopPass() {
    vrel::SDLPumpEvents(loopFilter);
    vrel::SDLControllerUpdate();
    followDisplayChanges();
}

void runWindowLoop(const LoopTiming& timing) {
    const LoopWakeUps wakeUps(timing);
    while (Fl::first_window()) Fl::wait();
}
