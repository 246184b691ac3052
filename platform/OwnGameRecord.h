// The layer's own side of the running game's record: written by the game's
// start-up, removed by its shutdown. Private to the layer.
#pragma once

namespace vrel {

// Writes the record of this process, atomically, beside the preference
// directory; a failure is one error line and the game goes on without it.
void RecordThisGame(int argc, const char* const* argv);

// Removes the record when it names this process, and only then: a launcher,
// or a game whose record a later game has replaced, leaves it alone.
void ForgetThisGame();

}  // namespace vrel
