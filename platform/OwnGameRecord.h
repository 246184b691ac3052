// The layer's own side of the running game's record: taken over or written
// by the game's start-up, removed by its shutdown. Private to the layer.
#pragma once

namespace vrel {

// Records this process, atomically, beside the preference directory: it
// takes over a record that names it (the launcher's, written at the spawn)
// and replaces any other, except one of another game that runs. A start-up
// under another organisation first removes the record of the earlier one. A
// failure is one log line and the game goes on without a record.
void RecordThisGame(int argc, const char* const* argv);

// Removes the record this process's start-up kept when it names this
// process, and only then: a launcher, or a game whose record another game
// holds, leaves it alone.
void ForgetThisGame();

}  // namespace vrel
