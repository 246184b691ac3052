// Every label shows whole in its widget with this machine's fonts, at 1x and
// at the tall displays' scales, once the window is fitted: measured here with
// the toolkit's text widths against the room FLTK 1.3 draws a label in for
// each kind of widget. Fitting widens a column as a whole: widgets that
// share their edges keep sharing them; one at the left margin (a check
// button, Reset) keeps its left edge, the others their centre; every widget
// keeps its top and its height.
#include "LauncherTestSupport.h"
#include "LauncherWindow.h"

#include <FL/Fl_Light_Button.H>
#include <FL/fl_draw.H>

#include <functional>
#include <string>

namespace launchertest {
namespace {

using LabelFit = WindowTest;

int textWidth(const char* text, Fl_Font font, Fl_Fontsize size) {
    fl_font(font, size);
    return static_cast<int>(fl_width(text) + 0.999);
}

int labelWidth(const Fl_Widget& widget) {
    return textWidth(widget.label(), widget.labelfont(), widget.labelsize());
}

// How much wider the widget would have to be; 0 or less when its label fits.
// The room is where FLTK 1.3.8 draws the label: beside the check box (as
// large as the label), left of the return arrow (at most a third of the
// button) with the label centred in the rest, inside a button's frame, and
// for a choice's items left of its arrow (at most 20 pixels) past the down
// box and the item's inset; a choice's own label stands above it.
int shortfall(const Fl_Widget& widget) {
    const int w = widget.w(), h = widget.h();
    if (const auto* choice = dynamic_cast<const Fl_Choice*>(&widget)) {
        const int arrow = std::min(20, h - 2 * Fl::box_dy(FL_DOWN_BOX));
        const int room = w - arrow - 2 * Fl::box_dx(FL_DOWN_BOX) - 3;
        int worst = labelWidth(widget) - w;
        for (const Fl_Menu_Item* item = choice->menu(); item && item->text; ++item) {
            const Fl_Font font = item->labelfont() ? item->labelfont() : choice->textfont();
            const Fl_Fontsize size = item->labelsize() ? item->labelsize() : choice->textsize();
            worst = std::max(worst, textWidth(item->text, font, size) - room);
        }
        return worst;
    }
    if (dynamic_cast<const Fl_Light_Button*>(&widget))
        return labelWidth(widget) - (w - widget.labelsize() - 2 * (Fl::box_dx(widget.box()) + 2));
    if (dynamic_cast<const Fl_Return_Button*>(&widget)) return labelWidth(widget) - (w - std::min(h, w / 3) - 12);
    return labelWidth(widget) - (w - 2 * Fl::box_dx(widget.box()));
}

struct Place {
    int anchor;  // the centre, or a check button's left edge
    int y, h;
};

Place placeOf(const Fl_Widget& widget) {
    const bool leftEdge = dynamic_cast<const Fl_Light_Button*>(&widget) != nullptr || widget.x() == windowed->x();
    return {leftEdge ? widget.x() : widget.x() + widget.w() / 2, widget.y(), widget.h()};
}

// The right column: Resolution, FPS and Launch, one above the other.
void expectOneColumn(const char* when) {
    SCOPED_TRACE(when);
    for (const Fl_Widget* widget : {static_cast<const Fl_Widget*>(fps), static_cast<const Fl_Widget*>(launch_button)}) {
        EXPECT_EQ(widget->x(), resolution->x()) << widget->label() << ": its left edge";
        EXPECT_EQ(widget->x() + widget->w(), resolution->x() + resolution->w()) << widget->label() << ": its right edge";
    }
    EXPECT_EQ(reset_button->x(), windowed->x()) << "Reset at the left margin";
}

std::vector<Fl_Widget*> labelled() {
    return {windowed, vsync, post_process, resolution, fps, launcher_enabled, launch_button, reset_button};
}

TEST_F(LabelFit, EveryLabelFitsItsWidgetAtEveryScale) {
    // name | display height (1080: not scaled)
    const std::pair<const char*, float> scales[] = {{"1x", 1080.0f}, {"1440p", 1440.0f}, {"2160p", 2160.0f}};
    for (const auto& [name, displayHeight] : scales) {
        SCOPED_TRACE(name);
        TearDown();
        SetUp();
        addDisplayModeItems({mode(3840, 2160), mode(2560, 1440), mode(1920, 1080), mode(1280, 720)});
        applyTallDisplayLayout(tallDisplayLayout(displayHeight, myWindow->w(), myWindow->h()));
        std::vector<Place> before;
        for (Fl_Widget* widget : labelled()) before.push_back(placeOf(*widget));

        fitLabels(myWindow);

        for (std::size_t i = 0; i < labelled().size(); ++i) {
            const Fl_Widget& widget = *labelled()[i];
            const std::string what = widget.label() ? widget.label() : "?";
            EXPECT_LE(shortfall(widget), 0) << "[" << what << "] does not fit its " << widget.w() << " pixels";
            const Place after = placeOf(widget);
            EXPECT_EQ(after.anchor, before[i].anchor) << "[" << what << "] moved";
            EXPECT_EQ(after.y, before[i].y) << what;
            EXPECT_EQ(after.h, before[i].h) << what;
        }
        expectOneColumn("fitted");
    }
}

// A choice whose item needs more room widens its whole column, about the
// column's middle; the other columns stay as they were.
TEST_F(LabelFit, WideningKeepsTheColumnTogether) {
    addDisplayModeItems({mode(1920, 1080)});
    fitLabels(myWindow);
    expectOneColumn("before");
    const int middle = resolution->x() + resolution->w() / 2, width = resolution->w();
    const Place checkBefore = placeOf(*windowed), resetBefore = placeOf(*reset_button);
    const int resetWidth = reset_button->w();

    addDisplayModeItems({mode(12345, 67890)});  // an item wider than the choice
    ASSERT_TRUE(fitLabels(myWindow));

    expectOneColumn("widened");
    EXPECT_GT(resolution->w(), width);
    EXPECT_LE(shortfall(*resolution), 0);
    EXPECT_EQ(resolution->x() + resolution->w() / 2, middle) << "the column keeps its middle";
    EXPECT_EQ(placeOf(*windowed).anchor, checkBefore.anchor);
    EXPECT_EQ(placeOf(*reset_button).anchor, resetBefore.anchor);
    EXPECT_EQ(reset_button->w(), resetWidth);
}

TEST_F(LabelFit, AButtonIsWidenedJustEnoughAndARoomyOneKeepsItsSize) {
    Fl_Button button(100, 100, 400, 40, "Reset");
    button.labelsize(20);
    EXPECT_EQ(labelFitWidth(button), 400);
    button.size(10, 40);
    const int fitted = labelFitWidth(button);
    button.size(fitted, 40);
    EXPECT_LE(shortfall(button), 0) << fitted;
    button.size(fitted - 8, 40);
    EXPECT_GT(shortfall(button), 0) << "no more than a few pixels to spare at " << fitted;
}

}  // namespace
}  // namespace launchertest
