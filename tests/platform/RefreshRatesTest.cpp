// Refresh rates and the mode nearest to a size and a rate, on a real X server
// whose displays offer one size at two rates (Xorg's dummy driver, set up by
// tests/support/with-two-displays.sh and refresh-rates.sh) and SDL's X11
// driver.
#include "SDLBoilerplate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks which sizes and rates the layer reports for two displays, how it picks a mode for a wish
// that may not match exactly, and that a full-screen window really switches the display to the
// mode picked. The expected tables are tied to the modes the test server is set up with, so a
// change there means a change here. The fixture swaps the video driver before starting SDL's
// video, and afterwards empties the global mode list that enumeration fills.
class LayerOnFastDisplays : public testing::Test {
protected:
    void SetUp() override {
        // The test main asks for the dummy driver; this server is the point here.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
        // SDL chooses its video driver during this call, so the hint has to be set before it.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // The tables below index displays 0 and 1; without both, the test stops here rather than
        // failing row by row.
        ASSERT_EQ(vrel::SDLGetNumDisplays(), 2);
    }
    void TearDown() override {
        vrel::SDLDestroyWindow();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // The list is a global of the layer and outlives the video subsystem, so one test's modes
        // would otherwise still be there for the next.
        vrel::g_displayModes.clear();
    }
};

// Gives a mode as size and rate, such as "1920x1080@55", so that a failed comparison can be read
// directly.
std::string text(const SDL_DisplayMode& mode) {
    return std::to_string(mode.w) + "x" + std::to_string(mode.h) + "@" + std::to_string(mode.refresh_rate);
}

TEST_F(LayerOnFastDisplays, RatesPerSizeAndPerDisplayFastestFirst) {
    struct Row {
        int display;
        int w, h;
        std::vector<int> rates;
    };
    // An empty list is the answer both for a size the display lacks and for a display that does
    // not exist. Vectors are compared in order, so 55 before 144 would fail, and so would a
    // repeated rate.
    const Row rows[] = {
        {0, 1920, 1080, {144, 55}},
        {0, 1280, 720, {55}},
        {1, 1600, 900, {75, 55}},
        {1, 1280, 720, {55}},
        {1, 1920, 1080, {}},  // display 0's size only
        {0, 1600, 900, {}},
        {2, 1280, 720, {}},   // no such display
        {-1, 1280, 720, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "display " << row.display << ", " << row.w << "x" << row.h);
        EXPECT_EQ(vrel::SDLGetRefreshRates(row.display, row.w, row.h), row.rates);
    }
}

TEST_F(LayerOnFastDisplays, TheSizeListStillHoldsEachSizeOnce) {
    const std::vector<std::string> expected[] = {{"1920x1080", "1280x720", "1024x768"},
                                                 {"1600x900", "1280x720", "1024x768"}};
    for (int display = 0; display < 2; ++display) {
        SCOPED_TRACE(display);
        // Enumerating replaces the list: on the second pass 1920x1080 from display 0 must be gone.
        vrel::EnumerateDisplayModes(static_cast<Uint32>(display));
        std::vector<std::string> sizes;
        // The rate is left out on purpose. 1920x1080 exists at 144 and at 55, yet it may appear
        // only once.
        for (const SDL_DisplayMode& mode : vrel::g_displayModes)
            sizes.push_back(std::to_string(mode.w) + "x" + std::to_string(mode.h));
        EXPECT_EQ(sizes, expected[display]);
    }
}

TEST_F(LayerOnFastDisplays, FindsTheNearestModeOnEachDisplay) {
    struct Row {
        const char* name;
        int display;
        int w, h, rate;
        const char* found;  // null: none
    };
    // The size is settled first, then the rate within it. For 60, the distances are 5 to 55 and 84
    // to 144, so 55 wins; for 120 they are 65 and 24, so 144 wins. For 1100x700, 1024x768 is too
    // narrow and 1280x720 is the smallest that fits, so the result is 55 although 75 was asked for
    // and 1600x900 has it.
    const Row rows[] = {
        {"the fast mode", 0, 1920, 1080, 144, "1920x1080@144"},
        {"the slow mode of the same size", 0, 1920, 1080, 55, "1920x1080@55"},
        {"a rate between: the nearer", 0, 1920, 1080, 60, "1920x1080@55"},
        {"a rate between, nearer the fast one", 0, 1920, 1080, 120, "1920x1080@144"},
        {"a rate above all", 0, 1920, 1080, 240, "1920x1080@144"},
        {"no size: the desktop's", 0, 0, 0, 144, "1920x1080@144"},
        {"no rate: the desktop's", 0, 1920, 1080, 0, "1920x1080@55"},
        {"a size with one rate", 0, 1280, 720, 144, "1280x720@55"},
        {"the second display's fast mode", 1, 1600, 900, 75, "1600x900@75"},
        {"a size the display lacks: the smallest that holds it", 1, 1100, 700, 75, "1280x720@55"},
        {"larger than any: the largest", 1, 4000, 3000, 75, "1600x900@75"},
        {"no such display", 2, 1280, 720, 55, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SDL_DisplayMode mode{};
        const bool found = vrel::SDLFindDisplayMode(row.display, row.w, row.h, row.rate, &mode);
        // Fatal, because going on after a mismatch could compare the text with a null pointer.
        ASSERT_EQ(found, row.found != nullptr);
        if (found) {
            EXPECT_EQ(text(mode), row.found);
        }
    }
    // The mode itself exists, as the first row shows, so the refusal comes from the null
    // destination alone.
    EXPECT_FALSE(vrel::SDLFindDisplayMode(0, 1920, 1080, 144, nullptr));
}

// What a game does with the mode found: a hidden full-screen window given
// it, then shown, runs the display at that rate.
TEST_F(LayerOnFastDisplays, AFullScreenTakesTheModeFound) {
    SDL_DisplayMode mode{};
    ASSERT_TRUE(vrel::SDLFindDisplayMode(0, 1920, 1080, 144, &mode));
    // Shown is not among the flags, so the window is made hidden and the display keeps its mode
    // until the next steps.
    vrel::SDLCreateWindowOnDisplay(mode.w, mode.h, "Orvex", SDL_WINDOW_FULLSCREEN, 0);
    ASSERT_NE(vrel::g_sdlWindow, nullptr) << SDL_GetError();
    // Sets the mode the window uses when it is full screen. It comes before the show so that the
    // display goes straight to 144.
    ASSERT_EQ(SDL_SetWindowDisplayMode(vrel::g_sdlWindow, &mode), 0) << SDL_GetError();
    vrel::SDLShowWindow(true);

    SDL_DisplayMode current{};
    ASSERT_EQ(SDL_GetCurrentDisplayMode(0, &current), 0) << SDL_GetError();
    EXPECT_EQ(text(current), "1920x1080@144");
    EXPECT_EQ(vrel::SDLGetDesktopSize(0).cx, 1920);
    EXPECT_EQ(vrel::SDLGetDesktopSize(0).cy, 1080);
    EXPECT_EQ(vrel::SDLGetDesktopSize(1).cx, 1600);
    // A display that does not exist has a size of zero.
    EXPECT_EQ(vrel::SDLGetDesktopSize(5).cx, 0);
}

}  // namespace
