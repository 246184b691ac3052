#include "DemoFont.h"

#include "SDLBoilerplate.h"

namespace game {

namespace {

constexpr size_t kPathBytes = 260;

// SDL's base directory is Contents/MacOS/ on Linux and Contents/Resources/ in
// a macOS bundle; from either, ../Resources/ is the bundle's resources folder.
constexpr const char* kFontInBundle = "../Resources/fonts/DejaVuSans.ttf";

constexpr int kLinesPerFrame = 30;
constexpr int kSmallestSize = 12;
constexpr int kLargestSize = 48;

}  // namespace

TTF_Font* openDemoFont(int pointSize) {
    char* basePath = SDL_GetBasePath();
    if (!basePath) {
        vrel::SDLReportError(__FILE__, __LINE__, __func__, "no base directory; the demo shows no text");
        return nullptr;
    }
    char path[kPathBytes] = {};
    SDL_snprintf(path, sizeof path, "%s%s", basePath, kFontInBundle);  // SDL ends basePath with a separator
    SDL_free(basePath);

    TTF_Font* font = TTF_OpenFont(path, pointSize);
    if (!font) vrel::SDLReportError(__FILE__, __LINE__, __func__, TTF_GetError());
    return font;
}

int demoFontSize(int height) {
    return SDL_clamp(height / kLinesPerFrame, kSmallestSize, kLargestSize);
}

}  // namespace game
