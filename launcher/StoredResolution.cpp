/*
 * Stores a chosen item with its size and looks that size up in a later list, the index deciding
 * only when no size was stored.
 */
#include "StoredResolution.h"

#include "Settings.h"

namespace {

constexpr int kAutoItem = 0;
constexpr int kItemsBeforeModes = 1;  // "Auto"
constexpr int kEndMarker = 1;         // counted by the choice's size()

bool sizeStored(const StoredResolution& stored) {
    return stored.width > 0 && stored.height > 0;
}

}  // namespace

ResolutionShown resolutionToShow(const StoredResolution& stored, const std::vector<SDL_DisplayMode>& modes) {
    const int modeCount = static_cast<int>(modes.size());
    if (!sizeStored(stored))
        return {resolutionIndexToShow(stored.index, kItemsBeforeModes + modeCount + kEndMarker), false};
    // The first match wins: with equal sizes at items 2 and 3, a stored 3 shows as 2.
    for (int i = 0; i < modeCount; ++i)
        if (modes[i].w == stored.width && modes[i].h == stored.height) return {kItemsBeforeModes + i, false};
    return {kAutoItem, true};
}

StoredResolution storedResolutionOf(int item, const std::vector<SDL_DisplayMode>& modes) {
    const int mode = item - kItemsBeforeModes;
    // Auto gives 0 - 1 = -1 and no item -2; both store 0x0, which sizeStored rejects.
    if (mode < 0 || mode >= static_cast<int>(modes.size())) return {item, 0, 0};
    return {item, modes[mode].w, modes[mode].h};
}
