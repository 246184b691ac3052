// The player's choices and their per-user store: the one table of defaults,
// reading and writing the store (with the checks that keep the toolkit's
// reader off a file it would crash or hang on), and the Resolution choice as
// the store keeps it. Free of the window: the window puts a PlayerChoices
// into its widgets and takes one out of them.
#pragma once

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
};

// What Reset restores and what a missing entry reads as.
constexpr PlayerChoices kDefaultChoices{false, true, true, 0, nullptr, 0, true};

// The stored choices, the defaults for what is missing; a damaged file reads
// as the defaults, with a log line. The items are as the choices would take
// them: one that names no item is left to the choice to refuse.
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

// Whether the toolkit's preferences reader can be handed the settings file.
// FLTK 1.3's reader trusts its input: a group line outside its tree or a
// continuation of a comment line makes it follow a null pointer, a group path
// of 128 characters or more overruns its name buffer, a pipe or a device
// never ends, and its cost grows with the square of the entries. False when
// the reader would crash, hang or crawl on the file at `path`. A missing or
// unreadable file, or a directory, is harmless: the toolkit reads nothing
// from it.
bool settingsFileIsReadable(const char* path);
