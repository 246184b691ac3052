/*
 * Builds SDL virtual joysticks from a VirtualPad and removes them by instance id.
 */
#include "VirtualController.h"

#include <string>

namespace orvextest {

const char* refusedJoystickName() {
    // Static, so the returned pointer stays valid for later calls and attached pads.
    static const std::string name = "Refused Stick " + std::string(1100, 'R');
    return name.c_str();
}

int attachVirtualController(const VirtualPad& pad) {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = static_cast<Uint16>(pad.type);
    desc.naxes = static_cast<Uint16>(pad.axes);
    desc.nbuttons = static_cast<Uint16>(pad.buttons);
    desc.nhats = static_cast<Uint16>(pad.hats);
    desc.name = pad.name;
    return SDL_JoystickAttachVirtualEx(&desc);
}

bool detachVirtualController(SDL_JoystickID instanceId) {
    // SDL detaches by device index, so the instance id is first matched against the current
    // indexes. A detach that SDL refuses also gives false.
    for (int deviceIndex = 0; deviceIndex < SDL_NumJoysticks(); ++deviceIndex) {
        if (SDL_JoystickGetDeviceInstanceID(deviceIndex) == instanceId)
            return SDL_JoystickDetachVirtual(deviceIndex) == 0;
    }
    return false;
}

}  // namespace orvextest
