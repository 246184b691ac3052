/*
 * Answers SDL_GetBasePath with the path last given to set(), or passes the call to the next
 * definition in library search order.
 */
#include "FakeBasePath.h"

#include <SDL.h>
#include <dlfcn.h>

#include <string>

namespace {

bool chosen = false;
std::string chosenPath;

}  // namespace

namespace fakebasepath {

void set(const char* path) {
    chosen = path != nullptr;
    chosenPath = path ? path : "";
}

}  // namespace fakebasepath

extern "C" char* SDL_GetBasePath(void) {
    // A new copy per call, since callers release it with SDL_free.
    if (chosen) return SDL_strdup(chosenPath.c_str());
    using Real = char* (*)(void);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "SDL_GetBasePath"));
    return real ? real() : nullptr;
}
