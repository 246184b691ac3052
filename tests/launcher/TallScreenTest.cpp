// On a 2560 x 1440 X screen with SDL's X11 driver: SDL's own answer for
// display 0 drives the scaling of the real window, and the message boxes'
// scale is the window's.
#include "LauncherTestSupport.h"
#include "LauncherWindow.h"

#include <FL/Fl.H>
#include <FL/Fl_Image.H>

namespace launchertest {
namespace {

using TallScreen = WindowTest;

TEST_F(TallScreen, SDLsDisplayHeightScalesTheWindow) {
    ASSERT_EQ(Fl::h(), 1440) << "run on a screen 1440 pixels tall";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    scaleForTallDisplay();
    const float boxScale = tallDisplayScale();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);

    EXPECT_FLOAT_EQ(boxScale, 803.0f / 602.0f);

    EXPECT_EQ(myWindow->resizable(), myWindow);
    EXPECT_EQ(myWindow->w(), 803);
    EXPECT_EQ(myWindow->h(), 441);
    EXPECT_EQ(windowed->labelsize(), 27);
    EXPECT_EQ(background->image()->w(), 803);
    EXPECT_EQ(background->image()->h(), 441);
}

}  // namespace
}  // namespace launchertest
