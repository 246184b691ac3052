// The rule for a controller slot argument. Private to the module; not part of
// the public header.
#pragma once

#include "SDLBoilerplate.h"

namespace vrel {

// One of the slots 0 to kMaxControllers - 1; -1 ("all") and others are not.
constexpr bool IsSlot(int slot) {
    return slot >= 0 && slot < kMaxControllers;
}

}  // namespace vrel
