/*
 * Turns the game's flags into a window size, style and display, and looks up by name what a
 * renderer needs of its window. These are plain functions without state, so they can be called in
 * any order.
 */
#include "WindowSetup.h"

namespace game {

namespace {

struct RendererRow {
    const char* name;
    RendererNeeds needs;
};

constexpr RendererRow kRenderers[] = {
    {"opengl", {SDL_WINDOW_OPENGL, false}},
    {"opengles2", {SDL_WINDOW_OPENGL, true}},
    {"metal", {SDL_WINDOW_METAL, false}},
};

}  // namespace

int windowWidth(const GameFlags& flags) {
    // Zero stands for a flag that was not given.
    return flags.width ? flags.width : kDefaultWidth;
}

int windowHeight(const GameFlags& flags) {
    return flags.height ? flags.height : kDefaultHeight;
}

Uint32 fullscreenStyle(const GameFlags& flags) {
    return flags.width || flags.height || flags.refresh ? static_cast<Uint32>(SDL_WINDOW_FULLSCREEN)
                                       : static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP);
}

Uint32 startStyle(const GameFlags& flags) {
    return flags.windowed ? static_cast<Uint32>(SDL_WINDOW_RESIZABLE) : fullscreenStyle(flags);
}

int gameDisplay(const GameFlags& flags, int displayCount) {
    // A negative index, or one at or past the count, falls back to 0, also when the count is 0.
    return flags.display >= 0 && flags.display < displayCount ? flags.display : 0;
}

RendererNeeds rendererNeeds(const char* rendererName) {
    if (!rendererName) return {};
    for (const RendererRow& row : kRenderers) {
        // The case of the letters does not matter: "OpenGL" finds the "opengl" row.
        if (SDL_strcasecmp(rendererName, row.name) == 0) return row.needs;
    }
    return {};
}

}  // namespace game
