// How the demo asks for its window: the size and style its flags choose, and
// what the renderer it will put on the window needs from the window, so that
// SDL never has to make the window again.
#pragma once

#include "GameFlags.h"

#include <SDL.h>

namespace game {

constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 720;

int windowWidth(const GameFlags& flags);
int windowHeight(const GameFlags& flags);

// Full screen at a chosen size or rate uses that display mode; without
// either, the desktop as it is.
Uint32 fullscreenStyle(const GameFlags& flags);

// Resizable with -windowed, else fullscreenStyle().
Uint32 startStyle(const GameFlags& flags);

// The display -display chose when there is one by that index, else 0.
int gameDisplay(const GameFlags& flags, int displayCount);

// What a renderer of SDL needs in place before its window is made: a window
// flag and, for the GL ES renderer, the context it asks for. SDL makes a
// window without them again when the renderer comes.
struct RendererNeeds {
    Uint32 windowFlag = 0;
    bool glesContext = false;  // profile ES 2.0 instead of SDL's default GL 2.1
};

// By SDL's render driver name ("opengl", "opengles2", "metal", "software",
// ...); unknown names need nothing.
RendererNeeds rendererNeeds(const char* rendererName);

}  // namespace game
