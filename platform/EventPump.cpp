// The layer's one reader of SDL's event queue. Events are taken range by
// range; keyboard, text and mouse events and SDL's controller device events
// are left in SDL's queue for other readers.
#include "InputQueue.h"
#include "SDLBoilerplate.h"

namespace vrel {

namespace {

std::vector<SDL_Event> makeInputQueue() {
    std::vector<SDL_Event> queue;
    queue.reserve(kInputQueueReserve);
    return queue;
}

constexpr int kBatchSize = 16;

struct EventRange {
    Uint32 first;
    Uint32 last;  // inclusive
};

constexpr EventRange kPumpedRanges[] = {
    {SDL_FIRSTEVENT, SDL_SYSWMEVENT},          // quit, life-cycle, window, window manager
    {SDL_FINGERDOWN, SDL_LASTEVENT},           // touch, gesture, clipboard, drop, user
    {SDL_JOYAXISMOTION, SDL_CONTROLLERBUTTONUP},  // joystick, controller axis and button
};

void route(const SDL_Event& event, EventFilter filter) {
    if (filter && filter(event)) return;
    SDLOnEvent(event);
}

// Peeks again after every batch, so events that arrive while one is routed
// (a filter may push some) are taken in the same call.
void drainRange(const EventRange& range, EventFilter filter) {
    SDL_Event batch[kBatchSize];
    for (;;) {
        const int taken = SDL_PeepEvents(batch, kBatchSize, SDL_GETEVENT, range.first, range.last);
        if (taken <= 0) return;
        for (int i = 0; i < taken; ++i) route(batch[i], filter);
    }
}

}  // namespace

std::vector<SDL_Event> g_sdlInputEvents = makeInputQueue();

void SDLPumpEvents(EventFilter filter) {
    SDL_PumpEvents();
    for (const EventRange& range : kPumpedRanges) drainRange(range, filter);
}

void SDLOnEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_JOYDEVICEREMOVED:
            OnControllerUnPlug(event.jdevice.which);  // an instance id
            break;
        case SDL_JOYDEVICEADDED:
            OnControllerPlugIn(event.jdevice.which);  // a device index
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            g_sdlInputEvents.push_back(event);
            break;
        default:
            break;
    }
}

}  // namespace vrel
