/*
 * Computes the dusk scene's colour at a point by layering sky, sun glow, far ridge and near ridge
 * in that order, with no state kept between calls.
 */
#include "Scene.h"

#include <algorithm>
#include <cmath>

namespace scene {

namespace {

// Height of a ridge line in pixels from the top, built from a few sines.
float ridge(float x, float base, float amplitude, float phase) {
    // The weights add up to 1, so the line stays within amplitude of base.
    return base - amplitude * (0.55f * std::sin(x * 0.011f + phase) + 0.3f * std::sin(x * 0.029f + 2.0f * phase) +
                               0.15f * std::sin(x * 0.071f + 3.0f * phase));
}

}  // namespace

Rgb mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

float smoothstep(float edge0, float edge1, float x) {
    float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

Rgb duskAt(float x, float y) {
    const Rgb skyTop{30, 18, 12}, skyLow{74, 42, 18};
    Rgb c = mix(skyTop, skyLow, smoothstep(0.0f, 230.0f, y));

    const float sunDist = std::hypot(x - 468.0f, y - 196.0f);
    // The glow is strongest, at 0.55, within 20 pixels of the sun and gone at 150.
    c = mix(c, Rgb{120, 70, 26}, 0.55f * (1.0f - smoothstep(20.0f, 150.0f, sunDist)));

    const Rgb farRidge{34, 20, 12}, nearRidge{16, 10, 6};
    // y grows downwards, so a larger y is below the ridge line.
    if (y > ridge(x, 232.0f, 34.0f, 0.7f)) c = mix(c, farRidge, 0.85f);
    if (y > ridge(x, 282.0f, 22.0f, 2.1f)) c = nearRidge;
    return c;
}

}  // namespace scene
