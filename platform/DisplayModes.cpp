// The catalogue of screen sizes the game can start in: one entry per distinct
// size among the modes in the display's current pixel format, in SDL's order.
// The launcher stores a position in this list, so the order must not change
// from one start to the next.
#include "SDLBoilerplate.h"

namespace vrel {

std::vector<SDL_DisplayMode> g_displayModes;

void EnumerateDisplayModes(Uint32 displayIndex) {
    const int index = static_cast<int>(displayIndex);
    const int modeCount = SDL_GetNumDisplayModes(index);
    g_displayModes.clear();

    // Without the current mode there is no format to select by; an empty list
    // is better than sizes the display may not offer in its current format.
    SDL_DisplayMode current = {};
    if (SDL_GetCurrentDisplayMode(index, &current) != 0) return;

    for (int i = 0; i < modeCount; ++i) {
        SDL_DisplayMode mode = {};
        if (SDL_GetDisplayMode(index, i, &mode) != 0) continue;
        if (mode.format == current.format && !DisplayModeExists(mode.w, mode.h)) g_displayModes.push_back(mode);
    }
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
