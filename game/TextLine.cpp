/*
 * Caches one rendered line as a texture. set compares its arguments with those of the last call
 * and returns early when nothing changed; otherwise it drops the old texture, stores the new
 * values and renders again, and draw copies the result. The renderer is not compared, so a line
 * has to stay with the one it was first given.
 */
#include "TextLine.h"

#include "SDLBoilerplate.h"

namespace game {

namespace {

bool sameColour(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

TextLine::~TextLine() {
    release();
}

void TextLine::release() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    width_ = height_ = 0;
}

void TextLine::set(SDL_Renderer* renderer, TTF_Font* font, int pointSize, const char* text, SDL_Color colour) {
    // Compared whether or not a texture came of it, so a failure is reported once.
    if (font == font_ && pointSize == pointSize_ && sameColour(colour, colour_) && SDL_strcmp(text, text_) == 0) return;
    release();
    SDL_memset(text_, 0, sizeof text_);
    SDL_strlcpy(text_, text, sizeof text_);
    colour_ = colour;
    font_ = font;
    // Kept beside the font because TTF_SetFontSize changes the size behind the same pointer.
    pointSize_ = pointSize;
    if (!font || text_[0] == '\0') return;

    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text_, colour);
    if (!surface) {
        vrel::SDLReportError(__FILE__, __LINE__, __func__, TTF_GetError());
        return;
    }
    texture_ = SDL_CreateTextureFromSurface(renderer, surface);
    if (texture_) {
        width_ = surface->w;
        height_ = surface->h;
    } else {
        vrel::SDLReportError(__FILE__, __LINE__, __func__, SDL_GetError());
    }
    // The texture has its own copy of the pixels, so the surface goes whether or not the texture
    // was made.
    SDL_FreeSurface(surface);
}

void TextLine::draw(SDL_Renderer* renderer, int x, int y) const {
    if (!texture_) return;
    const SDL_Rect where{x, y, width_, height_};
    SDL_RenderCopy(renderer, texture_, nullptr, &where);
}

}  // namespace game
