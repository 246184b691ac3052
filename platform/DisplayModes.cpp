// The catalogue of screen sizes the game can start in: one entry per distinct
// size among the modes in the display's current pixel format, in SDL's order.
// The launcher stores a position in this list, so the order must not change
// from one start to the next. Beside it, every mode of a display with its
// refresh rate, and the mode nearest to a size and a rate.
#include "SDLBoilerplate.h"

#include <algorithm>

namespace vrel {

std::vector<SDL_DisplayMode> g_displayModes;

namespace {

long long area(const SDL_DisplayMode& mode) {
    return static_cast<long long>(mode.w) * mode.h;
}

long long distance(int rate, int wanted) {
    const long long difference = static_cast<long long>(rate) - wanted;
    return difference < 0 ? -difference : difference;
}

// The size SDL would take for `width` x `height`: that size, else the
// smallest that holds it, else the largest there is. The first in SDL's
// order wins a tie.
const SDL_DisplayMode* nearestSize(const std::vector<SDL_DisplayMode>& modes, int32_t width, int32_t height) {
    for (const SDL_DisplayMode& mode : modes)
        if (mode.w == width && mode.h == height) return &mode;
    const SDL_DisplayMode* holding = nullptr;
    const SDL_DisplayMode* largest = nullptr;
    for (const SDL_DisplayMode& mode : modes) {
        if (mode.w >= width && mode.h >= height && (!holding || area(mode) < area(*holding))) holding = &mode;
        if (!largest || area(mode) > area(*largest)) largest = &mode;
    }
    return holding ? holding : largest;
}

}  // namespace

std::vector<SDL_DisplayMode> SDLListAllDisplayModes(int displayIndex) {
    std::vector<SDL_DisplayMode> modes;
    // Without the current mode there is no format to select by; no modes are
    // better than modes the display may not offer in its current format.
    SDL_DisplayMode current = {};
    if (SDL_GetCurrentDisplayMode(displayIndex, &current) != 0) return modes;
    const int modeCount = SDL_GetNumDisplayModes(displayIndex);
    for (int i = 0; i < modeCount; ++i) {
        SDL_DisplayMode mode = {};
        if (SDL_GetDisplayMode(displayIndex, i, &mode) != 0) continue;
        if (mode.format == current.format) modes.push_back(mode);
    }
    return modes;
}

std::vector<SDL_DisplayMode> SDLListDisplayModes(int displayIndex) {
    std::vector<SDL_DisplayMode> sizes;
    for (const SDL_DisplayMode& mode : SDLListAllDisplayModes(displayIndex)) {
        const auto sameSize = [&](const SDL_DisplayMode& kept) { return kept.w == mode.w && kept.h == mode.h; };
        if (std::none_of(sizes.begin(), sizes.end(), sameSize)) sizes.push_back(mode);
    }
    return sizes;
}

void EnumerateDisplayModes(Uint32 displayIndex) {
    g_displayModes = SDLListDisplayModes(static_cast<int>(displayIndex));
}

bool DisplayModeExists(int32_t width, int32_t height) {
    for (const SDL_DisplayMode& mode : g_displayModes)
        if (mode.w == width && mode.h == height) return true;
    return false;
}

SIZE SDLGetDisplayModeResolution(int32_t index) {
    if (index == -1) return SDLGetWindowSize();
    if (index < 0 || static_cast<size_t>(index) >= g_displayModes.size()) return SIZE{0, 0};
    const SDL_DisplayMode& mode = g_displayModes[static_cast<size_t>(index)];
    return SIZE{mode.w, mode.h};
}

int32_t SDLGetActiveDisplayModeIndex() {
    if (!g_sdlWindow) return -1;
    const SIZE window = SDLGetWindowSize();
    for (size_t i = 0; i < g_displayModes.size(); ++i)
        if (g_displayModes[i].w == window.cx && g_displayModes[i].h == window.cy) return static_cast<int32_t>(i);
    return -1;
}

SIZE SDLGetDesktopSize(int displayIndex) {
    SDL_DisplayMode desktop = {};
    if (SDL_GetDesktopDisplayMode(displayIndex, &desktop) != 0) return SIZE{0, 0};
    return SIZE{desktop.w, desktop.h};
}

std::vector<int> RefreshRatesOf(const std::vector<SDL_DisplayMode>& modes, int32_t width, int32_t height) {
    std::vector<int> rates;
    for (const SDL_DisplayMode& mode : modes) {
        // 0 is SDL's "unknown": no rate to offer.
        if (mode.w != width || mode.h != height || mode.refresh_rate <= 0) continue;
        if (std::find(rates.begin(), rates.end(), mode.refresh_rate) == rates.end()) rates.push_back(mode.refresh_rate);
    }
    std::sort(rates.begin(), rates.end(), [](int a, int b) { return a > b; });
    return rates;
}

std::vector<int> SDLGetRefreshRates(int displayIndex, int32_t width, int32_t height) {
    return RefreshRatesOf(SDLListAllDisplayModes(displayIndex), width, height);
}

const SDL_DisplayMode* NearestDisplayMode(const std::vector<SDL_DisplayMode>& modes, int32_t width, int32_t height,
                                          int refreshRate) {
    const SDL_DisplayMode* sized = nearestSize(modes, width, height);
    if (!sized) return nullptr;
    const SDL_DisplayMode* nearest = nullptr;
    for (const SDL_DisplayMode& mode : modes) {
        if (mode.w != sized->w || mode.h != sized->h) continue;
        const long long off = distance(mode.refresh_rate, refreshRate);
        const long long best = nearest ? distance(nearest->refresh_rate, refreshRate) : 0;
        if (!nearest || off < best || (off == best && mode.refresh_rate > nearest->refresh_rate)) nearest = &mode;
    }
    return nearest;
}

bool SDLFindDisplayMode(int displayIndex, int32_t width, int32_t height, int refreshRate, SDL_DisplayMode* mode) {
    if (!mode) return false;
    SDL_DisplayMode desktop = {};
    if (SDL_GetDesktopDisplayMode(displayIndex, &desktop) != 0) return false;
    const std::vector<SDL_DisplayMode> modes = SDLListAllDisplayModes(displayIndex);
    const bool sized = width > 0 && height > 0;
    const SDL_DisplayMode* found = NearestDisplayMode(modes, sized ? width : desktop.w, sized ? height : desktop.h,
                                                      refreshRate > 0 ? refreshRate : desktop.refresh_rate);
    if (!found) return false;
    *mode = *found;
    return true;
}

}  // namespace vrel
