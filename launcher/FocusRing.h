// A focus mark that shows on the dark picture: the toolkit's own dotted box
// is black, lost on the dark brown. While a widget holds the keyboard focus
// a bright frame with a dark inner line is drawn inside its box, so it reads
// on the picture and on the light Launch button alike.
#pragma once

#include <FL/Fl.H>
#include <FL/Fl_Widget.H>

// The bright part of the frame; tests look for it on the screen.
constexpr unsigned char kFocusRingRed = 255;
constexpr unsigned char kFocusRingGreen = 208;
constexpr unsigned char kFocusRingBlue = 64;

void drawFocusRing(const Fl_Widget& widget);
void damageFocusRing(Fl_Widget& widget);
// A check button's frame takes in a label that runs past its box.
int focusFrameWidth(const Fl_Widget& widget);

template <class Widget>
class WithFocusRing : public Widget {
public:
    using Widget::Widget;

    void draw() override {
        Widget::draw();
        if (Fl::focus() == this) drawFocusRing(*this);
    }

    int handle(int event) override {
        const int used = Widget::handle(event);
        if (event == FL_FOCUS || event == FL_UNFOCUS) damageFocusRing(*this);
        return used;
    }
};
