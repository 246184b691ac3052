/*
 * Works out a radial darkness once, stores it as the alpha of a small black texture and blends
 * that over the whole target on each draw. The texture belongs to the renderer that made it, so
 * draw() remembers that renderer and starts again when handed another. A failed build sets
 * failed_, which release() leaves alone: later draws then do nothing, whatever renderer they get.
 */
#include "Vignette.h"

#include "SDLBoilerplate.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace game {

namespace {

constexpr int kTextureSide = 128;  // linear filtering smooths it at any frame size
constexpr float kCornerDarkness = 0.82f;
constexpr float kClearRadius = 0.3f;  // of the centre-to-corner distance

float smoothstep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

float vignetteDarkness(float u, float v) {
    // Maps the frame to -1..1 on both axes and scales so that a corner is 1. The middle of an
    // edge, (1, 0.5), has radius 0.707 and darkness about 0.51.
    const float radius = std::hypot(2.0f * u - 1.0f, 2.0f * v - 1.0f) / std::sqrt(2.0f);
    return kCornerDarkness * smoothstep(kClearRadius, 1.0f, radius);
}

Vignette::~Vignette() {
    release();
}

void Vignette::release() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    renderer_ = nullptr;
}

void Vignette::draw(SDL_Renderer* renderer) {
    if (renderer != renderer_) release();
    if (!texture_ && !failed_) {
        std::vector<Uint32> pixels(kTextureSide * kTextureSide);
        for (int y = 0; y < kTextureSide; ++y)
            for (int x = 0; x < kTextureSide; ++x) {
                // The half steps sample pixel centres: u runs from 0.0039 to 0.9961, so opposite
                // edges come out equally dark.
                const float darkness = vignetteDarkness((static_cast<float>(x) + 0.5f) / kTextureSide,
                                                        (static_cast<float>(y) + 0.5f) / kTextureSide);
                // Alpha is the top byte of ARGB8888 and the colour bits stay zero, which is black;
                // a darkness of 0.82 becomes alpha 209.
                pixels[y * kTextureSide + x] = static_cast<Uint32>(std::lround(darkness * 255.0f)) << 24;
            }
        texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kTextureSide,
                                     kTextureSide);
        if (!texture_ || SDL_UpdateTexture(texture_, nullptr, pixels.data(), kTextureSide * sizeof(Uint32)) != 0 ||
            SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND) != 0 ||
            SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear) != 0) {
            vrel::SDLReportError(__FILE__, __LINE__, __func__, SDL_GetError());
            failed_ = true;
            release();
            return;
        }
        renderer_ = renderer;
    }
    if (texture_) SDL_RenderCopy(renderer, texture_, nullptr, nullptr);
}

}  // namespace game
