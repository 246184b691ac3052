// Draws what the layer reads from each controller slot: one panel per slot,
// a square per button, a bar per axis.
#pragma once

#include <SDL.h>

namespace game {

void drawControllers(SDL_Renderer* renderer, int width, int height);

// The demo's post-process pass: the frame's edges darkened.
void drawVignette(SDL_Renderer* renderer, int width, int height);

}  // namespace game
