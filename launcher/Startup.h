// The launcher's start-up, from the display to the exit status: the single
// instance, how the game's last run went, the window built and filled, the
// loop installed, then either the window or, with it switched off, the game
// at once.
#pragma once

#include "DisplayRestore.h"
#include "GameLaunch.h"
#include "GameRecord.h"
#include "Settings.h"

#include <cstddef>
#include <string>
#include <vector>

class Fl_Window;

// Connects the toolkit to the display. False, with a line on stderr, when
// there is none: the toolkit would otherwise end the process itself.
bool openDisplay();

// The whole run once the display is open and SDL started; answers the
// process's exit status. The store and the displays are read once; the
// window is built only when it is shown: switched on, brought back by
// `showSwitch` (-show_launcher) or a held Shift key, after an unclean end of
// the game, or after a game that failed at once. `launchOptions` go to every
// start of the game in this run, after its flags. `languageSwitch`
// (-language CODE; null: none) wins over the language the store keeps,
// until the player picks one in the window.
int runLauncher(bool showSwitch, std::vector<std::string> launchOptions, const char* languageSwitch);

// Either Shift key held right now, or the -show_launcher switch: the window
// shows for this run, as if switched on.
bool showOverride(bool showSwitch);

// The exit status after a launch: a failure only when the game could not be
// started.
int exitStatusAfter(LaunchOutcome outcome);

// The window's Launch: the choices stored (a failure told in a box), the
// game started from them and followed. The outcome becomes the exit status;
// true when the window is to be shown again.
bool launchFromWindow(const PlayerChoices& choices, Fl_Window* window);

// The exit status as the launches so far leave it.
int launcherExitStatus();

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
// VSync, Post Process, Resolution Auto, FPS 30. You can change the options
// and launch again." The display named among `displayNames` (see
// describeGameOptions). Zero-filled, cut to fit.
void uncleanEndNote(const char* options, const std::vector<std::string>& displayNames,
                    char (&note)[kLastGameNoteBytes]);

struct LastGame {
    LastGameStart start;
    vrel::GameRecord record;        // the game that runs already, or that ended so
    char note[kLastGameNoteBytes];  // after an unclean end; empty otherwise
    std::vector<DisplayPutBack> putBack;  // the displays put back after it
};

// The note after an unclean end in the language spoken now: the game's
// options, and the displays put back.
void lastGameNote(const LastGame& last, char (&note)[kLastGameNoteBytes]);

// Reads and judges the record and logs what this start makes of it; a
// damaged, empty, foreign, another user's or unreadable one, or one naming
// another program, is taken as none. Changes nothing: a stale record goes
// once its note is on the screen.
LastGame findLastGame();

// After an unclean end: the displays the game left in another mode are put
// back, before anything of the launcher's shows, and the note says so.
void putBackWhatTheGameLeft(LastGame& last);
