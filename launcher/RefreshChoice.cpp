/*
 * Translates between a refresh rate in Hz and its item in a list that starts with Auto, and
 * decides whether a chosen rate survives a new size or display. The item functions and
 * refreshToKeep work only on the rates handed in; refreshRatesAt and offeredRefreshRates supply
 * such lists, and keepRefreshRate adds the log line.
 */
#include "RefreshChoice.h"

#include "SDLBoilerplate.h"

#include <algorithm>

namespace {

constexpr char kAutoItem[] = "Auto";
constexpr char kRateItem[] = "%d Hz";
constexpr int kItemsBeforeRates = 1;  // "Auto"
constexpr std::size_t kItemBytes = 32;

constexpr char kDroppedNotice[] = "The refresh rate [%d Hz] is not offered at the chosen size; Auto is shown";

}  // namespace

std::vector<std::string> refreshItemTexts(const std::vector<int>& rates) {
    std::vector<std::string> texts = {kAutoItem};
    char text[kItemBytes];
    for (const int rate : rates) {
        SDL_snprintf(text, sizeof text, kRateItem, rate);
        texts.emplace_back(text);
    }
    return texts;
}

int refreshItemOf(int rate, const std::vector<int>& rates) {
    if (rate == kAutoRefreshRate) return 0;
    const auto found = std::find(rates.begin(), rates.end(), rate);
    // With the rates 144 and 60, a rate of 60 is found at position 1 and gives item 2.
    return found == rates.end() ? -1 : kItemsBeforeRates + static_cast<int>(found - rates.begin());
}

int refreshRateOfItem(int item, const std::vector<int>& rates) {
    // Compared before the subtraction, which would overflow below the list.
    if (item < kItemsBeforeRates || item - kItemsBeforeRates >= static_cast<int>(rates.size())) return kAutoRefreshRate;
    return rates[static_cast<std::size_t>(item - kItemsBeforeRates)];
}

RefreshKept refreshToKeep(int rate, const std::vector<int>& rates) {
    // Auto is item 0 and passes even with an empty list, so it never counts as dropped.
    if (refreshItemOf(rate, rates) >= 0) return {rate, false};
    return {kAutoRefreshRate, true};
}

std::vector<int> refreshRatesAt(const ConnectedDisplay& display, int width, int height) {
    // One missing side is enough to take the desktop's size for both.
    const bool sized = width > 0 && height > 0;
    return vrel::RefreshRatesOf(display.everyMode, sized ? width : display.desktopWidth,
                                sized ? height : display.desktopHeight);
}

std::vector<int> offeredRefreshRates(int display, int width, int height) {
    const vrel::SIZE desktop = vrel::SDLGetDesktopSize(display);
    // Name and modes stay empty, as refreshRatesAt reads only the full mode list and the desktop
    // size.
    return refreshRatesAt(ConnectedDisplay{"", {}, vrel::SDLListAllDisplayModes(display), desktop.cx, desktop.cy},
                          width, height);
}

int keepRefreshRate(int rate, const std::vector<int>& rates) {
    const RefreshKept kept = refreshToKeep(rate, rates);
    if (kept.dropped) SDL_Log(kDroppedNotice, rate);
    return kept.rate;
}
