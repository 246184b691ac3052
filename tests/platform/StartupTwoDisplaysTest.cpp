// Start-up on a machine with two displays.
#include "FakeTwoDisplays.h"
#include "SDLBoilerplate.h"

#include <gtest/gtest.h>

namespace {

// SDL only counts displays once its video is up; the hint is set all the same.
TEST(StartupTwoDisplaysTest, KeepsFullscreenWindowsUpOnFocusLoss) {
    vrel::SDLInit(nullptr, nullptr, SDL_INIT_VIDEO);

    const char* minimize = SDL_GetHint("SDL_VIDEO_MINIMIZE_ON_FOCUS_LOSS");
    ASSERT_NE(minimize, nullptr);
    EXPECT_STREQ(minimize, "0");
    EXPECT_EQ(faketwodisplays::callsWithVideo(), 1);
    EXPECT_EQ(faketwodisplays::callsBeforeVideo(), 0);

    vrel::SDLShutdown();
}

}  // namespace
