// The catalogue of screen sizes the game can start in: one entry per distinct
// size among the modes in the display's current pixel format, in SDL's order.
// The launcher stores a position in this list, so the order must not change
// from one start to the next.
#include "SDLBoilerplate.h"

#include <algorithm>

namespace vrel {

std::vector<SDL_DisplayMode> g_displayModes;

std::vector<SDL_DisplayMode> SDLListDisplayModes(int displayIndex) {
    std::vector<SDL_DisplayMode> modes;
    // Without the current mode there is no format to select by; an empty list
    // is better than sizes the display may not offer in its current format.
    SDL_DisplayMode current = {};
    if (SDL_GetCurrentDisplayMode(displayIndex, &current) != 0) return modes;

    const int modeCount = SDL_GetNumDisplayModes(displayIndex);
    for (int i = 0; i < modeCount; ++i) {
        SDL_DisplayMode mode = {};
        if (SDL_GetDisplayMode(displayIndex, i, &mode) != 0 || mode.format != current.format) continue;
        const auto sameSize = [&](const SDL_DisplayMode& kept) { return kept.w == mode.w && kept.h == mode.h; };
        if (std::none_of(modes.begin(), modes.end(), sameSize)) modes.push_back(mode);
    }
    return modes;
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

}  // namespace vrel
