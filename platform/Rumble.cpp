// Rumble: one effect of unbounded length per slot's haptic device, created
// and started by the first request and changed in place by every later one.
#include "SDLBoilerplate.h"

namespace vrel {

namespace {

constexpr Uint16 kSinePeriodMs = 100;

// The capability word of the last haptic probe picks the effect kind; with
// neither kind the all-zero description goes to SDL as it is.
SDL_HapticEffect describeRumble(Uint16 largeMotor, Uint16 smallMotor) {
    SDL_HapticEffect effect;
    SDL_zero(effect);
    if (g_sdlHapticSupport & SDL_HAPTIC_LEFTRIGHT) {
        effect.leftright.type = SDL_HAPTIC_LEFTRIGHT;
        effect.leftright.length = SDL_HAPTIC_INFINITY;
        effect.leftright.large_magnitude = largeMotor;
        effect.leftright.small_magnitude = smallMotor;
    } else if (g_sdlHapticSupport & SDL_HAPTIC_SINE) {
        // A sine has one magnitude; a quarter of the sum keeps it in 0..32767.
        const Uint32 sum = static_cast<Uint32>(largeMotor) + smallMotor;
        effect.periodic.type = SDL_HAPTIC_SINE;
        effect.periodic.length = SDL_HAPTIC_INFINITY;
        effect.periodic.period = kSinePeriodMs;
        effect.periodic.magnitude = static_cast<Sint16>(sum / 4);
    }
    return effect;
}

}  // namespace

void CreateOrUpdateHapticEffect(int slot, SDL_HapticEffect& effect) {
    if (slot < 0 || slot >= kMaxControllers) return;
    SDL_Haptic* device = g_sdlHaptics[slot];
    if (!device) return;
    int& effectId = g_sdlHapticEffectIDs[slot];
    if (effectId >= 0) {
        SDL_HapticUpdateEffect(device, effectId, &effect);
        return;
    }
    // A failed creation leaves a negative id, so the next request tries again.
    effectId = SDL_HapticNewEffect(device, &effect);
    if (effectId >= 0) SDL_HapticRunEffect(device, effectId, 1);
}

void SDLHapticSetRumble(Uint16 largeMotor, Uint16 smallMotor, int slot) {
    if (slot < -1 || slot >= kMaxControllers) return;
    SDL_HapticEffect effect = describeRumble(largeMotor, smallMotor);
    if (slot != -1) {
        CreateOrUpdateHapticEffect(slot, effect);
        return;
    }
    for (int each = 0; each < kMaxControllers; ++each) CreateOrUpdateHapticEffect(each, effect);
}

}  // namespace vrel
