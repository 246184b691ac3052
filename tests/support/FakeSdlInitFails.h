// A link-time stand-in for SDL_Init, for test binaries only: it starts
// nothing, sets SDL's error text to kError and answers -1.
#pragma once

#include <SDL.h>

namespace fakesdlinit {

constexpr const char* kError = "No available video device";

int calls();
Uint32 lastFlags();

}  // namespace fakesdlinit
