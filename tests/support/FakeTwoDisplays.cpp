/*
 * Sorts each SDL_GetNumVideoDisplays call into one of two counters by whether video is up; both
 * run on for the whole process.
 */
#include "FakeTwoDisplays.h"

#include <SDL.h>

namespace faketwodisplays {

namespace {

int before = 0;
int with = 0;

}  // namespace

int callsBeforeVideo() {
    return before;
}

int callsWithVideo() {
    return with;
}

}  // namespace faketwodisplays

extern "C" int SDL_GetNumVideoDisplays(void) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        ++faketwodisplays::before;
        SDL_SetError("Video subsystem has not been initialized");
        return 0;
    }
    ++faketwodisplays::with;
    return 2;
}
