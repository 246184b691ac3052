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
    if (quit_requested()) return launcherExitStatus();  // taken while the window was being built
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
    installEventLoop(PadTargets{nullptr, nullptr});  // a quit signal ends even the wait for another launcher
    int status = EXIT_SUCCESS;
    switch (claimSingleInstance()) {
        case InstanceRole::First:
        case InstanceRole::Unguarded:
            if (Fl_Double_Window* window = buildWindow(showSwitch)) {
                installEventLoop(PadTargets{window, launch_button});
                status = runWithLoop(window);
            }
            break;
        case InstanceRole::Forwarded:  // its window came forward
        case InstanceRole::QuitWaiting:
            status = launcherExitStatus();
            break;
        case InstanceRole::Unanswered:  // nothing was seen to come forward
            status = EXIT_FAILURE;
            break;
    }
    removeEventLoop();
    return status;
}
