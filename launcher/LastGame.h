// How the game's last run went, as the launcher finds it at its start: from
// the record of the running game that the game's side of the layer keeps
// (GameRecord.h). A game that runs still is brought forward instead of a
// second one; one that ended without its shutdown brings the window back
// with a note; anything else is a usual start.
#pragma once

#include "GameRecord.h"

#include <sys/types.h>

#include <cstddef>

constexpr std::size_t kLastGameNoteBytes = 512;

enum class LastGameStart {
    AsUsual,          // no record to go by
    GameRunsAlready,  // no second game and no window: the running one comes forward
    AfterUncleanEnd,  // the window is shown, switched off or not, with the note
};

LastGameStart lastGameStart(vrel::GameRecordVerdict verdict);

// The note after an unclean end, naming the options of that game in the
// window's words, e.g. "Orvex did not close normally last time. It was
// started with: Windowed, no VSync, Post Process, 800x600, 30 FPS. You can
// change the options and launch again." Words the launcher does not give
// stand as they are. Zero-filled, cut to fit.
void describeUncleanEnd(const char* options, char (&note)[kLastGameNoteBytes]);

struct LastGame {
    LastGameStart start;
    long long pid;                  // the game that runs already
    char note[kLastGameNoteBytes];  // after an unclean end; empty otherwise
};

// Reads and judges the record, and logs what the start makes of it. Once
// per start, after SDLInit.
LastGame findLastGame();

// The running game's window in front where the desktop allows it (X11: the
// window manager is asked to activate it; without one it is raised). Logs
// whether a window of the game was found.
void bringGameForward(long long pid);

// Removes the stale record once its note is on the screen, so the next
// start is a usual one.
void forgetUncleanEnd();

// After a game that ended at once: its failure box told of that end, so a
// record it left goes too, and no note tells of it again.
void forgetEndedGame(pid_t game);
