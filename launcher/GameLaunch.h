// Launch as the player sees it: the game's argument vector from the choices,
// the checks made before it runs, the start without a shell, the watch of its
// first moments (so that a game that fails right away is reported instead of
// passing for a start), and how its end is described. Takes the choices as a
// value; the window it hides is handed in.
#pragma once

#include "GameRecord.h"
#include "Language.h"
#include "Settings.h"

#include <SDL.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

class Fl_Window;

// The program and its words, in order: "../MacOS/Orvex" seen from the
// working directory, "-no_launcher", then one flag per choice that differs
// from the game's default ("-refresh N" after the size, in full screen only),
// "-display N" (SDL's index), and last the launch options of this run (see
// parseCommandLine), each as it stands.
std::vector<std::string> gameArguments(const PlayerChoices& choices,
                                       const std::vector<std::string>& launchOptions = {});

// The options a game was started with, in the window's words (in the
// language spoken now), from its
// words after the program: "Windowed, no VSync, Post Process, Display DELL
// U2720Q, Resolution 800x600, FPS 30", each choice's value as its list shows
// it, in the window's order ("Refresh 144 Hz" after the size where it is not
// Windowed). The display is named as the Display choice names `displayNames`
// (the connected displays, SDL's order), where it was given or two or more
// are connected; one no longer connected is said to be so. "-no_launcher" is
// left out; words the launcher does not give follow as they stand. A word in
// double quotes (as the running game's record keeps one with a blank in it)
// is one word.
std::string describeGameOptions(const char* words, const std::vector<std::string>& displayNames);

// Why the game cannot be started from here; None when it can.
enum class LaunchBlock { None, NotInBaseDirectory, GameMissing, GameNotExecutable };

// Both directories as real paths (null when they could not be resolved).
LaunchBlock launchBlockFor(const char* workingDirectory, const char* baseDirectory, bool gameThere,
                           bool gameExecutable);

// Runs argv[0] (a path, relative ones from the working directory) with the
// words of argv and the environment the launcher was given (LANGUAGE as the
// player had it, not as the launcher's catalog needs it), in a session of its
// own (a process group of its own on macOS before 10.15), so that signals to
// the launcher's terminal or process group do not reach it,
// and with its input from /dev/null, as a shell gives a program it starts in
// the background. It gets no other descriptor than its input, output and
// error, every signal at its default disposition and none blocked. Answers 0
// and the process in `started`, or the system's reason (an errno value) when
// the program could not be run or the start could not be set up.
int spawnDetached(char* const argv[], pid_t& started);

constexpr std::size_t kRefusalBytes = 260;

// Why the system refused to run a program, twice: for the log, the system's
// own reason ("Exec format error") with values in brackets, and for the
// player, a sentence in their language. "No such file" for a file that is there means
// that a program the file needs is missing; a script's first bytes (`head`,
// up to the first line; empty when the file could not be read) name its
// interpreter: "its interpreter [/usr/bin/python9] is missing".
struct RefusalText {
    char log[kRefusalBytes];
    char sentence[kRefusalBytes];
};
void describeRefusal(int reason, bool programThere, const std::string& head, RefusalText& text);

// Starts the game with `choices` and the launch options, without a shell,
// records it as the running game, and answers true with its process in
// `game`. When it cannot be started (see LaunchBlock), or the system refuses
// to run the program, it logs the reason, tells the user in a message box and
// answers false (a quit request closes the box at once).
bool start_game(const PlayerChoices& choices, pid_t& game, const std::vector<std::string>& launchOptions = {});

// How long the launcher follows the game before it lets go.
constexpr Uint64 kGameWatchMs = 2000;

enum class WatchVerdict {
    Watching,       // keep following
    GameRuns,       // still running when the watch ended, or no longer followable
    GameEndedWell,  // ended with status 0
    GameFailed,     // ended with another status or by a signal
    LauncherQuits,  // the launcher was asked to quit: it goes, the game runs on
};

struct WatchState {
    bool quitRequested;
    bool gameEnded;    // the process was reaped; `waitStatus` holds its end
    bool gameLost;     // the system cannot tell us about it (already reaped elsewhere)
    int waitStatus;    // as waitpid gives it
    Uint64 elapsedMs;  // since the start
};

// The rules, free of the toolkit and of time itself.
WatchVerdict watchVerdict(const WatchState& state);

// Follows `game` until a verdict, pumping SDL, so that a quit request
// (SIGINT or SIGTERM among them) ends the watch at once. It sleeps until the
// loop's wake path says something happened: a quit signal or the end of a
// child. The toolkit is not run meanwhile: its window is hidden, and its loop
// would also run the deletions that a quit request queues.
WatchVerdict watchGame(pid_t game, int* waitStatus);

constexpr std::size_t kGameEndBytes = 128;  // room for a signal's description in any language

// "with status 3" or "by signal SIGSEGV (Segmentation fault)", into a
// zero-filled buffer.
// For the player in their language, the system's description too.
void describeGameEnd(int waitStatus, char (&text)[kGameEndBytes], Reader reader = Reader::Log);

// "SIGSEGV"; null for a number it does not know.
const char* signalName(int signalNumber);

enum class LaunchOutcome {
    Refused,          // not started; the refused-launch box was shown
    Started,          // running after the watch, or ended well, or the launcher quit meanwhile
    FailedAtStart,    // ended badly at once; the box said how, the window may come back
    GameRunsAlready,  // not started: the game that runs came forward, or a box told of it
};

// The programs that count as this bundle's game, for its record: those in
// the launcher's own folder, where the game lies too, and the interpreter
// the game's program names where it is a script.
vrel::GameProgram thisBundlesGame();

// The game that the record names runs already: its window comes forward, or,
// where none is found, a box tells the player of it (still starting, or
// stopped, and its options); never nothing.
void bringRunningGameForward(const vrel::GameRecord& record);

// Looks at the record first: a game that runs already comes forward and no
// second one is started. Otherwise starts the game (start_game), recording
// it at once, hides `shownWindow` when it is shown (null on the direct
// path), follows the game for kGameWatchMs and reports a failure in the
// error box. The record of a game that ended meanwhile goes: the box tells of
// that end, so no later start tells of it again. The caller makes the
// outcome the exit status. `launchOptions` follow the choices' flags.
LaunchOutcome launch_game(const PlayerChoices& choices, Fl_Window* shownWindow,
                          const std::vector<std::string>& launchOptions = {});

// Whether the options window is shown (again) after `outcome`: after a game
// that failed at once, unless the launcher was asked to quit.
bool windowComesBack(LaunchOutcome outcome);
