// The demo's frame: the flags it was started with, its keys, and the display
// its window is on with the mode it runs at the top; then the controller
// slots, each with its number and the controller's name above its buttons
// and axes, or a request to connect one while none is; the post-process pass
// over the scene, under the text.
#pragma once

#include "GameFlags.h"
#include "SDLBoilerplate.h"
#include "TextLine.h"
#include "Vignette.h"

#include <SDL.h>
#include <SDL_ttf.h>

namespace game {

class DemoView {
public:
    explicit DemoView(const GameFlags& flags);
    ~DemoView();
    DemoView(const DemoView&) = delete;
    DemoView& operator=(const DemoView&) = delete;

    // Draws one frame for the renderer's output size; does not present it.
    void draw(SDL_Renderer* renderer);

private:
    void fitFont(int height);
    void drawHeader(SDL_Renderer* renderer, int margin);
    void drawDisplayLine(SDL_Renderer* renderer, int x, int y);
    int lineSkip() const;
    void drawSlotLabels(SDL_Renderer* renderer, const SDL_Rect& area);

    bool postProcess_;
    char startedWith_[TextLine::kTextBytes] = {};
    TTF_Font* font_ = nullptr;
    int fontSize_ = 0;
    bool fontFailed_ = false;  // reported once, then the frame goes on without text
    TextLine startedLine_;
    TextLine keysLine_;
    TextLine displayLine_;
    TextLine connectLine_;
    TextLine slotLines_[vrel::kMaxControllers];
    Vignette vignette_;
};

}  // namespace game
