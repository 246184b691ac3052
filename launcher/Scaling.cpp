/*
 * Works out from the display's height how much to enlarge the window, then resizes window, labels
 * and background to match. The arithmetic is apart from the widgets; scaleForTallDisplay joins the
 * two and starts from the window's current size, so a second call would enlarge it again.
 */
#include "Scaling.h"

#include "LauncherWindow.h"

#include <FL/Fl_Image.H>
#include <SDL.h>

#include <memory>

namespace {

constexpr float kTallFrom = 1080.0f;  // exactly this tall does not scale
constexpr float kFullScaleFrom = 2160.0f;
constexpr int kUnscaledLabelSize = 20;

}  // namespace

TallDisplayLayout tallDisplayLayout(float displayHeight, int width, int height) {
    // The negated test sends a NaN height here too.
    if (!(displayHeight > kTallFrom)) return TallDisplayLayout{false, 0.0f, width, height, kUnscaledLabelSize};

    // A height of 1440 gives t = 1/3 and a scale of 4/3: a width of 600 becomes 800 and the label
    // size 27.
    const float t = displayHeight > kFullScaleFrom ? 1.0f : (kFullScaleFrom - displayHeight) / -1080.0f + 1.0f;
    const float scale = 1.0f + t;
    const float labelSize = t * 20.0f + 20.0f + 0.5f;
    return TallDisplayLayout{
        true,
        t,
        static_cast<int>(static_cast<float>(width) * scale + 0.5f),
        static_cast<int>(static_cast<float>(height) * scale + 0.5f),
        static_cast<int>(labelSize),
    };
}

void applyTallDisplayLayout(const TallDisplayLayout& layout) {
    if (!layout.scaled) return;
    // Lives until the process ends, like the picture it stands in for.
    static std::unique_ptr<Fl_Image> scaledBackground;

    // Must come before the resize, or the children would keep their old size and place.
    myWindow->resizable(myWindow);  // children follow in proportion
    myWindow->resize(myWindow->x(), myWindow->y(), layout.width, layout.height);
    set_all_font_sizes(myWindow, layout.labelSize);
    if (Fl_Image* picture = background->image()) {
        scaledBackground.reset(picture->copy(layout.width, layout.height));
        background->image(scaledBackground.get());
    }
}

void scaleForTallDisplay() {
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(0, &mode) != 0) return;
    applyTallDisplayLayout(tallDisplayLayout(static_cast<float>(mode.h), myWindow->w(), myWindow->h()));
}
