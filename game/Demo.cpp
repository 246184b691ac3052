#include "Demo.h"

#include "DemoView.h"
#include "GameFlags.h"
#include "LastRun.h"
#include "SDLBoilerplate.h"
#include "WindowSetup.h"
#include "window_icon.h"

#include <SDL_ttf.h>

namespace game {

namespace {

constexpr int kDefaultFps = 60;
constexpr size_t kTitleBytes = 260;
constexpr size_t kLabelBytes = 64;
constexpr int kEventBatch = 16;

// The layer's pump hands events to a plain function, so the quit request it
// takes out of SDL's queue has to be kept at file scope.
bool g_quitRequested = false;

// Strengths last sent to each slot, so a steady trigger sends nothing new.
struct Rumble {
    Uint16 large[vrel::kMaxControllers] = {};
    Uint16 small[vrel::kMaxControllers] = {};
};

bool takeQuit(const SDL_Event& event) {
    const bool quit = event.type == SDL_QUIT ||
                      (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE);
    if (quit) g_quitRequested = true;
    return quit;
}

// F switches between a window and `fullscreen`.
void onKey(const SDL_KeyboardEvent& key, Uint32 fullscreen) {
    if (key.repeat) return;
    switch (key.keysym.sym) {
    case SDLK_ESCAPE:
        g_quitRequested = true;
        break;
    case SDLK_f:
        vrel::SDLSetWindowStyle(vrel::SDLIsFullscreen() ? 0 : fullscreen);
        break;
    default:
        break;
    }
}

// The layer's pump leaves keyboard, mouse and text events and SDL's controller
// device events in SDL's queue. The keys are read here and the rest dropped,
// so the queue never fills up.
void takeLeftoverEvents(Uint32 fullscreen) {
    SDL_Event batch[kEventBatch];
    int taken = 0;
    while ((taken = SDL_PeepEvents(batch, kEventBatch, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0) {
        for (int i = 0; i < taken; ++i) {
            if (batch[i].type == SDL_KEYDOWN)
                onKey(batch[i].key, fullscreen);
            else
                takeQuit(batch[i]);
        }
    }
}

Uint16 triggerStrength(SDL_GameControllerAxis trigger, int slot) {
    return static_cast<Uint16>(SDL_max(0, vrel::SDLControllerGetAxis(trigger, slot)) * 2);
}

void rumbleFromTriggers(Rumble& rumble) {
    for (int slot = 0; slot < vrel::kMaxControllers; ++slot) {
        const bool connected = vrel::SDLControllerIsConnected(slot);
        const Uint16 large = connected ? triggerStrength(SDL_CONTROLLER_AXIS_TRIGGERLEFT, slot) : 0;
        const Uint16 small = connected ? triggerStrength(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, slot) : 0;
        if (large == rumble.large[slot] && small == rumble.small[slot]) continue;
        rumble.large[slot] = large;
        rumble.small[slot] = small;
        if (connected) vrel::SDLHapticSetRumble(large, small, slot);
    }
}

// Vertical sync does not always hold the pace (a virtual display has none),
// so every frame also waits out the rest of its time.
void waitForNextFrame(Uint64 frameStart, int fps) {
    const Uint64 frameMs = 1000 / static_cast<Uint64>(fps);
    const Uint64 elapsed = SDL_GetTicks64() - frameStart;
    if (elapsed < frameMs) SDL_Delay(static_cast<Uint32>(frameMs - elapsed));
}

void makeTitle(const GameFlags& flags, const LastRun& lastRun, char* title, size_t size) {
    char flagText[kTitleBytes] = {};
    describeGameFlags(flags, flagText, sizeof flagText);
    char lastRunText[kLabelBytes] = {};
    describeLastRun(lastRun, lastRunText, sizeof lastRunText);
    SDL_memset(title, 0, size);
    SDL_snprintf(title, size, "Orvex demo [%s] %s", flagText[0] ? flagText : "no flags", lastRunText);
}

// The render driver that SDL_CreateRenderer(window, -1, ...) tries first: the
// one SDL_RENDER_DRIVER names, else the first SDL offers.
const char* firstRendererName() {
    const char* hinted = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (hinted && *hinted) return hinted;
    SDL_RendererInfo info;  // its name is SDL's own static text
    if (SDL_GetNumRenderDrivers() > 0 && SDL_GetRenderDriverInfo(0, &info) == 0) return info.name;
    return nullptr;
}

// The title bar's and the task switcher's picture: the largest of the icons
// painted at build time; the desktop scales it down.
void setWindowIcon(SDL_Window* window) {
    const WindowIcon& icon = kWindowIcons[kWindowIconCount - 1];
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(icon.rgba), icon.size,
                                                              icon.size, 32, icon.size * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        vrel::SDLReportError(__FILE__, __LINE__, __func__, SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(window, surface);  // SDL keeps a copy
    SDL_FreeSurface(surface);
}

int chooseDisplay(const GameFlags& flags) {
    const int display = gameDisplay(flags, vrel::SDLGetNumDisplays());
    if (flags.display >= 0 && display != flags.display)
        SDL_Log("There is no display [%d]: the game opens on display 0", flags.display);
    return display;
}

// The display mode a full screen at a chosen size or rate asks for. A size
// alone leaves SDL to take its nearest mode at the desktop's rate; with a
// rate the layer finds the mode of that size (none given: the desktop's) at
// the nearest rate, which SDL then takes as it is.
SDL_DisplayMode chosenDisplayMode(const GameFlags& flags, int display) {
    SDL_DisplayMode mode{};
    mode.w = windowWidth(flags);
    mode.h = windowHeight(flags);
    if (!flags.refresh) return mode;
    const bool sized = flags.width || flags.height;
    if (!vrel::SDLFindDisplayMode(display, sized ? mode.w : 0, sized ? mode.h : 0, flags.refresh, &mode)) return mode;
    if (mode.refresh_rate != flags.refresh)
        SDL_Log("Display [%d] has no mode at [%d Hz]: the game uses the nearest, [%dx%d @ %d Hz]", display,
                flags.refresh, mode.w, mode.h, mode.refresh_rate);
    return mode;
}

// Made with what its renderer needs, so SDL does not replace it with another
// window once the renderer comes. A full screen at a chosen size or rate is
// made hidden, given that display mode, and then shown; SDL takes the mode
// on the display the window is on, and F later switches on that display too.
// A window given a rate keeps it for F.
void createGameWindow(const GameFlags& flags, const char* title) {
    const RendererNeeds needs = rendererNeeds(firstRendererName());
    if (needs.glesContext) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    }
    const Uint32 style = startStyle(flags);
    const bool chosenMode = style == SDL_WINDOW_FULLSCREEN;
    const Uint32 shown = chosenMode ? 0 : SDL_WINDOW_SHOWN;
    const int display = chooseDisplay(flags);
    vrel::SDLCreateWindowOnDisplay(windowWidth(flags), windowHeight(flags), title, shown | style | needs.windowFlag,
                                   display);
    if (!vrel::g_sdlWindow) return;
    setWindowIcon(vrel::g_sdlWindow);
    if (!chosenMode && !flags.refresh) return;
    const SDL_DisplayMode mode = chosenDisplayMode(flags, display);
    if (SDL_SetWindowDisplayMode(vrel::g_sdlWindow, &mode) != 0)
        vrel::SDLReportError(__FILE__, __LINE__, __func__, SDL_GetError());
    if (chosenMode) vrel::SDLShowWindow(true);
}

int runFrames(const GameFlags& flags, SDL_Renderer* renderer) {
    const int fps = flags.fps ? flags.fps : kDefaultFps;
    const Uint32 fullscreen = fullscreenStyle(flags);
    Rumble rumble;
    DemoView view(flags);
    while (!g_quitRequested) {
        const Uint64 frameStart = SDL_GetTicks64();
        vrel::SDLPumpEvents(takeQuit);
        takeLeftoverEvents(fullscreen);
        vrel::SDLControllerUpdate();
        rumbleFromTriggers(rumble);
        view.draw(renderer);
        SDL_RenderPresent(renderer);
        waitForNextFrame(frameStart, fps);
    }
    return 0;
}

int openWindowAndRun(const GameFlags& flags, const LastRun& lastRun) {
    char title[kTitleBytes];
    makeTitle(flags, lastRun, title, sizeof title);
    createGameWindow(flags, title);
    if (!vrel::g_sdlWindow) {
        vrel::SDLReportError(__FILE__, __LINE__, __func__, SDL_GetError());
        return 1;
    }
    const Uint32 rendererFlags = flags.noVsync ? 0 : SDL_RENDERER_PRESENTVSYNC;
    SDL_Renderer* renderer = SDL_CreateRenderer(vrel::g_sdlWindow, -1, rendererFlags);
    if (!renderer) {
        vrel::SDLReportError(__FILE__, __LINE__, __func__, SDL_GetError());
        return 1;
    }
    SDL_Log("%s", title);
    const int status = runFrames(flags, renderer);
    SDL_DestroyRenderer(renderer);
    return status;
}

}  // namespace

int runDemo(int argc, char** argv) {
    const GameFlags flags = parseGameFlags(argc, argv);
    // As the game: the layer keeps the record of the running game and its arguments.
    vrel::SDLInitGame("Orvex", "game", SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC, argc, argv);
    if (vrel::SDLDisplayMissing()) {
        // A window on a driver that shows nothing would run unseen until killed.
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "There is no display to show the game on.");
        vrel::SDLShutdown();
        return 1;
    }
    vrel::SDLControllerInit();
    if (TTF_Init() != 0) vrel::SDLReportError(__FILE__, __LINE__, __func__, TTF_GetError());
    for (int index : flags.ignored) SDL_Log("Ignoring the argument [%s]", argv[index]);

    const LastRun lastRun = readAndMarkLastRun(vrel::SDLGetPrefPath());
    const int status = openWindowAndRun(flags, lastRun);
    if (TTF_WasInit()) TTF_Quit();
    vrel::SDLShutdown();
    return status;
}

}  // namespace game
