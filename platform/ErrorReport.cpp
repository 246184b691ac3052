// The one form every error line of the game takes.
#include "SDLBoilerplate.h"

namespace vrel {

void SDLReportError(const char* file, Uint32 line, const char* function, const char* message) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s:%" SDL_PRIu32 " - %s: \"%s\"", file, line, function, message);
}

}  // namespace vrel
