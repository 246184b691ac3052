// The player's choices and their per-user store. PlayerChoices is the one
// in-memory copy of the choices: the start-up flow owns it, the window shows
// it and writes the player's changes into it, the launch reads it. One table
// in Settings.cpp holds every stored entry (its key, its field, its default,
// its kind); reading, writing, Reset and a missing entry all go by it.
// SettingsFile keeps the file itself. Free of the window and of the layer's
// globals: what the store holds and the connected displays are handed in.
#pragma once

#include "DisplayChoice.h"
#include "SettingsFile.h"

#include <SDL.h>

#include <cstddef>
#include <string>
#include <vector>

// The defaults are the store table's (defaultChoices); a PlayerChoices{} is
// all off and zero.
struct PlayerChoices {
    bool windowed = false;
    bool vsync = false;
    bool postProcess = false;
    int fpsItem = 0;  // see kFpsRates; -1: no item selected
    // The Resolution item of the chosen display's list (see
    // modeOfResolutionItem; -1: no item selected) and its size, 0 and 0 for
    // Auto or no item. The size means the same on another display's list.
    int resolutionItem = 0;
    int resolutionWidth = 0;
    int resolutionHeight = 0;
    bool showLauncher = false;
    // The display the game starts on: SDL's index, and its name.
    int displayIndex = 0;
    std::string displayName;
    // The store keeps the display only where the player had a Display
    // choice, so a start on one display forgets no display unplugged.
    bool displayChosen = false;
    // Full screen's refresh rate in Hz, one the chosen size offers on the
    // chosen display; 0 for Auto, the game's own choice.
    int refreshRate = 0;
};

// What Reset restores and a missing entry reads as.
PlayerChoices defaultChoices();

// The FPS items in order, by the rate the game's flag carries; 0 is "Auto".
constexpr int kFpsRates[] = {0, 60, 30, 20, 15};
constexpr int kFpsItemCount = static_cast<int>(sizeof kFpsRates / sizeof kFpsRates[0]);
// The rate of an FPS item; 0 for Auto, no item or one past the list.
int fpsRateOf(int item);

// The choices as the store at `place` keeps them, the defaults for what is
// missing; no store or a damaged one reads as the defaults, with a log line,
// and so does the toolkit's user store standing in for the layer's folder.
// Items are as stored: settleChoices judges them.
PlayerChoices storedChoices(const SettingsPlace& place);

struct ChoicesToShow {
    PlayerChoices choices;
    std::vector<SDL_DisplayMode> modes;  // the chosen display's: the Resolution list
};

// The stored choices against the displays connected now (SDL's order, the
// primary first): the stored display found by name (display 0, with a log
// line, when it is gone), the stored size on that display's list (Auto, with
// a log line, when it lacks it), the stored refresh rate where that size
// offers it (Auto, with a log line, when it does not), and every item as the
// window's choices take it (one that names no item is "Auto"; -1 selects
// none).
ChoicesToShow settleChoices(const PlayerChoices& stored, const std::vector<ConnectedDisplay>& displays);

// Both, for the start: what the window shows and the game is started with.
ChoicesToShow readPrefs(const SettingsPlace& place, const std::vector<ConnectedDisplay>& displays);
// True when the store holds `choices` afterwards; a failure is logged.
bool writePrefs(const SettingsPlace& place, const PlayerChoices& choices);
// The message box for a failed writePrefs: the game still starts, the choices
// are not remembered.
void tellSettingsNotStored(const SettingsPlace& place);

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

// `item` of `modes`' list into the choices, with its size.
void chooseResolution(PlayerChoices& choices, int item, const std::vector<SDL_DisplayMode>& modes);

// An item as a choice of `itemCount` items takes it: -1 selects none, one
// that names no item leaves "Auto" (item 0).
constexpr int shownItem(int item, int itemCount) {
    return item == -1 || (item >= 0 && item < itemCount) ? item : 0;
}
