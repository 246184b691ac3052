// The refresh rates the player chooses among for full screen: the items the
// Refresh choice shows for the chosen size on the chosen display, and the
// rule by which a chosen rate is kept when the size or the display changes.
// Free of the window: the window shows the choice, the settings keep the rate.
#pragma once

#include "DisplayChoice.h"

#include <string>
#include <vector>

constexpr int kAutoRefreshRate = 0;  // the game takes the rate it would without a choice

// The rules. `rates` are a size's, highest first, each once.
//
// Items: "Auto", then one per rate, "144 Hz".
std::vector<std::string> refreshItemTexts(const std::vector<int>& rates);
// The item of `rate`: 0 for Auto, -1 for a rate `rates` lack.
int refreshItemOf(int rate, const std::vector<int>& rates);
// The rate of an item: Auto for item 0, no item or an item past the list.
int refreshRateOfItem(int item, const std::vector<int>& rates);

struct RefreshKept {
    int rate;      // the rate kept, or Auto
    bool dropped;  // a rate was chosen and `rates` lack it
};
// A chosen rate stays while the size offers it; otherwise Auto.
RefreshKept refreshToKeep(int rate, const std::vector<int>& rates);

// The rates that width x height offers on `display`; for Auto (a size of
// 0 x 0) its desktop's size.
std::vector<int> refreshRatesAt(const ConnectedDisplay& display, int width, int height);

// The same for a display by SDL's index, as SDL lists it now.
std::vector<int> offeredRefreshRates(int display, int width, int height);

// refreshToKeep against `rates`, with the one log line when the rate goes.
int keepRefreshRate(int rate, const std::vector<int>& rates);
