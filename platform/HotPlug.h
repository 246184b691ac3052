// What the pump tells the controller slots beyond the events it routes.
// Private to the module: written by the controller slots, called by the pump.
#pragma once

#include <SDL.h>

namespace vrel {

// Each joystick plug-in or removal the pump takes, before the filter sees it:
// a joystick whose plug-in the game's filter takes is still one the layer
// has heard of, and is never opened behind the game's back.
void OnJoystickDeviceEventTaken(const SDL_Event& event);

// After the pump's last event: when a joystick went away, SDL may have
// dropped the plug-in of another that came meanwhile, so the joysticks
// nobody has heard of are plugged in now.
void OnPumpDone();

}  // namespace vrel
