// Bringing the layer up and down, and the preference directory it keeps.
#include "SDLBoilerplate.h"
#include "UserDirs.h"

#include "OwnGameRecord.h"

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

// SDL falls back to these when no display answers (DISPLAY unset, naming no
// server, or the server dropping the connection); they show nothing.
constexpr const char* kDriversShowingNothing[] = {"offscreen", "dummy"};
constexpr char kNamesRefusedText[] =
    "No preference directory for [%s] [%s]: each name must be one folder name (not empty, \".\" or \"..\", no \"/\")";
constexpr const char* kDisplayMissingText = "No display answered: SDL runs on its [%s] video driver, which shows nothing";

// SDL_VIDEODRIVER may list several drivers, separated by commas; SDL compares
// the names without regard to case.
bool driverAskedFor(const char* driver) {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const size_t length = SDL_strlen(driver);
    while (asked && *asked) {
        const char* end = SDL_strchr(asked, ',');
        const size_t itemLength = end ? static_cast<size_t>(end - asked) : SDL_strlen(asked);
        if (itemLength == length && SDL_strncasecmp(asked, driver, length) == 0) return true;
        asked = end ? end + 1 : nullptr;
    }
    return false;
}

bool showsNothing(const char* driver) {
    for (const char* name : kDriversShowingNothing) {
        if (SDL_strcasecmp(driver, name) == 0) return true;
    }
    return false;
}

void reportMissingDisplay() {
    if (SDLDisplayMissing())
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, kDisplayMissingText, SDL_GetCurrentVideoDriver());
}

}  // namespace

bool SDLDisplayMissing() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && showsNothing(driver) && !driverAskedFor(driver);
}

void SDLInit(const char* organisation, const char* application, Uint32 flags) {
    SDL_ClearError();
    setStartupHints();
    if (SDL_Init(flags) == -1) SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "SDL failed to Init due to: %s", SDL_GetError());
    reportMissingDisplay();
    keepFullscreenOnMultipleDisplays();
    // Before the move into the base directory, so no relative path could ever
    // land in the bundle.
    // Names that could climb out of the data folder, or name none, count as not given.
    if (organisation && application && (!IsSingleFolderName(organisation) || !IsSingleFolderName(application))) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, kNamesRefusedText, organisation, application);
    } else if (organisation && application) {
        SDL_free(g_prefPath);  // a second start-up replaces the first one's
        g_prefPath = SDLMakePrefPath(organisation, application);
    }
    enterBaseDirectory();
    EnumerateDisplayModes(0);
}

void SDLInitGame(const char* organisation, const char* application, Uint32 flags, int argc,
                 const char* const* argv) {
    SDLInit(organisation, application, flags);
    RecordThisGame(argc, argv);
}

void SDLShutdown() {
    SDLControllerShutdown();
    SDLDestroyWindow();
    ForgetThisGame();  // needs the preference directory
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
