// Tall-display scaling: the formula as a table, and what it does to a real
// window.
#include "LauncherTestSupport.h"
#include "LauncherWindow.h"

#include <FL/Fl.H>
#include <FL/Fl_Image.H>

#include <cmath>

namespace launchertest {
namespace {

// The values follow t = (height - 1080) / 1080, held between 0 and 1, with each size multiplied by
// 1 + t and rounded. At 1200, t is 0.111: 602 becomes 668.9 and so 669, 331 becomes 368, and the
// label goes from 20 to 22. From 2160 on the growth stays at double.
TEST(TallDisplayFormula, Table) {
    struct Row {
        float height;
        bool scaled;
        float t;
        int width, windowHeight, labelSize;
    };
    const Row rows[] = {
        {0.0f, false, 0.0f, 602, 331, 20},
        {768.0f, false, 0.0f, 602, 331, 20},
        {1080.0f, false, 0.0f, 602, 331, 20},
        {1081.0f, true, 0.000926f, 603, 331, 20},
        {1200.0f, true, 0.111111f, 669, 368, 22},
        {1440.0f, true, 0.333333f, 803, 441, 27},
        {1600.0f, true, 0.481481f, 892, 490, 30},
        {2160.0f, true, 1.0f, 1204, 662, 40},
        {2161.0f, true, 1.0f, 1204, 662, 40},
        {4320.0f, true, 1.0f, 1204, 662, 40},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "H " << row.height);
        const TallDisplayLayout layout = tallDisplayLayout(row.height, 602, 331);
        EXPECT_EQ(layout.scaled, row.scaled);
        if (row.scaled) {
            EXPECT_NEAR(layout.t, row.t, 0.000001f) << "the table gives t to 6 places";
        }
        EXPECT_EQ(layout.width, row.width);
        EXPECT_EQ(layout.height, row.windowHeight);
        EXPECT_EQ(layout.labelSize, row.labelSize);
    }
}

using TallDisplayWindow = WindowTest;

TEST_F(TallDisplayWindow, At1440EverythingGrowsInProportion) {
    addDisplayModeItems({mode(2560, 1440)});
    // The position is noted beforehand, as the layout may change the window's size but must not
    // move it.
    const int x = myWindow->x();
    const int y = myWindow->y();
    // Taken by its place among the window's children, so a widget inserted before it would make
    // the numbers 238 and 148 below belong to something else.
    Fl_Widget* launch = myWindow->child(1);

    applyTallDisplayLayout(tallDisplayLayout(1440.0f, myWindow->w(), myWindow->h()));

    EXPECT_EQ(myWindow->resizable(), myWindow) << "the window is its own resizable widget";
    EXPECT_EQ(myWindow->x(), x);
    EXPECT_EQ(myWindow->y(), y);
    EXPECT_EQ(myWindow->w(), 803);
    EXPECT_EQ(myWindow->h(), 441);
    EXPECT_NEAR(launch->x(), 238 * 803.0 / 602, 1.0) << "children follow the window";
    EXPECT_NEAR(launch->w(), 148 * 803.0 / 602, 1.0);
    EXPECT_NEAR(windowed->y(), 71 * 441.0 / 331, 1.0);
    EXPECT_LT(background->x(), 0) << "the picture's group still overhangs the left edge";
    EXPECT_NEAR(background->w(), 605 * 803.0 / 602, 2.0) << "each edge rounded on its own";

    EXPECT_EQ(windowed->labelsize(), 27);
    // Item 0 is Auto, so item 1 is the size added at the top of this test. It must be added before
    // the layout is applied to be scaled with the rest.
    EXPECT_EQ(resolution->menu()[1].labelsize(), 27) << "the display-mode item too";
    EXPECT_EQ(fps->menu()[4].labelsize(), 27);

    Fl_Image* picture = background->image();
    ASSERT_NE(picture, nullptr);
    EXPECT_NE(picture, &image_background) << "a copy stands in for the picture";
    EXPECT_EQ(picture->w(), 803);
    EXPECT_EQ(picture->h(), 441);
    // The picture is shared by every window built in this program, so scaling it in place would
    // leave later windows with one that no longer fits.
    EXPECT_EQ(image_background.w(), 602) << "the static picture is left as it was";
    EXPECT_EQ(image_background.h(), 331);
}

TEST_F(TallDisplayWindow, NotTallLeavesTheWindowAlone) {
    // 1080 is the greatest height that is not scaled, which makes this the edge case. The window
    // must not even become resizable.
    applyTallDisplayLayout(tallDisplayLayout(1080.0f, myWindow->w(), myWindow->h()));
    EXPECT_EQ(myWindow->resizable(), nullptr);
    EXPECT_EQ(myWindow->w(), 602);
    EXPECT_EQ(myWindow->h(), 331);
    EXPECT_EQ(windowed->labelsize(), 20);
    EXPECT_EQ(background->image(), &image_background);
}

// With SDL not started the display query fails: no scaling at all.
TEST_F(TallDisplayWindow, FailedDisplayQueryMeansNoScaling) {
    // States the precondition: a test that left SDL's video running would let the query succeed
    // and make this one meaningless.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    scaleForTallDisplay();
    EXPECT_EQ(myWindow->resizable(), nullptr);
    EXPECT_EQ(myWindow->w(), 602);
    EXPECT_EQ(myWindow->h(), 331);
    EXPECT_EQ(background->image(), &image_background);
}

}  // namespace
}  // namespace launchertest
