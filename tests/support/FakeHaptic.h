// A link-time stand-in for SDL's haptic calls, for test binaries only.
// Linking orvex_fake_haptic into a test executable replaces
// SDL_HapticOpenFromJoystick, SDL_HapticQuery, SDL_HapticClose,
// SDL_HapticNewEffect, SDL_HapticUpdateEffect, SDL_HapticRunEffect and
// SDL_HapticStopEffect for the code linked into it (SDL's own internal calls
// are untouched). Real SDL never finds a haptic device on a virtual joystick;
// with the fake a test chooses which joysticks get one and what it offers.
// As SDL does, it refuses to create an effect of a type the device does not
// offer and to change an effect's type in place.
#pragma once

#include <SDL.h>

#include <vector>

namespace fakehaptic {

enum class CallKind { Open, Query, Close, NewEffect, UpdateEffect, RunEffect, StopEffect };

// One call as the fake saw it. Only the fields that the call carries are set;
// the others stay zero / null.
struct Call {
    CallKind kind;
    SDL_Haptic* haptic;      // the device handle passed in (Open: the one returned, or null)
    SDL_Joystick* joystick;  // Open only
    int effectId;            // UpdateEffect, RunEffect, StopEffect: the id passed in; NewEffect: the id returned
    SDL_HapticEffect effect; // NewEffect and UpdateEffect: a copy of the effect passed in
    Uint32 iterations;       // RunEffect only
    int result;              // what the fake answered (Open: 0 or -1; Query: the feature bits)
};

// Forgets every offer, device, setting and recorded call. Devices still open
// count as leaked for the previous test only; call reset() in SetUp.
void reset();

// Joysticks whose SDL_JoystickName equals `joystickName` get a device offering
// `features` (SDL_HAPTIC_* bits). A later offer for the same name replaces it.
void offerDevice(const char* joystickName, unsigned int features);
// Every joystick without an offer of its own gets a device offering `features`.
void offerDeviceToAll(unsigned int features);

// Results the fake gives for effect calls (default: success).
void setNewEffectFails(bool fails);     // SDL_HapticNewEffect answers -1
void setUpdateEffectFails(bool fails);  // SDL_HapticUpdateEffect answers -1
void setRunEffectFails(bool fails);     // SDL_HapticRunEffect answers -1

const std::vector<Call>& calls();
std::vector<Call> callsOf(CallKind kind);

int devicesOpened();  // successful SDL_HapticOpenFromJoystick calls
int devicesClosed();  // SDL_HapticClose calls on a device that was open
int devicesOpen();    // opened - closed: 0 when nothing leaked
int badCloses();      // SDL_HapticClose on null, an unknown or an already closed handle

// Whether `haptic` is a device handed out by the fake and still open.
bool isOpen(SDL_Haptic* haptic);

// Whether an effect of `haptic` is running at a strength above zero, as the
// calls the device accepted left it.
bool isRumbling(SDL_Haptic* haptic);

}  // namespace fakehaptic
