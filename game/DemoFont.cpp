#include "DemoFont.h"

#include "SDLBoilerplate.h"

#include <string>

namespace game {

namespace {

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
    // Whole, however deep the bundle lies: a cut path would name another file.
    const std::string path = std::string(basePath) + kFontInBundle;  // SDL ends basePath with a separator
    SDL_free(basePath);

    TTF_Font* font = TTF_OpenFont(path.c_str(), pointSize);
    if (!font) vrel::SDLReportError(__FILE__, __LINE__, __func__, TTF_GetError());
    return font;
}

int demoFontSize(int height) {
    return SDL_clamp(height / kLinesPerFrame, kSmallestSize, kLargestSize);
}

}  // namespace game
