// The Resolution choice as the store keeps it: the item's index, which files
// written before and other readers of the file rely on, and the item's size,
// which still means the same after the display, and so the list, changed.
#pragma once

#include <SDL.h>

#include <vector>

struct StoredResolution {
    int index;   // the item of the list at the time; -1 for none
    int width;   // the item's size; 0 and 0 for Auto or no item
    int height;
};

struct ResolutionShown {
    int item;            // for the choice; -1 selects nothing
    bool storedSizeGone; // a size was stored and this start's list lacks it
};

// A stored size (width and height both positive) shows the item of that size
// in this start's list, or Auto when the list has none: never another size.
// Without one the stored index holds, as for a file of the old form.
// Item i (from 1) stands for modes[i - 1].
ResolutionShown resolutionToShow(const StoredResolution& stored, const std::vector<SDL_DisplayMode>& modes);

// What Launch stores for `item` of this start's list.
StoredResolution storedResolutionOf(int item, const std::vector<SDL_DisplayMode>& modes);
