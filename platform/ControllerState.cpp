// Readable controller input: button states from the queued button events,
// axis values polled from SDL at each update, read per slot or merged.
#include "ButtonSync.h"
#include "InputQueue.h"
#include "SDLBoilerplate.h"
#include "Slots.h"

#include <atomic>

namespace vrel {

namespace {

constexpr Sint32 kAxisLimit = 32767;  // symmetric, so -32768 never comes back

// SDL applies a mapping added at run time to the open controllers at once,
// sends no release for a button whose meaning moved, and announces the change
// with SDL_CONTROLLERDEVICEREMAPPED, which the game may take from SDL's queue
// before the pump looks. So the layer watches SDL push it: SDL calls the watch
// on whichever thread pushes an event, hence the atomic count.
std::atomic<Uint32> g_remapsSeen{0};
Uint32 g_remapsApplied = 0;

int SDLCALL countRemaps(void* /*unused*/, SDL_Event* event) {
    if (event->type == SDL_CONTROLLERDEVICEREMAPPED) g_remapsSeen.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

bool isButtonEvent(const SDL_Event& event) {
    return event.type == SDL_CONTROLLERBUTTONDOWN || event.type == SDL_CONTROLLERBUTTONUP;
}

// The record of the first slot that holds the joystick with this instance id.
ControllerState* recordOf(SDL_JoystickID instanceId) {
    for (int slot = 0; slot < kMaxControllers; ++slot) {
        if (g_sdlControllers[slot] && g_sdlJoystickIDs[slot] == instanceId) return &g_sdlControllersState[slot];
    }
    return nullptr;
}

// A button the record has no entry for is dropped rather than written past it.
void applyButtonEvent(const SDL_ControllerButtonEvent& event) {
    if (event.button >= kControllerButtons) return;
    if (ControllerState* record = recordOf(event.which)) record->buttons[event.button] = event.state;
}

// Counts and indexes are compared as signed values, so a negative index or an
// error count (-1) never passes.
bool bindingReachable(const SDL_GameControllerButtonBind& bind, int numAxes, int numButtons) {
    switch (bind.bindType) {
    case SDL_CONTROLLER_BINDTYPE_AXIS:
        return bind.value.axis >= 0 && bind.value.axis < numAxes;
    case SDL_CONTROLLER_BINDTYPE_BUTTON:
        return bind.value.button >= 0 && bind.value.button < numButtons;
    default:
        return false;
    }
}

void readButtons(SDL_GameController* controller, ControllerState& record) {
    for (int button = 0; button < kControllerButtons; ++button)
        record.buttons[button] = SDL_GameControllerGetButton(controller, static_cast<SDL_GameControllerButton>(button));
}

// Any remap may have moved the meaning of a held button, so every slot reads
// its buttons again; where the events already agree, nothing changes.
void applyRemaps() {
    const Uint32 seen = g_remapsSeen.load(std::memory_order_relaxed);
    if (seen == g_remapsApplied) return;
    g_remapsApplied = seen;
    for (int slot = 0; slot < kMaxControllers; ++slot) {
        SDL_GameController* controller = g_sdlControllers[slot];
        if (controller && SDL_GameControllerGetAttached(controller)) readButtons(controller, g_sdlControllersState[slot]);
    }
}

void pollAxes(SDL_GameController* controller, ControllerState& record) {
    SDL_Joystick* joystick = SDL_GameControllerGetJoystick(controller);
    const int numAxes = SDL_JoystickNumAxes(joystick);
    const int numButtons = SDL_JoystickNumButtons(joystick);
    for (int axis = 0; axis < kControllerAxes; ++axis) {
        const auto controllerAxis = static_cast<SDL_GameControllerAxis>(axis);
        const SDL_GameControllerButtonBind bind = SDL_GameControllerGetBindForAxis(controller, controllerAxis);
        record.axes[axis] =
            bindingReachable(bind, numAxes, numButtons) ? SDL_GameControllerGetAxis(controller, controllerAxis) : 0;
    }
}

}  // namespace

// Nothing below pumps events, so the queue is read in place and then emptied;
// its storage stays for the next frame.
void SDLControllerUpdate() {
    if (!g_sdlControllerEnabled) {
        g_sdlInputEvents.clear();
        return;
    }
    for (const SDL_Event& event : g_sdlInputEvents) {
        if (isButtonEvent(event)) applyButtonEvent(event.cbutton);
    }
    g_sdlInputEvents.clear();
    applyRemaps();

    // A detached controller keeps its last values until its slot is freed.
    for (int slot = 0; slot < kMaxControllers; ++slot) {
        SDL_GameController* controller = g_sdlControllers[slot];
        if (controller && SDL_GameControllerGetAttached(controller)) pollAxes(controller, g_sdlControllersState[slot]);
    }
}

// SDL's controller reads a button held at the open as pressed, but no event
// says so. The watch is put back at every open, since SDL_Quit drops it; SDL
// keeps one watch per callback only if the old one is removed first.
void SeedButtons(int slot) {
    if (!IsSlot(slot) || !g_sdlControllers[slot]) return;
    SDL_DelEventWatch(countRemaps, nullptr);
    SDL_AddEventWatch(countRemaps, nullptr);
    readButtons(g_sdlControllers[slot], g_sdlControllersState[slot]);
}

void StopFollowingRemaps() {
    SDL_DelEventWatch(countRemaps, nullptr);
    g_remapsApplied = g_remapsSeen.load(std::memory_order_relaxed);
}

bool OnControllerButtonEvent(const SDL_Event& event) {
    applyButtonEvent(event.cbutton);
    return false;
}

Uint8 SDLControllerGetButton(SDL_GameControllerButton button, int slot) {
    if (button < 0 || button >= kControllerButtons) return 0;
    if (IsSlot(slot)) return g_sdlControllersState[slot].buttons[button];
    if (slot != -1) return 0;
    Uint8 pressed = 0;
    for (const ControllerState& record : g_sdlControllersState) pressed |= record.buttons[button];
    return pressed;
}

Sint16 SDLControllerGetAxis(SDL_GameControllerAxis axis, int slot) {
    if (axis < 0 || axis >= kControllerAxes) return 0;
    Sint32 value = 0;
    if (IsSlot(slot)) {
        value = g_sdlControllersState[slot].axes[axis];
    } else if (slot == -1) {
        for (const ControllerState& record : g_sdlControllersState) value += record.axes[axis];
    }
    return static_cast<Sint16>(SDL_clamp(value, -kAxisLimit, kAxisLimit));
}

}  // namespace vrel
