// The display queries on SDL's dummy video driver, which offers one display
// of 1024 x 768, and before SDL's video is up.
#include "SDLBoilerplate.h"

#include <gtest/gtest.h>

namespace {

// Checks the count, name and bounds queries with the dummy driver running, with indexes it has no
// display for, and with video never started. A test that needs video calls startVideo itself, and
// TearDown stops video only if it is running, so the test without video can share the fixture.
class DisplaysTest : public testing::Test {
protected:
    void TearDown() override {
        if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    static void startVideo() { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
};

TEST_F(DisplaysTest, TheOneDisplayHasSdlsNameAndItsDesktopsBounds) {
    startVideo();
    EXPECT_EQ(vrel::SDLGetNumDisplays(), 1);
    EXPECT_STREQ(vrel::SDLGetDisplayName(0), SDL_GetDisplayName(0));
    EXPECT_STRNE(vrel::SDLGetDisplayName(0), "");
    vrel::RECT bounds{1, 2, 3, 4};
    EXPECT_TRUE(vrel::SDLGetDisplayBounds(0, &bounds));
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.top, 0);
    EXPECT_EQ(bounds.right, 1024);
    EXPECT_EQ(bounds.bottom, 768);
}

TEST_F(DisplaysTest, AnIndexSdlDoesNotKnowGivesNeutralAnswers) {
    startVideo();
    for (const int index : {-1, 1, 7}) {
        SCOPED_TRACE(index);
        EXPECT_STREQ(vrel::SDLGetDisplayName(index), "");
        // Refilled with non-zero values on each pass, so the zeros below show that the failing
        // call cleared the rectangle instead of leaving it alone.
        vrel::RECT bounds{1, 2, 3, 4};
        EXPECT_FALSE(vrel::SDLGetDisplayBounds(index, &bounds));
        EXPECT_EQ(bounds.left, 0);
        EXPECT_EQ(bounds.top, 0);
        EXPECT_EQ(bounds.right, 0);
        EXPECT_EQ(bounds.bottom, 0);
    }
    // Index 0 has a display here, so only the null output can make this call fail.
    EXPECT_FALSE(vrel::SDLGetDisplayBounds(0, nullptr));
}

TEST_F(DisplaysTest, BeforeSdlsVideoThereIsNoDisplay) {
    ASSERT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
    EXPECT_EQ(vrel::SDLGetNumDisplays(), 0);
    EXPECT_STREQ(vrel::SDLGetDisplayName(0), "");
    vrel::RECT bounds{};
    EXPECT_FALSE(vrel::SDLGetDisplayBounds(0, &bounds));
}

}  // namespace
