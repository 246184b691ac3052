// What the haptic device each slot keeps offers, probed when its controller
// was opened; 0 while the slot keeps none. Written by the controller slots,
// read by rumble. Private to the module; not part of the public header.
#pragma once

#include "SDLBoilerplate.h"

namespace vrel {

extern Uint32 g_sdlSlotHapticSupport[kMaxControllers];

// Whether the slot's effect runs: false until the device starts it, and
// again once it is stopped. Written by rumble; the controller slots reset it
// with the device.
extern bool g_sdlSlotEffectRunning[kMaxControllers];

}  // namespace vrel
