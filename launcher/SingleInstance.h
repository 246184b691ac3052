// One launcher per user at a time. The first holds a lock in the per-user
// preference directory and listens on a socket beside it; a later one
// connects there, the first brings its window forward and answers, and the
// later one ends without a window of its own (and without starting a game).
// A crash leaves the socket file behind but releases the lock, so the next
// launcher takes over. Where the directory's path is too long for a socket,
// the lock alone keeps the rule: the first names its process in the lock
// file, and a later one brings that process's window forward, or says in a
// box that it could not. Only the user's own lock, socket and peers count:
// what another user made or runs there is never taken for the user's
// launcher.
// One game at a time, too: a start that finds the game running brings that
// game forward instead (bringGameForward).
#pragma once

#include <SDL.h>

class Fl_Window;

enum class InstanceRole {
    First,        // this launcher holds the lock (and answers later ones where it could listen)
    Unguarded,    // no lock of the user's could be taken: runs as if alone (the reason is logged)
    Forwarded,    // another launcher answered: its window came forward; end with status 0
    Unanswered,   // another launcher holds the lock but did not answer, or cannot be reached or found: end with 1
    QuitWaiting,  // a quit request came while waiting for the other's answer: end as a quit does
};

// What the caller tells the single instance, for the whole run.
struct InstanceSetup {
    // How long a later launcher waits for the first's answer: at least as
    // long as the first may be busy without answering (it follows a game's
    // start without running the toolkit).
    Uint64 answerWaitMs;
    // The window a knock brings forward while it is on the screen, else null;
    // an open message box comes forward in its place. May be null itself.
    Fl_Window* (*shownWindow)();
};

// Once per run, after the display is open and the event loop installed, and
// before the window is built. A quit request ends a later launcher's wait at
// once. The answering runs in the toolkit's wait, in any loop it runs.
InstanceRole claimSingleInstance(const InstanceSetup& setup);

// A game that runs already (its record says so) is brought forward instead
// of a second one: its window (the one whose _NET_WM_PID is `pid`) is raised
// and the window manager asked to activate it, which also brings it back
// from the task bar. Logs and answers whether a window of the game was
// found; on macOS, where the launcher has no way to another program's
// window, it logs that and answers false.
bool bringGameForward(long long pid);
