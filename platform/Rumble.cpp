// Rumble: one effect of unbounded length per slot's haptic device, created
// and started by the first request and changed in place by every later one.
#include "SDLBoilerplate.h"
#include "Slots.h"
#include "SlotHaptics.h"

namespace vrel {

namespace {

constexpr Uint16 kSinePeriodMs = 100;

// The kind follows what the slot's own device offers: SDL cannot change an
// effect's type in place, nor create one its device does not offer.
SDL_HapticEffect describeRumble(Uint32 features, Uint16 largeMotor, Uint16 smallMotor) {
    SDL_HapticEffect effect;
    SDL_zero(effect);
    if (features & SDL_HAPTIC_LEFTRIGHT) {
        effect.leftright.type = SDL_HAPTIC_LEFTRIGHT;
        effect.leftright.length = SDL_HAPTIC_INFINITY;
        effect.leftright.large_magnitude = largeMotor;
        effect.leftright.small_magnitude = smallMotor;
    } else if (features & SDL_HAPTIC_SINE) {
        // A sine has one magnitude; a quarter of the sum keeps it in 0..32767.
        const Uint32 sum = static_cast<Uint32>(largeMotor) + smallMotor;
        effect.periodic.type = SDL_HAPTIC_SINE;
        effect.periodic.length = SDL_HAPTIC_INFINITY;
        effect.periodic.period = kSinePeriodMs;
        effect.periodic.magnitude = static_cast<Sint16>(sum / 4);
    }
    return effect;
}

// False when the device refused the description. A running effect is changed
// in place, not restarted; one the device refused to start, or that was
// stopped, starts with the next description it accepts.
bool createOrUpdate(int slot, SDL_HapticEffect& effect) {
    SDL_Haptic* device = g_sdlHaptics[slot];
    int& effectId = g_sdlHapticEffectIDs[slot];
    bool& running = g_sdlSlotEffectRunning[slot];
    if (effectId >= 0) {
        if (SDL_HapticUpdateEffect(device, effectId, &effect) < 0) return false;
    } else {
        // A failed creation leaves a negative id, so the next request tries again.
        effectId = SDL_HapticNewEffect(device, &effect);
        if (effectId < 0) return false;
    }
    if (!running) running = SDL_HapticRunEffect(device, effectId, 1) == 0;
    return true;
}

// A running effect the device would not set to zero (one of the game's own,
// of another type) is stopped instead, so 0, 0 always ends the rumble.
void rumbleSlot(int slot, Uint16 largeMotor, Uint16 smallMotor) {
    if (!g_sdlHaptics[slot]) return;
    SDL_HapticEffect effect = describeRumble(g_sdlSlotHapticSupport[slot], largeMotor, smallMotor);
    const bool refused = !createOrUpdate(slot, effect);
    if (refused && largeMotor == 0 && smallMotor == 0 && g_sdlHapticEffectIDs[slot] >= 0 &&
        SDL_HapticStopEffect(g_sdlHaptics[slot], g_sdlHapticEffectIDs[slot]) == 0)
        g_sdlSlotEffectRunning[slot] = false;
}

}  // namespace

void CreateOrUpdateHapticEffect(int slot, SDL_HapticEffect& effect) {
    if (IsSlot(slot) && g_sdlHaptics[slot]) createOrUpdate(slot, effect);
}

void SDLHapticSetRumble(Uint16 largeMotor, Uint16 smallMotor, int slot) {
    if (IsSlot(slot)) rumbleSlot(slot, largeMotor, smallMotor);
    if (slot != -1) return;
    for (int each = 0; each < kMaxControllers; ++each) rumbleSlot(each, largeMotor, smallMotor);
}

}  // namespace vrel
