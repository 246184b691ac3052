// The displays a game can open on, by SDL's index (0 the primary, in SDL's
// order). An index SDL does not know gives a neutral answer.
#include "SDLBoilerplate.h"

namespace vrel {

int SDLGetNumDisplays() {
    return SDL_max(0, SDL_GetNumVideoDisplays());
}

const char* SDLGetDisplayName(int displayIndex) {
    const char* name = SDL_GetDisplayName(displayIndex);
    return name ? name : "";
}

bool SDLGetDisplayBounds(int displayIndex, RECT* bounds) {
    if (!bounds) return false;
    SDL_Rect area{};
    const bool known = SDL_GetDisplayBounds(displayIndex, &area) == 0;
    if (!known) area = SDL_Rect{};
    *bounds = RECT{area.x, area.y, area.x + area.w, area.y + area.h};
    return known;
}

}  // namespace vrel
