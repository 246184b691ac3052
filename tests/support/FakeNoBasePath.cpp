// A link-time stand-in for SDL_GetBasePath, for test binaries only: SDL
// cannot tell where the application lies.
#include <SDL.h>

extern "C" char* SDL_GetBasePath(void) {
    SDL_SetError("Couldn't determine the application's base path");
    return nullptr;
}
