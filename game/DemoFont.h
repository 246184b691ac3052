// The demo's one font, DejaVu Sans, shipped in the bundle's Resources with its
// licence beside it. It is always read from the bundle, never from the
// system's font folders, so the demo looks the same everywhere.
#pragma once

#include <SDL_ttf.h>

namespace game {

// Opens the bundle's font at `pointSize`; null, reported, when it cannot.
TTF_Font* openDemoFont(int pointSize);

// The point size for a frame `height` pixels tall.
int demoFontSize(int height);

}  // namespace game
