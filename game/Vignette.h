// The demo's post-process pass: a vignette, the frame darkened smoothly from
// its middle, untouched, towards the corners, nearly black, so the effect is
// plain in a screenshot. One small texture, black with the darkness as its
// alpha, stretched over the frame: a single copy a frame.
#pragma once

#include <SDL.h>

namespace game {

// How much of the light the vignette takes at (u, v), both 0..1 across the
// frame: 0 in the middle, the most in the corners.
float vignetteDarkness(float u, float v);

class Vignette {
public:
    Vignette() = default;
    ~Vignette();
    Vignette(const Vignette&) = delete;
    Vignette& operator=(const Vignette&) = delete;

    // Over everything the renderer holds so far.
    void draw(SDL_Renderer* renderer);

private:
    void release();

    SDL_Renderer* renderer_ = nullptr;  // the texture's owner
    SDL_Texture* texture_ = nullptr;
    bool failed_ = false;  // reported once, then frames go on without it
};

}  // namespace game
