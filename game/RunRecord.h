// The stand-in's recording role: tests of the launcher learn from it how the
// game was started.
#pragma once

namespace game {

// Prints the argument line and the working directory, and appends both to the
// file at `logPath`, one line each. Returns the process's exit status.
int recordRun(const char* logPath, int argc, char** argv);

}  // namespace game
