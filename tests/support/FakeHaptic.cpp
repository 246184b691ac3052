/*
 * Plays the part of haptic devices for the SDL_Haptic calls, keeping offers, devices, failure
 * switches and a call log in one static State. An open looks up the joystick's offer and, if there
 * is one, creates a Device whose address becomes the handle. Later calls turn that handle back
 * into an open Device, change its effects if the call is accepted, and log the call whether it
 * succeeded or not. Tests make offers before the code under test opens a joystick, then read the
 * log, the counters or isRumbling().
 */
#include "FakeHaptic.h"

#include <deque>
#include <map>
#include <optional>
#include <string>

namespace fakehaptic {

namespace {

// What the device holds of one effect: the description it last accepted.
struct Effect {
    SDL_HapticEffect description;
    bool running;
};

struct Device {
    SDL_Joystick* joystick;
    unsigned int features;
    bool open;
    std::vector<Effect> effects;  // indexed by effect id
};

// Strength is judged by type: for left/right either motor above zero is enough, for sine the
// magnitude counts. Other nonzero types count as strong whatever their fields hold.
bool hasStrength(const SDL_HapticEffect& effect) {
    switch (effect.type) {
    case SDL_HAPTIC_LEFTRIGHT:
        return effect.leftright.large_magnitude || effect.leftright.small_magnitude;
    case SDL_HAPTIC_SINE:
        return effect.periodic.magnitude != 0;
    default:
        return effect.type != 0;
    }
}

// Accepts a null device, so callers can pass findOpenDevice()'s result straight in. The pointer
// goes into a vector, so it must not be kept past the next SDL_HapticNewEffect on that device.
Effect* findEffect(Device* device, int id) {
    if (!device || id < 0 || id >= static_cast<int>(device->effects.size())) return nullptr;
    return &device->effects[static_cast<size_t>(id)];
}

// The fake's state; a deque keeps each Device at a fixed address, which is
// the SDL_Haptic* handed out (never dereferenced as one).
struct State {
    std::map<std::string, unsigned int> offersByName;
    std::optional<unsigned int> offerForAll;
    std::deque<Device> devices;
    std::vector<Call> calls;
    bool newEffectFails = false;
    bool updateEffectFails = false;
    bool runEffectFails = false;
    int opened = 0;
    int closed = 0;
    int badCloses = 0;
};

State& state() {
    static State instance;
    return instance;
}

SDL_Haptic* handleOf(Device& device) {
    return reinterpret_cast<SDL_Haptic*>(&device);
}

// Compares addresses without reading through the handle, so an unknown or null one simply finds
// nothing. Closed devices are found too, as they stay in the deque until reset().
Device* findDevice(SDL_Haptic* haptic) {
    for (Device& device : state().devices)
        if (handleOf(device) == haptic) return &device;
    return nullptr;
}

Device* findOpenDevice(SDL_Haptic* haptic) {
    Device* device = findDevice(haptic);
    return device && device->open ? device : nullptr;
}

// An offer by name wins over the general one; a joystick whose name is null can still get the
// general one. A null joystick gets nothing.
std::optional<unsigned int> offerFor(SDL_Joystick* joystick) {
    const char* name = joystick ? SDL_JoystickName(joystick) : nullptr;
    if (name) {
        auto byName = state().offersByName.find(name);
        if (byName != state().offersByName.end()) return byName->second;
    }
    if (joystick) return state().offerForAll;
    return std::nullopt;
}

// Callers fill in the remaining fields through the returned reference at once, since the next
// record() may move the vector's elements.
Call& record(CallKind kind, SDL_Haptic* haptic) {
    Call call{};
    call.kind = kind;
    call.haptic = haptic;
    state().calls.push_back(call);
    return state().calls.back();
}

}  // namespace

// Handles from before this call must not be used after it: their Devices are gone, and a later
// Device may get the same address.
void reset() {
    state() = State{};
}

// Offers are read when a joystick is opened and copied into the Device, so a change here leaves
// devices already open as they were.
void offerDevice(const char* joystickName, unsigned int features) {
    state().offersByName[joystickName] = features;
}

void offerDeviceToAll(unsigned int features) {
    state().offerForAll = features;
}

void setNewEffectFails(bool fails) {
    state().newEffectFails = fails;
}

void setUpdateEffectFails(bool fails) {
    state().updateEffectFails = fails;
}

void setRunEffectFails(bool fails) {
    state().runEffectFails = fails;
}

const std::vector<Call>& calls() {
    return state().calls;
}

// Returns copies, which later calls leave alone, whereas the list behind calls() keeps growing.
std::vector<Call> callsOf(CallKind kind) {
    std::vector<Call> matching;
    for (const Call& call : state().calls)
        if (call.kind == kind) matching.push_back(call);
    return matching;
}

int devicesOpened() {
    return state().opened;
}

int devicesClosed() {
    return state().closed;
}

int devicesOpen() {
    return state().opened - state().closed;
}

int badCloses() {
    return state().badCloses;
}

bool isOpen(SDL_Haptic* haptic) {
    return findOpenDevice(haptic) != nullptr;
}

// No time passes here: an effect that was run counts as running until it is stopped or its device
// closed, whatever its length or iterations. Updating a running left/right effect to 0/0 makes
// this false, and a nonzero update makes it true again without another run.
bool isRumbling(SDL_Haptic* haptic) {
    const Device* device = findOpenDevice(haptic);
    if (!device) return false;
    for (const Effect& effect : device->effects)
        if (effect.running && hasStrength(effect.description)) return true;
    return false;
}

}  // namespace fakehaptic

using fakehaptic::Call;
using fakehaptic::CallKind;

// SDL's failures set its error text; the fake does the same so that callers
// which clear or report it behave as they would with real SDL.
extern "C" {

SDL_Haptic* SDL_HapticOpenFromJoystick(SDL_Joystick* joystick) {
    using namespace fakehaptic;
    const std::optional<unsigned int> features = offerFor(joystick);
    SDL_Haptic* handle = nullptr;
    if (features) {
        // Opening the same joystick twice makes two Devices with separate handles and effects, and
        // each needs its own close.
        state().devices.push_back(Device{joystick, *features, true, {}});
        handle = handleOf(state().devices.back());
        ++state().opened;
    } else {
        SDL_SetError("Haptic: Joystick isn't a haptic device.");
    }
    Call& call = record(CallKind::Open, handle);
    call.joystick = joystick;
    call.result = handle ? 0 : -1;
    return handle;
}

unsigned int SDL_HapticQuery(SDL_Haptic* haptic) {
    using namespace fakehaptic;
    const Device* device = findOpenDevice(haptic);
    if (!device) SDL_SetError("Haptic: Invalid haptic device identifier");
    const unsigned int features = device ? device->features : 0;
    record(CallKind::Query, haptic).result = static_cast<int>(features);
    return features;
}

void SDL_HapticClose(SDL_Haptic* haptic) {
    using namespace fakehaptic;
    // Logged before the check, so bad closes show up among the calls as well as in badCloses().
    record(CallKind::Close, haptic);
    Device* device = findOpenDevice(haptic);
    if (!device) {
        ++state().badCloses;
        return;
    }
    device->open = false;
    ++state().closed;
}

int SDL_HapticNewEffect(SDL_Haptic* haptic, SDL_HapticEffect* effect) {
    using namespace fakehaptic;
    Device* device = findOpenDevice(haptic);
    // The effect's type is a feature bit: a device offering just SDL_HAPTIC_SINE has no bit in
    // common with SDL_HAPTIC_LEFTRIGHT, so that effect is refused.
    const bool unsupported = device && effect && !(device->features & effect->type);
    const bool fails = !device || !effect || unsupported || state().newEffectFails;
    if (fails) SDL_SetError(unsupported ? "Haptic: Effect not supported by haptic device." : "Haptic: Unable to create effect.");
    // The id is the size before the push, so a device's first effect gets 0 and its second 1.
    // Effects are not removed one by one, which keeps earlier ids valid.
    const int id = fails ? -1 : static_cast<int>(device->effects.size());
    if (!fails) device->effects.push_back(Effect{*effect, false});
    Call& call = record(CallKind::NewEffect, haptic);
    if (effect) call.effect = *effect;
    call.effectId = id;
    call.result = id;
    return id;
}

int SDL_HapticUpdateEffect(SDL_Haptic* haptic, int effect, SDL_HapticEffect* data) {
    using namespace fakehaptic;
    Effect* held = findEffect(findOpenDevice(haptic), effect);
    const bool typeChanges = held && data && data->type != held->description.type;
    const bool fails = !held || !data || typeChanges || state().updateEffectFails;
    if (fails) SDL_SetError(typeChanges ? "Haptic: Updating effect type is illegal." : "Haptic: Unable to update effect.");
    // A refused update leaves the last accepted description in place. The running flag is
    // untouched either way, so an update neither starts nor stops an effect.
    if (!fails) held->description = *data;
    Call& call = record(CallKind::UpdateEffect, haptic);
    call.effectId = effect;
    if (data) call.effect = *data;
    call.result = fails ? -1 : 0;
    return call.result;
}

// The iteration count is logged but has no influence on how long the effect runs.
int SDL_HapticRunEffect(SDL_Haptic* haptic, int effect, Uint32 iterations) {
    using namespace fakehaptic;
    Effect* held = findEffect(findOpenDevice(haptic), effect);
    const bool fails = !held || state().runEffectFails;
    if (fails) SDL_SetError("Haptic: Unable to run effect.");
    if (!fails) held->running = true;
    Call& call = record(CallKind::RunEffect, haptic);
    call.effectId = effect;
    call.iterations = iterations;
    call.result = fails ? -1 : 0;
    return call.result;
}

// Stopping an effect that exists but is not running succeeds with 0; an unknown id or a closed
// device gives -1.
int SDL_HapticStopEffect(SDL_Haptic* haptic, int effect) {
    using namespace fakehaptic;
    Effect* held = findEffect(findOpenDevice(haptic), effect);
    if (!held) SDL_SetError("Haptic: Unable to stop effect.");
    if (held) held->running = false;
    Call& call = record(CallKind::StopEffect, haptic);
    call.effectId = effect;
    call.result = held ? 0 : -1;
    return call.result;
}

}  // extern "C"
