/*
 * Counts SDL_Init calls and keeps the latest flags for the whole process, so compare calls()
 * before and after.
 */
#include "FakeSdlInitFails.h"

namespace fakesdlinit {

namespace {

int callCount = 0;
Uint32 flagsSeen = 0;

}  // namespace

int calls() {
    return callCount;
}

Uint32 lastFlags() {
    return flagsSeen;
}

}  // namespace fakesdlinit

extern "C" int SDL_Init(Uint32 flags) {
    ++fakesdlinit::callCount;
    fakesdlinit::flagsSeen = flags;
    return SDL_SetError("%s", fakesdlinit::kError);
}
