// The stand-in's recording role: tests of the launcher learn from it how the
// game was started.
#pragma once

namespace game {

// Prints the argument line and the working directory, and appends both to the
// file at `logPath`, one line each. Beside it, in `logPath` + ".process", it
// writes what the process inherited: its open descriptors and the signals it
// found ignored and blocked (replaced on every run). Returns the process's
// exit status.
int recordRun(const char* logPath, int argc, char** argv);

}  // namespace game
