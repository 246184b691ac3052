// The per-user settings store: loads the stored choices into the widgets,
// stores the widgets' choices, and puts the widgets back to the defaults.
#pragma once

class Fl_Widget;

void readPrefs();
// True when the store holds the widgets' choices afterwards; a failure is logged.
bool writePrefs();
// The message box for a failed writePrefs: the game still starts, the choices
// are not remembered.
void tellSettingsNotStored();
void resetPrefs(Fl_Widget*, void*);  // the Reset button's callback

// The rules between stored values and widget states, free of the toolkit.
constexpr int kDefaultFps = 0;
constexpr int kDefaultResolution = 0;
constexpr int kNoResolutionSize = 0;  // the stored width and height of Auto
constexpr int kDefaultLaunchFlags = 6;  // VSync and Post Process on
constexpr int kDefaultRunLauncher = 1;

constexpr int kWindowedFlag = 1;
constexpr int kVSyncFlag = 2;
constexpr int kPostProcessFlag = 4;

// A stored Resolution index at or past the choice's size() (which counts the
// end marker) no longer names an item of this start's list: "Auto" instead.
constexpr int resolutionIndexToShow(int stored, int menuSize) {
    return stored >= menuSize ? 0 : stored;
}

constexpr int launchFlagsOf(bool windowedOn, bool vsyncOn, bool postProcessOn) {
    return (windowedOn ? kWindowedFlag : 0) | (vsyncOn ? kVSyncFlag : 0) | (postProcessOn ? kPostProcessFlag : 0);
}

// Only exactly 1 shows the window; any other value starts the game directly.
constexpr bool launcherShownFor(int runLauncher) {
    return runLauncher == 1;
}
