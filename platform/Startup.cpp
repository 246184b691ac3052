// Bringing the layer up and down, and the preference directory it keeps.
#include "SDLBoilerplate.h"

#include <unistd.h>

namespace vrel {

char* g_prefPath = nullptr;

namespace {

void setStartupHints() {
    SDL_SetHint("SDL_VIDEO_MAC_FULLSCREEN_SPACES", "0");
    SDL_SetHint("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1");
}

// SDL counts displays only once its video subsystem is up, so the count is
// asked after SDL_Init; SDL reads this hint whenever a window loses focus,
// so it still takes effect.
void keepFullscreenOnMultipleDisplays() {
    if (SDL_GetNumVideoDisplays() >= 2) SDL_SetHint("SDL_VIDEO_MINIMIZE_ON_FOCUS_LOSS", "0");
}

// Every relative path the program uses afterwards, the game command among
// them, is relative to the base directory.
void enterBaseDirectory() {
    char* basePath = SDL_GetBasePath();
    if (!basePath) return;
    [[maybe_unused]] const int changed = chdir(basePath);  // on failure the directory stays
    SDL_free(basePath);
}

}  // namespace

void SDLInit(const char* organisation, const char* application, Uint32 flags) {
    SDL_ClearError();
    setStartupHints();
    if (SDL_Init(flags) == -1) SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "SDL failed to Init due to: %s", SDL_GetError());
    keepFullscreenOnMultipleDisplays();
    enterBaseDirectory();
    if (organisation && application) g_prefPath = SDL_GetPrefPath(organisation, application);
    EnumerateDisplayModes(0);
}

void SDLShutdown() {
    SDLControllerShutdown();
    SDLDestroyWindow();
    if (g_prefPath) {
        SDL_free(g_prefPath);
        g_prefPath = nullptr;
    }
    SDL_Quit();
}

const char* SDLGetPrefPath() {
    return g_prefPath;
}

}  // namespace vrel
