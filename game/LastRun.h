// When the demo last ran: the modification time of a small marker file that
// each run rewrites in the game's preference directory.
#pragma once

#include "SDLBoilerplate.h"

#include <cstddef>

namespace game {

struct LastRun {
    bool known = false;  // false on the first run, or without a preference directory
    vrel::FILETIME previous{};
    vrel::FILETIME now{};
};

// Reads the previous run's time, then marks this run. Failures are reported
// through the layer's error line; the demo goes on without the record.
LastRun readAndMarkLastRun(const char* prefPath);

// "last run 2024-05-06 12:34" in local time, or "first run".
void describeLastRun(const LastRun& lastRun, char* text, size_t size);

}  // namespace game
