// The launcher's artwork as a scene that can be sampled anywhere: a dusk sky
// over two ridges with a low sun on the right. Coordinates are pixels of the
// 602 x 331 background; the background and the application icon are both
// painted from it at build time.
#pragma once

namespace scene {

struct Rgb {
    float r, g, b;
};

Rgb mix(Rgb a, Rgb b, float t);
float smoothstep(float edge0, float edge1, float x);

// The sky, the sun and the ridges at (x, y), components 0..255.
Rgb duskAt(float x, float y);

}  // namespace scene
