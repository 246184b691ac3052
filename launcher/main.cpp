// The launcher: shows the start-up options and starts the game with them, or
// starts it at once when the window is switched off.
#include "EventLoop.h"
#include "Language.h"
#include "Messages.h"
#include "SDLBoilerplate.h"
#include "Startup.h"

#include <cstdlib>

int main(int argc, char** argv) {
    ignoreClosedOutput();  // before the first line is written
    const CommandLine commandLine = parseCommandLine(argc, argv);
    // The switch or the system's, for what is printed before a window: the
    // stored choice is read, and the fonts are chosen, once the display is open.
    useCatalog(chooseLanguage(commandLine.language ? commandLine.language : "", "", systemLanguages()),
               catalogFolder());
    if (commandLine.action != StartAction::Run) {
        printStartInformation(commandLine.action, stdout);  // before SDL: nothing started, nothing written
        return EXIT_SUCCESS;
    }
    logLaunchOptions(commandLine);
    // Before SDL: without a display the launcher's own line is all the player
    // reads, not the lines SDL and the libraries it tries print on the way to
    // a driver that shows nothing.
    if (!openDisplay()) return EXIT_FAILURE;
    takeQuitSignals();  // before SDL, which then installs none of its own
    vrel::SDLInit("Orvex", "launcher", SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    const int status = runLauncher(commandLine.showLauncher, commandLine.launchOptions, commandLine.language);
    vrel::SDLShutdown();
    return status;
}
