/*
 * Works out how wide a widget's focus frame is, then draws or damages that area. Both take the
 * width from focusFrameWidth, so a frame painted past a check button's box is also repainted when
 * the focus leaves.
 */
#include "FocusRing.h"

#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <SDL.h>

int focusFrameWidth(const Fl_Widget& widget) {
    if (!dynamic_cast<const Fl_Check_Button*>(&widget)) return widget.w();
    int labelWidth = 0, labelHeight = 0;
    widget.measure_label(labelWidth, labelHeight);
    constexpr int kMargin = 4;
    // The check mark is taken to be as wide as the button is high: h 20 and a label of 90 need
    // 114.
    return SDL_max(widget.w(), widget.h() + labelWidth + kMargin);
}

// The toolkit redraws only the widget's own box when the focus comes or goes.
void damageFocusRing(Fl_Widget& widget) {
    if (Fl_Window* window = widget.window())
        window->damage(FL_DAMAGE_ALL, widget.x(), widget.y(), focusFrameWidth(widget), widget.h());
}

void drawFocusRing(const Fl_Widget& widget) {
    const int x = widget.x(), y = widget.y(), w = focusFrameWidth(widget), h = widget.h();
    // The innermost frame is w - 4 by h - 4, so a side of 6 still leaves it 2.
    if (w < 6 || h < 6) return;
    fl_color(fl_rgb_color(kFocusRingRed, kFocusRingGreen, kFocusRingBlue));
    fl_rect(x, y, w, h);
    fl_rect(x + 1, y + 1, w - 2, h - 2);
    fl_color(FL_BLACK);
    fl_rect(x + 2, y + 2, w - 4, h - 4);
}
