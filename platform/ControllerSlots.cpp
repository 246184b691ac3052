// Up to four game controllers, each in the slot numbered like the SDL device
// index its joystick had when it was opened (or, when another controller
// holds that slot, the first free one), with its haptic device when that can
// rumble the way the game does.
#include "ControllerMapping.h"
#include "SDLBoilerplate.h"
#include "Slots.h"
#include "SlotHaptics.h"

#include <algorithm>
#include <vector>

namespace vrel {

bool g_sdlControllerEnabled = false;
SDL_GameController* g_sdlControllers[kMaxControllers] = {};
SDL_JoystickID g_sdlJoystickIDs[kMaxControllers] = {-1, -1, -1, -1};
SDL_Haptic* g_sdlHaptics[kMaxControllers] = {};
int g_sdlHapticEffectIDs[kMaxControllers] = {-1, -1, -1, -1};
Uint32 g_sdlHapticSupport = 0;
Uint32 g_sdlSlotHapticSupport[kMaxControllers] = {};
ControllerState g_sdlControllersState[kMaxControllers] = {};

namespace {

constexpr Uint32 kUsableHapticFeatures = SDL_HAPTIC_SINE | SDL_HAPTIC_LEFTRIGHT;
constexpr size_t kGuidTextBytes = 33;  // 32 hexadecimal digits and the terminator

// Instance ids of the joysticks refused for want of a slot, oldest first:
// each is opened when a slot frees, unless it was unplugged first.
std::vector<SDL_JoystickID> g_waitingForSlot;

// The slot that holds the joystick with this instance id, or -1.
int slotHolding(SDL_JoystickID instanceId) {
    for (int slot = 0; slot < kMaxControllers; ++slot)
        if (g_sdlControllers[slot] && g_sdlJoystickIDs[slot] == instanceId) return slot;
    return -1;
}

void clearControllerState(int slot) {
    SDL_memset(&g_sdlControllersState[slot], 0, sizeof g_sdlControllersState[slot]);
}

void clearAllControllerStates() {
    SDL_memset(g_sdlControllersState, 0, sizeof g_sdlControllersState);
}

// An effect id belongs to its device, so it goes with it.
void releaseHaptic(int slot) {
    if (!g_sdlHaptics[slot]) return;
    SDL_HapticClose(g_sdlHaptics[slot]);
    g_sdlHaptics[slot] = nullptr;
    g_sdlHapticEffectIDs[slot] = -1;
    g_sdlSlotHapticSupport[slot] = 0;
}

void releaseSlot(int slot) {
    releaseHaptic(slot);
    SDL_GameControllerClose(g_sdlControllers[slot]);
    g_sdlControllers[slot] = nullptr;
    g_sdlJoystickIDs[slot] = -1;
    clearControllerState(slot);
}

int firstFreeSlot() {
    for (int slot = 0; slot < kMaxControllers; ++slot)
        if (!g_sdlControllers[slot]) return slot;
    return -1;
}

// A device takes the slot numbered like its index when that is free or holds
// a controller whose removal is not handled yet; otherwise the first free
// slot, so an attached controller is never overwritten. -1 when none is free.
int chooseSlot(int deviceIndex) {
    if (IsSlot(deviceIndex) && !SDLControllerIsConnected(deviceIndex)) return deviceIndex;
    return firstFreeSlot();
}

int deviceIndexOf(SDL_JoystickID instanceId) {
    for (int deviceIndex = 0; deviceIndex < SDL_NumJoysticks(); ++deviceIndex)
        if (SDL_JoystickGetDeviceInstanceID(deviceIndex) == instanceId) return deviceIndex;
    return -1;
}

void waitForSlot(int deviceIndex) {
    const SDL_JoystickID instanceId = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (instanceId < 0 || slotHolding(instanceId) >= 0) return;
    if (std::find(g_waitingForSlot.begin(), g_waitingForSlot.end(), instanceId) != g_waitingForSlot.end()) return;
    g_waitingForSlot.push_back(instanceId);
}

void stopWaiting(SDL_JoystickID instanceId) {
    g_waitingForSlot.erase(std::remove(g_waitingForSlot.begin(), g_waitingForSlot.end(), instanceId),
                           g_waitingForSlot.end());
}

void reportMapping(int slot) {
    if (!IsSlot(slot) || !g_sdlControllers[slot]) return;
    char* mapping = SDL_GameControllerMapping(g_sdlControllers[slot]);
    if (mapping) {
        SDL_Log("Game Controller Setup: mapping[%s]", mapping);
        SDL_free(mapping);
    } else {
        SDL_Log("Game Controller Setup: no mapping?!");
    }
}

// SDL knows the joystick as a game controller once it has a mapping for it.
bool addDefaultMapping(int deviceIndex) {
    SDL_Joystick* joystick = SDL_JoystickOpen(deviceIndex);
    SDL_Log("Found a joystick without a game controller mapping, attempting to create one...");
    if (!joystick) return false;

    const char* name = SDL_JoystickNameForIndex(deviceIndex);
    char guidText[kGuidTextBytes] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(deviceIndex), guidText, sizeof guidText);
    const int buttons = SDL_JoystickNumButtons(joystick);
    const int axes = SDL_JoystickNumAxes(joystick);
    const int hats = SDL_JoystickNumHats(joystick);
    const int balls = SDL_JoystickNumBalls(joystick);
    SDL_Log("Name:[%s] GUID:[%s]\n, Num Buttons[%d], Axes[%d], Hats[%d], Balls[%d]", name, guidText, buttons, axes,
            hats, balls);
    SDL_JoystickClose(joystick);

    char mapping[kControllerMappingBytes];
    BuildControllerMapping(guidText, name, mapping);
    return SDL_GameControllerAddMapping(mapping) >= 0 && SDL_IsGameController(deviceIndex);
}

// The capability word is shared by all slots: every probe overwrites it.
// Rumble follows what the slot's own device offers.
void probeHaptics(int slot, SDL_GameController* controller) {
    SDL_Haptic* haptic = controller ? SDL_HapticOpenFromJoystick(SDL_GameControllerGetJoystick(controller)) : nullptr;
    g_sdlHapticSupport = haptic ? SDL_HapticQuery(haptic) : 0;
    if (haptic && (g_sdlHapticSupport & kUsableHapticFeatures)) {
        SDL_Log("Input detects expected haptic support.");
        g_sdlHaptics[slot] = haptic;
        g_sdlSlotHapticSupport[slot] = g_sdlHapticSupport;
    } else if (haptic) {
        SDL_Log("Input detects haptic, but not enough support to use.");
        SDL_HapticClose(haptic);
    } else {
        SDL_Log("Haptic for joystick not detected.");
        SDL_ClearError();
    }
}

// Oldest first, while a slot is free; one refused again waits again.
void openWaitingControllers() {
    std::vector<SDL_JoystickID> waiting;
    waiting.swap(g_waitingForSlot);
    for (const SDL_JoystickID instanceId : waiting) {
        const int deviceIndex = deviceIndexOf(instanceId);
        if (deviceIndex < 0) continue;
        if (firstFreeSlot() < 0) {
            g_waitingForSlot.push_back(instanceId);
            continue;
        }
        EnumController(deviceIndex);
        reportMapping(slotHolding(instanceId));
    }
}

}  // namespace

bool EnumController(int deviceIndex) {
    if (deviceIndex < 0) return false;
    // SDL rewrites the device index of a pending plug-in event when a device
    // goes away, and may make it name a joystick a slot already holds: a
    // repeated plug-in reopens nothing.
    if (slotHolding(SDL_JoystickGetDeviceInstanceID(deviceIndex)) >= 0) return false;
    if (!SDL_IsGameController(deviceIndex) && !addDefaultMapping(deviceIndex)) {
        SDL_Log("Input failed to create joystick device because it is not a known Game Controller");
        return false;
    }
    const int slot = chooseSlot(deviceIndex);
    if (slot < 0) {
        SDL_Log("Input has too many connected joysticks.");
        waitForSlot(deviceIndex);
        return false;
    }
    // A controller whose removal has not been handled yet would otherwise be
    // overwritten and never closed, together with its haptic device.
    if (g_sdlControllers[slot]) releaseSlot(slot);

    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller) {
        g_sdlControllers[slot] = controller;
        g_sdlJoystickIDs[slot] = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        SDL_Log("Input created joystick device");
    } else {
        SDL_Log("Input failed to create joystick device");
    }
    probeHaptics(slot, controller);
    return controller != nullptr;
}

void OnControllerPlugIn(int deviceIndex) {
    SDL_Log("Device Plugged In [%d]", deviceIndex);
    if (!IsSlot(deviceIndex)) {
        waitForSlot(deviceIndex);
        return;
    }
    EnumController(deviceIndex);
    reportMapping(slotHolding(SDL_JoystickGetDeviceInstanceID(deviceIndex)));
}

void OnControllerUnPlug(int instanceId) {
    SDL_Log("Device Unplugged [%d]", instanceId);
    stopWaiting(instanceId);
    bool freed = false;
    for (int slot = 0; slot < kMaxControllers; ++slot) {
        if (!g_sdlControllers[slot] || g_sdlJoystickIDs[slot] != instanceId) continue;
        releaseSlot(slot);
        freed = true;
    }
    if (freed) openWaitingControllers();
}

void SDLControllerInit() {
    clearAllControllerStates();
    g_sdlControllerEnabled = true;
}

// The capability word keeps its value.
void SDLControllerShutdown() {
    g_waitingForSlot.clear();
    for (int slot = 0; slot < kMaxControllers; ++slot) {
        if (!g_sdlControllers[slot]) continue;
        SDL_Log("Input unacquiring and releasing joystick\n");
        releaseSlot(slot);
    }
    clearAllControllerStates();
    g_sdlControllerEnabled = false;
}

bool SDLControllerIsConnected(int slot) {
    if (slot == -1) {
        for (int i = 0; i < kMaxControllers; ++i)
            if (SDLControllerIsConnected(i)) return true;
        return false;
    }
    return IsSlot(slot) && g_sdlControllers[slot] && SDL_GameControllerGetAttached(g_sdlControllers[slot]);
}

// Only -1 (all controllers) has an effect. Switching on leaves the
// background-events hint as it is.
void SDLControllerEnable(bool enabled, int slot) {
    if (slot != -1) return;
    g_sdlControllerEnabled = enabled;
    if (enabled) return;
    SDL_SetHint("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "0");
    clearAllControllerStates();
}

}  // namespace vrel
