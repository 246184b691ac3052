// Draws what the layer reads from each controller slot: one panel per slot,
// a square per button, a bar per axis, below a band left for the slot's label.
#pragma once

#include <SDL.h>

namespace game {

// Slot `slot`'s panel in a 2 x 2 grid over `area`.
SDL_Rect controllerPanel(int slot, const SDL_Rect& area);

// Where a panel's label starts.
SDL_Point panelLabelCorner(const SDL_Rect& panel);

void drawControllers(SDL_Renderer* renderer, const SDL_Rect& area, int labelHeight);

}  // namespace game
