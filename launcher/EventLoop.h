// The one owner of the launcher's loop for the whole run, window or not.
// The toolkit's waits do not pump SDL, so SDL installs no signal handlers
// here: the launcher's own handlers for the quit signals, and one for the
// end of a child (SIGCHLD), write a byte into a pipe whose read end the
// toolkit watches, and a slow timer follows controller hot-plug. Installed at
// start-up, these serve every loop the toolkit runs: the window's, a menu's,
// every message box's, on both paths. The unit also keeps the quit state.
#pragma once

#include "Pad.h"

#include <SDL.h>

struct LoopTiming {
    // Between two looks at SDL when nothing wakes the loop: how late a
    // controller plugged in or out is noticed, and the idle wake-ups a second.
    double pollSeconds;
    // The same while a controller is connected: a press acts within it.
    double controllerPollSeconds;
};

constexpr LoopTiming kWindowLoopTiming{0.25, 0.025};

// First of all: a closed output (a pipe whose reader has gone) makes a
// write fail instead of ending the launcher by SIGPIPE, so a log line that
// cannot be written is dropped. The game still starts with SIGPIPE at its
// default, as with every signal (spawnDetached).
void ignoreClosedOutput();

// Before SDL starts: SDL is told to install no signal handlers, and the
// pipe and the launcher's handlers are made (the quit signals SIGINT,
// SIGTERM, SIGHUP and SIGQUIT, unless the launcher was started with one
// ignored, which stays ignored; SIGCHLD). A quit signal from here on is a
// quit request. Once per process; also the first step of installEventLoop.
void takeQuitSignals();

// Once per process: takeQuitSignals and the toolkit's wake-ups. While
// installed, a further call only changes what the controller drives and
// the timing. `targets.window` is also what a quit request closes.
void installEventLoop(const PadTargets& targets, const LoopTiming& timing = kWindowLoopTiming);
// Gives the signals back to the dispositions found, then closes the pipe.
void removeEventLoop();

// The launcher's event filter for vrel::SDLPumpEvents: takes SDL_QUIT and
// closes the window, or the message box that is open (its caller sees
// quit_requested); inside a menu, which runs a loop of its own, it ends the
// process at once. Controller events drive the window or the box and go on
// to the layer like the rest.
bool event_handler(const SDL_Event& event);

// One look at SDL: its events through event_handler, then the layer's
// update, which also empties the layer's controller button queue, then what
// neither routes is dropped, so that SDL's queue never fills; last the pass
// step, if one is set.
void windowLoopPass();

// What each pass does besides: the window follows the displays there, once
// SDL has taken the display changes in. Null: nothing; removeEventLoop
// clears it.
using PassStep = void (*)();
void setPassStep(PassStep step);

// Until no window is shown.
void runWindowLoop();

// The wake path, for a wait of its own (the game's watch): readable when a
// quit signal or a child's end came; -1 when there is no pipe.
int wakeReadEnd();
// The same wake-up from the program itself.
void wakeLoop();
// Empties the pipe; the wake-ups it held are all answered by one pass.
void drainWakeUps();

// Whether a quit request (SDL's, or a quit signal) has come: from then on
// the launcher is ending, whichever pump or pass took the request.
bool quit_requested();

