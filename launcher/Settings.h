// The player's choices and their per-user store: the one table of defaults,
// reading and writing the store's entries (SettingsFile keeps its file:
// where it lies, the checks that keep the toolkit's reader off a file it
// would crash or hang on, the save made whole), and the Resolution choice as
// the store keeps it. Free of the window: the window puts a PlayerChoices
// into its widgets and takes one out of them.
#pragma once

#include "DisplayChoice.h"

#include <SDL.h>

#include <vector>

struct PlayerChoices {
    bool windowed;
    bool vsync;
    bool postProcess;
    int fpsItem;          // -1: no item selected
    const char* fpsText;  // the selected FPS item's text, which the game's flag carries; null when none
    int resolutionItem;   // see modeOfResolutionItem; -1: no item selected
    bool showLauncher;
    // The display the game starts on, by SDL's index, with its name. The
    // store keeps it only where `displayChosen`: where the player had a
    // Display choice, so a start on one display forgets no display unplugged.
    StoredDisplay display = {};
    bool displayChosen = false;
    // Full screen's refresh rate in Hz, one the chosen size offers on the
    // chosen display; 0 for Auto, the game's own choice.
    int refreshRate = 0;
};

// What Reset restores and what a missing entry reads as.
constexpr PlayerChoices kDefaultChoices{false, true, true, 0, nullptr, 0, true};

// The stored choices, the defaults for what is missing; a damaged file reads
// as the defaults, with a log line. The items are as the choices would take
// them: one that names no item is left to the choice to refuse. The stored
// display is looked for among the connected ones (display 0, with a log
// line, when it is gone); when it is another than display 0, the display-mode
// list is made that display's, against which the stored size is judged.
PlayerChoices readPrefs();
// True when the store holds `choices` afterwards; a failure is logged.
bool writePrefs(const PlayerChoices& choices);
// The message box for a failed writePrefs: the game still starts, the choices
// are not remembered.
void tellSettingsNotStored();

// The Resolution list is "Auto" and then one item per display mode in list
// order: item i (from 1) stands for modes[i - 1]. Null for Auto, no item, or
// an item past the list.
const SDL_DisplayMode* modeOfResolutionItem(int item, const std::vector<SDL_DisplayMode>& modes);

// The Resolution choice as the store keeps it: the item's index, which files
// written before and other readers of the file rely on, and the item's size,
// which still means the same after the display, and so the list, changed.
struct StoredResolution {
    int index;   // the item of the list at the time; -1 for none
    int width;   // the item's size; 0 and 0 for Auto or no item
    int height;
};

struct ResolutionShown {
    int item;             // for the choice; -1 selects nothing
    bool storedSizeGone;  // a size was stored and this start's list lacks it
};

// A stored size (width and height both positive) shows the item of that size
// in this start's list, or Auto when the list has none: never another size.
// Without one the stored index holds, as for a file of the old form.
ResolutionShown resolutionToShow(const StoredResolution& stored, const std::vector<SDL_DisplayMode>& modes);

// What Launch stores for `item` of this start's list.
StoredResolution storedResolutionOf(int item, const std::vector<SDL_DisplayMode>& modes);

// A stored Resolution index that names no item of this start's list shows
// "Auto" instead. `menuSize` is the choice's size(), which counts the end
// marker: the last item is size() - 2, and size() - 1 is the marker.
constexpr int resolutionIndexToShow(int stored, int menuSize) {
    return stored >= menuSize - 1 ? 0 : stored;
}

constexpr int kWindowedFlag = 1;
constexpr int kVSyncFlag = 2;
constexpr int kPostProcessFlag = 4;

constexpr int launchFlagsOf(bool windowedOn, bool vsyncOn, bool postProcessOn) {
    return (windowedOn ? kWindowedFlag : 0) | (vsyncOn ? kVSyncFlag : 0) | (postProcessOn ? kPostProcessFlag : 0);
}

constexpr int kDefaultLaunchFlags =
    launchFlagsOf(kDefaultChoices.windowed, kDefaultChoices.vsync, kDefaultChoices.postProcess);

// Only exactly 1 shows the window; any other value starts the game directly.
constexpr bool launcherShownFor(int runLauncher) {
    return runLauncher == 1;
}
