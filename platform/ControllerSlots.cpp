// Up to four game controllers, each in the slot numbered like the SDL device
// index its joystick had when it was opened (or, when another controller
// holds that slot or the index is beyond the slots, the first free one), with
// its haptic device when that can rumble the way the game does.
#include "ButtonSync.h"
#include "ControllerMapping.h"
#include "HotPlug.h"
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
bool g_sdlSlotEffectRunning[kMaxControllers] = {};
ControllerState g_sdlControllersState[kMaxControllers] = {};

namespace {

constexpr Uint32 kUsableHapticFeatures = SDL_HAPTIC_SINE | SDL_HAPTIC_LEFTRIGHT;
constexpr size_t kGuidTextBytes = 33;  // 32 hexadecimal digits and the terminator

// Instance ids of the joysticks refused for want of a slot, oldest first:
// each is opened when a slot frees, unless it was unplugged first.
std::vector<SDL_JoystickID> g_waitingForSlot;

// Instance ids of the connected joysticks the layer has heard of: their
// plug-in event reached the pump, or the layer looked at them. On removing
// a joystick SDL 2.26 rewrites or drops pending plug-in events by the
// removed one's place among the open joysticks, not by its device index, so
// a joystick plugged in between two removals may never be announced.
std::vector<SDL_JoystickID> g_heardOf;
bool g_removalSinceLastLook = false;

bool contains(const std::vector<SDL_JoystickID>& ids, SDL_JoystickID id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void hearOf(SDL_JoystickID instanceId) {
    if (instanceId >= 0 && !contains(g_heardOf, instanceId)) g_heardOf.push_back(instanceId);
}

void forget(std::vector<SDL_JoystickID>& ids, SDL_JoystickID instanceId) {
    ids.erase(std::remove(ids.begin(), ids.end(), instanceId), ids.end());
}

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
    g_sdlSlotEffectRunning[slot] = false;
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
    if (instanceId < 0 || slotHolding(instanceId) >= 0 || contains(g_waitingForSlot, instanceId)) return;
    g_waitingForSlot.push_back(instanceId);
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

// Bytes 2 and 3 of a GUID hold a check value of the joystick's name (zero
// before SDL 2.26). SDL 2.26 does not match a mapping whose GUID carries a
// non-zero one to the joystick it was made for; without it, the mapping takes,
// as the GUIDs of SDL's own mapping database are written.
SDL_JoystickGUID withoutNameCheck(SDL_JoystickGUID guid) {
    guid.data[2] = 0;
    guid.data[3] = 0;
    return guid;
}

// SDL knows the joystick as a game controller once it has a mapping for it.
bool addDefaultMapping(int deviceIndex) {
    SDL_Joystick* joystick = SDL_JoystickOpen(deviceIndex);
    SDL_Log("Found a joystick without a game controller mapping, attempting to create one...");
    if (!joystick) return false;

    const char* name = SDL_JoystickNameForIndex(deviceIndex);
    const SDL_JoystickGUID guid = SDL_JoystickGetDeviceGUID(deviceIndex);
    char guidText[kGuidTextBytes] = {};
    SDL_JoystickGetGUIDString(guid, guidText, sizeof guidText);
    const int buttons = SDL_JoystickNumButtons(joystick);
    const int axes = SDL_JoystickNumAxes(joystick);
    const int hats = SDL_JoystickNumHats(joystick);
    const int balls = SDL_JoystickNumBalls(joystick);
    SDL_Log("Name:[%s] GUID:[%s]\n, Num Buttons[%d], Axes[%d], Hats[%d], Balls[%d]", name, guidText, buttons, axes,
            hats, balls);
    SDL_JoystickClose(joystick);

    char mappingGuidText[kGuidTextBytes] = {};
    SDL_JoystickGetGUIDString(withoutNameCheck(guid), mappingGuidText, sizeof mappingGuidText);
    char mapping[kControllerMappingBytes];
    BuildControllerMapping(mappingGuidText, name, mapping);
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
    if (g_waitingForSlot.empty()) return;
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

// A joystick that went away may have taken a pending plug-in with it.
void noteRemoval(SDL_JoystickID instanceId) {
    forget(g_heardOf, instanceId);
    g_removalSinceLastLook = true;
}

// By the usual rules, as if their plug-in had come; what the layer has heard
// of shrinks to the joysticks still connected.
void plugInUnheardOfJoysticks() {
    std::vector<SDL_JoystickID> connected;
    for (int deviceIndex = 0; deviceIndex < SDL_NumJoysticks(); ++deviceIndex) {
        const SDL_JoystickID instanceId = SDL_JoystickGetDeviceInstanceID(deviceIndex);
        if (instanceId < 0) continue;
        connected.push_back(instanceId);
        if (!contains(g_heardOf, instanceId)) OnControllerPlugIn(deviceIndex);
    }
    g_heardOf.swap(connected);
}

}  // namespace

void OnJoystickDeviceEventTaken(const SDL_Event& event) {
    if (event.type == SDL_JOYDEVICEADDED) {
        hearOf(SDL_JoystickGetDeviceInstanceID(event.jdevice.which));  // a device index
    } else if (event.type == SDL_JOYDEVICEREMOVED) {
        noteRemoval(event.jdevice.which);  // an instance id
    }
}

void OnPumpDone() {
    if (!g_removalSinceLastLook) return;
    g_removalSinceLastLook = false;
    plugInUnheardOfJoysticks();
}

bool EnumController(int deviceIndex) {
    if (deviceIndex < 0) return false;
    hearOf(SDL_JoystickGetDeviceInstanceID(deviceIndex));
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
        SeedButtons(slot);
        SDL_Log("Input created joystick device");
    } else {
        SDL_Log("Input failed to create joystick device");
    }
    probeHaptics(slot, controller);
    return controller != nullptr;
}

// A device index beyond the slots takes the first free one, or waits for one.
// An index that names no joystick (a stale event) has nothing to open.
void OnControllerPlugIn(int deviceIndex) {
    SDL_Log("Device Plugged In [%d]", deviceIndex);
    const SDL_JoystickID instanceId = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (instanceId < 0) return;
    EnumController(deviceIndex);
    reportMapping(slotHolding(instanceId));
}

void OnControllerUnPlug(int instanceId) {
    SDL_Log("Device Unplugged [%d]", instanceId);
    noteRemoval(instanceId);
    forget(g_waitingForSlot, instanceId);
    for (int slot = 0; slot < kMaxControllers; ++slot) {
        if (g_sdlControllers[slot] && g_sdlJoystickIDs[slot] == instanceId) releaseSlot(slot);
    }
    openWaitingControllers();
}

void SDLControllerInit() {
    clearAllControllerStates();
    g_sdlControllerEnabled = true;
}

// The capability word keeps its value.
void SDLControllerShutdown() {
    g_waitingForSlot.clear();
    g_heardOf.clear();
    g_removalSinceLastLook = false;
    StopFollowingRemaps();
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

// Only -1 (all controllers) has an effect. Controller events follow the
// switch while the game is in the background too, as start-up set them.
void SDLControllerEnable(bool enabled, int slot) {
    if (slot != -1) return;
    g_sdlControllerEnabled = enabled;
    SDL_SetHint("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", enabled ? "1" : "0");
    if (!enabled) clearAllControllerStates();
}

}  // namespace vrel
