// The layer's queue of controller button events: filled by SDLOnEvent,
// drained by SDLControllerUpdate. Private to the module; not part of the
// public header.
#pragma once

#include <SDL.h>

#include <vector>

namespace vrel {

constexpr size_t kInputQueueReserve = 32;

extern std::vector<SDL_Event> g_sdlInputEvents;

}  // namespace vrel
