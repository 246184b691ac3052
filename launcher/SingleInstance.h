// One launcher per user at a time. The first holds a lock in the per-user
// preference directory and listens on a socket beside it; a later one
// connects there, the first brings its window forward and answers, and the
// later one ends without a window of its own (and without starting a game).
// A crash leaves the socket file behind but releases the lock, so the next
// launcher takes over. One game at a time, too: a start that finds the game
// running brings that game forward instead (bringGameForward).
#pragma once

enum class InstanceRole {
    First,       // this launcher holds the lock and answers later ones
    Unguarded,   // no lock could be taken or reached: runs as if alone (the reason is logged)
    Forwarded,   // another launcher has been asked to come forward; end with status 0
};

// Once per run, after the display is open and before the window is built.
// The answering runs in the toolkit's wait, in any loop it runs.
InstanceRole claimSingleInstance();

// A game that runs already (its record says so) is brought forward instead
// of a second one: its window (the one whose _NET_WM_PID is `pid`) is raised
// and the window manager asked to activate it, which also brings it back
// from the task bar. Logs whether a window of the game was found.
void bringGameForward(long long pid);
