// Attaches a virtual joystick through SDL, the one way tests plug a
// controller in. The defaults make a game controller with the buttons and
// axes the layer's record holds.
#pragma once

#include <SDL.h>

namespace orvextest {

struct VirtualPad {
    const char* name = nullptr;  // null: SDL's own, "Virtual Joystick"
    SDL_JoystickType type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    int axes = SDL_CONTROLLER_AXIS_MAX;
    int buttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
    int hats = 0;
};

// A name so long that the layer's mapping text for the joystick is cut before
// its first binding. SDL refuses such a mapping, so a joystick of unknown
// type with this name never becomes a game controller: the refusal path.
const char* refusedJoystickName();

// The new device index, or -1 with SDL's error set.
int attachVirtualController(const VirtualPad& pad = {});

// Detaches the virtual joystick with this instance id, wherever removals
// before it have moved its device index. False when none has it.
bool detachVirtualController(SDL_JoystickID instanceId);

}  // namespace orvextest
