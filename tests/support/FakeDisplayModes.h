// A link-time stand-in for SDL's display-mode queries, for test binaries
// only: SDL_GetNumDisplayModes, SDL_GetDisplayMode and
// SDL_GetCurrentDisplayMode answer from a table the test sets, for every
// display index, whether or not SDL's video is up. SDL's own internal calls
// (window creation among them) are untouched.
#pragma once

#include <SDL.h>

#include <vector>

namespace fakedisplaymodes {

SDL_DisplayMode mode(Uint32 format, int w, int h, int refreshRate);

// Back to no modes, a current mode of 1024x768 RGB888, no failures.
void reset();

void setModes(std::vector<SDL_DisplayMode> modes);  // in the order SDL lists them
void setCurrentMode(const SDL_DisplayMode& current);
void setCurrentModeFails(bool fails);  // SDL_GetCurrentDisplayMode answers -1 and writes nothing
void setModeCountFails(bool fails);    // SDL_GetNumDisplayModes answers -1

// The display index of every SDL_GetNumDisplayModes call, in order.
const std::vector<int>& displaysCounted();

}  // namespace fakedisplaymodes
