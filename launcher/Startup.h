// The launcher's start-up, from the display to the exit status: the single
// instance, how the game's last run went, the window built and filled, the
// loop installed, then either the window or, with it switched off, the game
// at once.
#pragma once

#include "GameRecord.h"

#include <cstddef>

// Connects the toolkit to the display. False, with a line on stderr, when
// there is none: the toolkit would otherwise end the process itself.
bool openDisplay();

// The whole run once the display is open and SDL started; answers the
// process's exit status.
// `showSwitch`: -show_launcher was given.
int runLauncher(bool showSwitch);

// How the game's last run went, from the record of the running game that
// the game's side of the layer keeps (GameRecord.h).
enum class LastGameStart {
    AsUsual,          // no record to go by (none, or one taken as none)
    GameRunsAlready,  // no second game and no window: the running one comes forward
    AfterUncleanEnd,  // the window is shown, switched off or not, with a note
};

LastGameStart lastGameStart(vrel::GameRecordVerdict verdict);

constexpr std::size_t kLastGameNoteBytes = 512;

// "Orvex did not close normally last time. It was started with: Windowed,
// VSync, Post Process, Auto resolution, 30 FPS. You can change the options
// and launch again." Zero-filled, cut to fit.
void uncleanEndNote(const char* options, char (&note)[kLastGameNoteBytes]);

struct LastGame {
    LastGameStart start;
    long long pid;                  // the game that runs already
    char note[kLastGameNoteBytes];  // after an unclean end; empty otherwise
};

// Reads and judges the record and logs what this start makes of it; a
// damaged, empty, foreign or unreadable one is taken as none. Removes
// nothing: a stale record goes once its note is on the screen.
LastGame findLastGame();
