#include "WindowEvents.h"

#include "DisplayChoice.h"
#include "GameWatch.h"
#include "LauncherWindow.h"
#include "PadNavigation.h"
#include "Settings.h"

#include <FL/Fl.H>

#include <cstdlib>

namespace {

bool launchRefused = false;
bool quitRequested = false;

}  // namespace

bool event_handler(const SDL_Event& event) {
    if (event.type != SDL_QUIT) {
        onPadEvent(event);  // the layer still follows the controllers
        onDisplayEvent(event);
        return false;
    }
    quitRequested = true;
    // Only queued: a second request in the same pump finds the same entry.
    Fl::delete_widget(myWindow);
    return true;
}

void closeWindowCB(Fl_Widget*, void*) {
    Fl::delete_widget(myWindow);
}

void saveAndCloseWindowCB(Fl_Widget*, void*) {
    // Told before the game starts: the box waits for the user, and a full
    // screen game would hide it.
    if (!writePrefs()) tellSettingsNotStored();
    const LaunchOutcome outcome = launch_game();
    launchRefused = outcome == LaunchOutcome::Refused;
    if (windowComesBack(outcome)) {
        myWindow->show();  // the player changes what failed and launches again
        return;
    }
    Fl::delete_widget(myWindow);
}

void finalize_ui() {
    readPrefs();
}

bool quit_requested() {
    return quitRequested;
}

int window_exit_status() {
    return launchRefused ? EXIT_FAILURE : EXIT_SUCCESS;
}
