// The display queries and a game window on a chosen display, on a real X
// server with two displays side by side (Xorg's dummy driver, set up by
// tests/support/with-two-displays.sh) and SDL's X11 driver.
#include "SDLBoilerplate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class LayerOnTwoDisplays : public testing::Test {
protected:
    void SetUp() override {
        // The test main asks for the dummy driver; this server is the point here.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override {
        vrel::SDLDestroyWindow();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        vrel::g_displayModes.clear();
    }
};

std::vector<std::string> listedSizes() {
    std::vector<std::string> sizes;
    for (const SDL_DisplayMode& mode : vrel::g_displayModes)
        sizes.push_back(std::to_string(mode.w) + "x" + std::to_string(mode.h));
    return sizes;
}

TEST_F(LayerOnTwoDisplays, EachDisplayHasItsNameItsPlaceAndItsSizes) {
    ASSERT_EQ(vrel::SDLGetNumDisplays(), 2);
    struct Row {
        int display;
        const char* name;
        vrel::RECT bounds;
        std::vector<std::string> sizes;
    };
    const Row rows[] = {
        {0, "DUMMY0", {0, 0, 1920, 1080}, {"1920x1080", "1280x720", "1024x768"}},
        {1, "DUMMY1", {1920, 0, 3520, 900}, {"1600x900", "1280x720", "1024x768"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_STREQ(vrel::SDLGetDisplayName(row.display), row.name);
        vrel::RECT bounds{};
        EXPECT_TRUE(vrel::SDLGetDisplayBounds(row.display, &bounds));
        EXPECT_EQ(bounds.left, row.bounds.left);
        EXPECT_EQ(bounds.top, row.bounds.top);
        EXPECT_EQ(bounds.right, row.bounds.right);
        EXPECT_EQ(bounds.bottom, row.bounds.bottom);
        vrel::EnumerateDisplayModes(static_cast<Uint32>(row.display));
        EXPECT_EQ(listedSizes(), row.sizes);
        EXPECT_TRUE(vrel::DisplayModeExists(1280, 720));
    }
    EXPECT_STREQ(vrel::SDLGetDisplayName(2), "");
}

// Without a window manager SDL's own idea of the place is what can be relied on.
TEST_F(LayerOnTwoDisplays, AWindowOnADisplayIsCentredOnIt) {
    struct Row {
        int asked;
        int display;
        int x, y;
    };
    const Row rows[] = {
        {1, 1, 1920 + (1600 - 320) / 2, (900 - 240) / 2},
        {0, 0, (1920 - 320) / 2, (1080 - 240) / 2},
        {2, 0, (1920 - 320) / 2, (1080 - 240) / 2},  // not connected: display 0
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.asked);
        vrel::SDLCreateWindowOnDisplay(320, 240, "Orvex", 0, row.asked);
        ASSERT_NE(vrel::g_sdlWindow, nullptr) << SDL_GetError();
        EXPECT_EQ(vrel::SDLGetWindowDisplayIndex(), row.display);
        vrel::RECT rect{};
        vrel::SDLGetWindowRect(&rect);
        EXPECT_EQ(rect.left, row.x);
        EXPECT_EQ(rect.top, row.y);
    }
}

}  // namespace
