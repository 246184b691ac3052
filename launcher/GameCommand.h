// The game command: its text, the documented form in which a shell would run
// it; the checks made before it runs; and the start itself.
#pragma once

#include <SDL.h>
#include <sys/types.h>

#include <cstddef>
#include <vector>

constexpr std::size_t kCommandBytes = 260;
constexpr std::size_t kSizeFlagBytes = 64;

// The choices the command carries, as read from the widgets.
struct GameOptions {
    bool windowed;
    bool vsync;
    bool postProcess;
    int fpsIndex;         // -1: no item selected
    const char* fpsText;  // the selected item's text; null when none
    int resolutionIndex;  // item i > 0 stands for display mode i - 1; -1: none
    int display = 0;      // SDL's index; 0 adds no flag
};

GameOptions gameOptionsFromWidgets();

// Fills `command` (zeroed first) with the whole shell command line.
void formatGameCommand(const GameOptions& options, const std::vector<SDL_DisplayMode>& modes,
                       char (&command)[kCommandBytes]);

// Why the game cannot be started from here; None when it can.
enum class LaunchBlock { None, NotInBaseDirectory, GameNotExecutable };

// Both directories as real paths (null when they could not be resolved).
LaunchBlock launchBlockFor(const char* workingDirectory, const char* baseDirectory, bool gameExecutable);

// Starts the game with the words of the command text, without a shell, and
// answers true with its process in `game`. When it cannot be started (see
// LaunchBlock), or the system refuses to run the program, it logs the reason,
// tells the user in a message box and answers false.
bool start_game(pid_t& game);

