// The layer's one reader of SDL's event queue. Events are taken range by
// range; keyboard, text and mouse events and SDL's controller device events
// are left in SDL's queue for other readers.
#include "HotPlug.h"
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
// SDL's queue holds at most this many events (SDL_MAX_QUEUED_EVENTS inside
// SDL). No range takes more in one call, so a filter that puts events back
// for the next frame cannot keep the pump from returning.
constexpr int kMostEventsPerRange = 65535;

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
    if (event.type == SDL_JOYDEVICEADDED || event.type == SDL_JOYDEVICEREMOVED) OnJoystickDeviceEventTaken(event);
    if (filter && filter(event)) return;
    SDLOnEvent(event);
}

// Peeks again after every batch, so events that arrive while one is routed
// (a filter may push some) are taken in the same call, up to the bound.
void drainRange(const EventRange& range, EventFilter filter) {
    SDL_Event batch[kBatchSize];
    for (int takenInCall = 0; takenInCall < kMostEventsPerRange;) {
        const int wanted = SDL_min(kBatchSize, kMostEventsPerRange - takenInCall);
        const int taken = SDL_PeepEvents(batch, wanted, SDL_GETEVENT, range.first, range.last);
        if (taken <= 0) return;
        takenInCall += taken;
        for (int i = 0; i < taken; ++i) route(batch[i], filter);
    }
}

}  // namespace

std::vector<SDL_Event> g_sdlInputEvents = makeInputQueue();

void SDLPumpEvents(EventFilter filter) {
    SDL_PumpEvents();
    for (const EventRange& range : kPumpedRanges) drainRange(range, filter);
    OnPumpDone();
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
        case SDL_DROPFILE:
        case SDL_DROPTEXT:
            SDL_free(event.drop.file);  // SDL allocated it for whoever takes the event
            break;
        default:
            break;
    }
}

}  // namespace vrel
