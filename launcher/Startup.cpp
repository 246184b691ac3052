#include "Startup.h"

#include "EventLoop.h"
#include "GameLaunch.h"
#include "LauncherWindow.h"
#include "SDLBoilerplate.h"
#include "SingleInstance.h"

#include <FL/Fl.H>

#if !defined(__APPLE__)
#include <FL/x.H>
#endif

#include <cstdio>
#include <cstdlib>

namespace {

constexpr char kDisplayUnsetMessage[] = "Orvex Launcher: cannot open a display: DISPLAY is not set\n";
constexpr char kNoServerMessage[] = "Orvex Launcher: cannot open the display [%s]: no X server answers at that name\n";

// The window's widgets, built and filled for this start's display.
Fl_Double_Window* buildWindow(bool showSwitch) {
    Fl_Double_Window* window = build_ui();
    if (!window) return nullptr;
    addDisplayModeItems(vrel::g_displayModes);
    scaleForTallDisplay();
    finalize_ui();
    Fl::check();
    applyShowOverride(showSwitch);
    return window;
}

int runWithLoop(Fl_Double_Window* window) {
    if (!launcher_enabled->value()) {
        const LaunchOutcome outcome = launch_game(choicesFromWidgets(), nullptr);
        if (!windowComesBack(outcome)) return launcherExitStatus();
    }
    window->show();
    runWindowLoop();
    return launcherExitStatus();
}

}  // namespace

bool openDisplay() {
#if defined(__APPLE__)
    return true;  // the toolkit's macOS backend needs no connection of ours
#else
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        const char* name = XDisplayName(nullptr);  // DISPLAY, or "" when unset
        if (name && *name) std::fprintf(stderr, kNoServerMessage, name);
        else std::fputs(kDisplayUnsetMessage, stderr);
        return false;
    }
    fl_open_display(display);
    return true;
#endif
}

int runLauncher(bool showSwitch) {
    if (!openDisplay()) return EXIT_FAILURE;
    if (claimSingleInstance() == InstanceRole::Forwarded) return EXIT_SUCCESS;  // its window came forward
    Fl_Double_Window* window = buildWindow(showSwitch);
    if (!window) return EXIT_SUCCESS;
    installEventLoop(PadTargets{window, launch_button});
    const int status = runWithLoop(window);
    removeEventLoop();
    return status;
}
