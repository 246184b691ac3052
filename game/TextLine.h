// One line of text drawn through SDL2_ttf. The line keeps its texture until
// its text, colour or font size changes, so a steady frame renders no glyphs.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>

namespace game {

class TextLine {
public:
    static constexpr size_t kTextBytes = 260;

    TextLine() = default;
    ~TextLine();
    TextLine(const TextLine&) = delete;
    TextLine& operator=(const TextLine&) = delete;

    // Makes the texture for `text` unless it holds it already. Without a font
    // the line stays empty (size 0 x 0).
    void set(SDL_Renderer* renderer, TTF_Font* font, int pointSize, const char* text, SDL_Color colour);
    void draw(SDL_Renderer* renderer, int x, int y) const;  // top-left corner
    int width() const { return width_; }
    int height() const { return height_; }

private:
    void release();

    char text_[kTextBytes] = {};
    SDL_Color colour_{};
    TTF_Font* font_ = nullptr;
    int pointSize_ = 0;
    SDL_Texture* texture_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace game
