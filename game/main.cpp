// Orvex stand-in: the real game is not part of this repository. This program
// takes its place in the bundle. When ORVEX_STANDIN_LOG names a file it only
// records how it was started, for the launcher's tests; otherwise it is a
// small demo of the platform layer.
#include "Demo.h"
#include "RunRecord.h"

#include <cstdlib>

int main(int argc, char** argv) {
    if (const char* logPath = std::getenv("ORVEX_STANDIN_LOG")) return game::recordRun(logPath, argc, argv);
    return game::runDemo(argc, argv);
}
