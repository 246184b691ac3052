// The launcher: shows the start-up options and starts the game with them, or
// starts it at once when the window is switched off.
#include "Messages.h"
#include "SDLBoilerplate.h"
#include "Startup.h"

#include <cstdlib>

int main(int argc, char** argv) {
    const CommandLine commandLine = parseCommandLine(argc, argv);
    if (commandLine.action != StartAction::Run) {
        printStartInformation(commandLine.action, stdout);  // before SDL: nothing started, nothing written
        return EXIT_SUCCESS;
    }
    logIgnoredArguments(commandLine);
    vrel::SDLInit("Orvex", "launcher", SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    const int status = runLauncher(commandLine.showLauncher);
    vrel::SDLShutdown();
    return status;
}
