// Game controllers drive the launcher window: their button and left-stick
// events become the moves, picks, toggles, Launch and Close of PadActions.h,
// acted on the widgets directly. The controller's input does not come
// through the window system, so it works whether or not the window holds the
// keyboard focus (SDL delivers it in the background too).
#pragma once

#include "PadActions.h"

#include <SDL.h>

#include <vector>

class Fl_Group;
class Fl_Widget;

// Acts on a controller button, left-stick or removal event; other events
// are left alone.
void onPadEvent(const SDL_Event& event);

// One action on the window as it is now. While a menu runs its own loop
// nothing happens; over a message box, Activate, Launch and Close close the
// box as its button would.
void performPadAction(PadAction action);

// The widgets the focus moves through, in the order Tab takes.
std::vector<Fl_Widget*> focusOrder(Fl_Group* window);
