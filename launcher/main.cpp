// The launcher: shows the start-up options and starts the game with them, or
// starts it at once when the window is switched off.
#include "CommandLine.h"
#include "GameWatch.h"
#include "LauncherWindow.h"
#include "SDLBoilerplate.h"
#include "Scaling.h"
#include "SingleInstance.h"
#include "StartupSteps.h"
#include "ToolkitOptions.h"
#include "WindowEvents.h"
#include "WindowLoop.h"

#include <FL/Fl.H>

#include <cstdlib>

namespace {

int run(bool showSwitch) {
    readToolkitOptions();  // before any widget asks the toolkit for one
    if (!openDisplay()) return EXIT_FAILURE;
    if (claimSingleInstance() == InstanceRole::Forwarded) return EXIT_SUCCESS;  // its window came forward
    Fl_Double_Window* window = build_ui();
    if (!window) return EXIT_SUCCESS;

    addDisplayModeItems(vrel::g_displayModes);
    scaleForTallDisplay();
    finalize_ui();
    Fl::check();
    applyShowOverride(showSwitch);

    if (!launcher_enabled->value()) {
        const LaunchOutcome outcome = launch_game();
        if (!windowComesBack(outcome)) return exitStatusAfter(outcome);
    }

    window->show();
    runWindowLoop();
    return window_exit_status();
}

}  // namespace

int main(int argc, char** argv) {
    const CommandLine commandLine = parseCommandLine(argc, argv);
    if (commandLine.action != StartAction::Run) {
        printStartInformation(commandLine.action, stdout);  // before SDL: nothing started, nothing written
        return EXIT_SUCCESS;
    }
    logIgnoredArguments(commandLine);
    vrel::SDLInit("Orvex", "launcher", SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    const int status = run(commandLine.showLauncher);
    vrel::SDLShutdown();
    return status;
}
