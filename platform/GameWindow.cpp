// The game's one SDL window. The launcher never creates it; the layer only
// destroys it at shutdown and measures it for the display-mode queries.
#include "SDLBoilerplate.h"

namespace vrel {

SDL_Window* g_sdlWindow = nullptr;

namespace {

// A window is visible at once only when the caller asks for it.
Uint32 settleVisibility(Uint32 flags) {
    if (flags & SDL_WINDOW_SHOWN) return flags & ~static_cast<Uint32>(SDL_WINDOW_HIDDEN);
    return flags | SDL_WINDOW_HIDDEN;
}

}  // namespace

void SDLCreateWindow(int width, int height, const char* title, Uint32 flags) {
    SDLDestroyWindow();
    g_sdlWindow = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                   settleVisibility(flags));
}

// SDL reads the display from the position it is given, and a full screen
// then takes that display; a negative index would not read as one.
void SDLCreateWindowOnDisplay(int width, int height, const char* title, Uint32 flags, int displayIndex) {
    const int display = displayIndex >= 0 && displayIndex < SDLGetNumDisplays() ? displayIndex : 0;
    const int centred = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    SDLDestroyWindow();
    g_sdlWindow = SDL_CreateWindow(title, centred, centred, width, height, settleVisibility(flags));
}

int SDLGetWindowDisplayIndex() {
    return g_sdlWindow ? SDL_GetWindowDisplayIndex(g_sdlWindow) : -1;
}

void SDLDestroyWindow() {
    if (!g_sdlWindow) return;
    SDL_DestroyWindow(g_sdlWindow);
    g_sdlWindow = nullptr;
}

void SDLShowWindow(bool show) {
    if (show)
        SDL_ShowWindow(g_sdlWindow);
    else
        SDL_HideWindow(g_sdlWindow);
}

bool SDLIsFullscreen() {
    return g_sdlWindow && (SDL_GetWindowFlags(g_sdlWindow) & SDL_WINDOW_FULLSCREEN);
}

void SDLSetWindowStyle(Uint32 style) {
    SDL_SetWindowFullscreen(g_sdlWindow, style);
}

// A size that does not fit an int is refused rather than wrapped. SDL
// refuses a width or height below 1 on its own, silently, and would still
// move the window: such a rectangle changes nothing.
void SDLSetWindowRect(const RECT& rect) {
    const int64_t width = int64_t{rect.right} - rect.left;
    const int64_t height = int64_t{rect.bottom} - rect.top;
    const char* fault = nullptr;
    if (width < INT32_MIN || width > INT32_MAX || height < INT32_MIN || height > INT32_MAX)
        fault = "overflows";
    else if (width < 1 || height < 1)
        fault = "is empty";
    if (fault) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "SDLSetWindowRect: the size of [%d, %d, %d, %d] %s, refused",
                     rect.left, rect.top, rect.right, rect.bottom, fault);
        return;
    }
    SDL_SetWindowSize(g_sdlWindow, static_cast<int>(width), static_cast<int>(height));
    SDL_SetWindowPosition(g_sdlWindow, rect.left, rect.top);
}

// Without a game window SDL writes nothing, so the fields start at zero.
void SDLGetWindowRect(RECT* rect) {
    if (!rect) return;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(g_sdlWindow, &x, &y);
    SDL_GetWindowSize(g_sdlWindow, &w, &h);
    *rect = RECT{x, y, x + w, y + h};
}

SIZE SDLGetWindowSize() {
    int w = 0, h = 0;
    if (g_sdlWindow) SDL_GetWindowSize(g_sdlWindow, &w, &h);
    return SIZE{w, h};
}

void SDLShowCursor(bool show) {
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void SDLSetWindowVSync(bool /*enable*/) {
    SDL_Log("Attempting to set VSYNC without opengl context.");
}

// The layer never makes a GL context, so there is nothing to swap.
void SDLGLSwapWindow() {}

}  // namespace vrel
