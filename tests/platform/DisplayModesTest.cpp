// The display-mode list over a chosen set of SDL modes (the dummy driver
// offers one). Window queries use real dummy-driver game windows.
#include "FakeDisplayModes.h"
#include "SDLBoilerplate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fakedisplaymodes::mode;

// The fake display reports its current mode in kRgb unless told to fail, so modes in kRgb are
// expected in the list and modes in kOther stand for those to be filtered out.
constexpr Uint32 kRgb = SDL_PIXELFORMAT_RGB888;
constexpr Uint32 kOther = SDL_PIXELFORMAT_RGB565;

// SDL_DisplayMode is a C struct without operator==, so the tests compare this copy of its four
// value fields. Its driverdata pointer is left out.
struct Entry {
    Uint32 format;
    int w;
    int h;
    int refreshRate;
    bool operator==(const Entry& other) const {
        return format == other.format && w == other.w && h == other.h && refreshRate == other.refreshRate;
    }
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it has to stay in
// the namespace of Entry. Without it, a failure would print raw bytes.
void PrintTo(const Entry& entry, std::ostream* out) {
    *out << entry.w << "x" << entry.h << "@" << entry.refreshRate << " format 0x" << std::hex << entry.format;
}

std::vector<Entry> listed() {
    std::vector<Entry> entries;
    for (const SDL_DisplayMode& m : vrel::g_displayModes) entries.push_back(Entry{m.format, m.w, m.h, m.refresh_rate});
    return entries;
}

// The mode list is a global that outlives a test and even SDL's shutdown, so SetUp empties it
// along with the fake's settings.
class DisplayModesTest : public testing::Test {
protected:
    void SetUp() override {
        fakedisplaymodes::reset();
        vrel::g_displayModes.clear();
    }
    void TearDown() override {
        // The window goes before the video subsystem that owns it. Tests that never started video,
        // or that shut it down themselves, skip the quit.
        vrel::SDLDestroyWindow();
        if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Replaces the fake's modes and rebuilds the list from display 0. Failure switches must be set
    // before this call to affect the rebuild.
    static void listOf(std::vector<SDL_DisplayMode> modes) {
        fakedisplaymodes::setModes(std::move(modes));
        vrel::EnumerateDisplayModes(0);
    }

    // Returns void because the ASSERT macros need it; a failure leaves this helper but not the
    // calling test. Video is started at most once per test, which matches the single
    // SDL_QuitSubSystem in TearDown, since SDL counts these calls.
    static void openGameWindow(int width, int height) {
        if (!SDL_WasInit(SDL_INIT_VIDEO)) {
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        }
        vrel::SDLCreateWindow(width, height, "Orvex", 0);
        ASSERT_NE(vrel::g_sdlWindow, nullptr) << SDL_GetError();
    }
};

TEST_F(DisplayModesTest, ListsEachSizeOfTheCurrentFormatOnceInSdlOrder) {
    struct Row {
        const char* label;
        std::vector<SDL_DisplayMode> modes;
        std::vector<Entry> expected;
    };
    // The filter on format comes before the check for duplicates. In the fourth row 1920x1080@120
    // in kOther is skipped without marking the size as seen, so the @60 mode in kRgb is kept and
    // @50 is then dropped as a repeat.
    const std::vector<Row> rows = {
        {"one format, distinct sizes",
         {mode(kRgb, 1920, 1080, 60), mode(kRgb, 1280, 720, 60), mode(kRgb, 800, 600, 60)},
         {{kRgb, 1920, 1080, 60}, {kRgb, 1280, 720, 60}, {kRgb, 800, 600, 60}}},
        {"same size at several refresh rates keeps the first",
         {mode(kRgb, 1920, 1080, 144), mode(kRgb, 1920, 1080, 60), mode(kRgb, 1280, 720, 75),
          mode(kRgb, 1280, 720, 60)},
         {{kRgb, 1920, 1080, 144}, {kRgb, 1280, 720, 75}}},
        {"other formats left out, also before the first of the current",
         {mode(kOther, 2560, 1440, 60), mode(kRgb, 1920, 1080, 60), mode(kOther, 1600, 900, 60),
          mode(kRgb, 1280, 720, 60), mode(kOther, 1280, 720, 60)},
         {{kRgb, 1920, 1080, 60}, {kRgb, 1280, 720, 60}}},
        {"a size first seen in another format still counts once in the current",
         {mode(kOther, 1920, 1080, 120), mode(kRgb, 1920, 1080, 60), mode(kRgb, 1920, 1080, 50)},
         {{kRgb, 1920, 1080, 60}}},
        {"only other formats", {mode(kOther, 1920, 1080, 60), mode(kOther, 1280, 720, 60)}, {}},
        {"no modes", {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        listOf(row.modes);
        EXPECT_EQ(listed(), row.expected);
    }
}

TEST_F(DisplayModesTest, UnreadableCurrentModeOrCountLeavesTheListEmpty) {
    struct Row {
        const char* label;
        bool currentFails;
        bool countFails;
    };
    const Row rows[] = {{"current mode unreadable", true, false}, {"count fails", false, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        fakedisplaymodes::reset();
        // Starting from an empty list would let a rebuild that returns early pass. Two old entries
        // show that the list is cleared even when SDL's query fails.
        vrel::g_displayModes.assign(2, mode(kRgb, 640, 480, 60));  // stale content
        fakedisplaymodes::setCurrentModeFails(row.currentFails);
        fakedisplaymodes::setModeCountFails(row.countFails);

        // Both modes would be listed if the queries worked, so an empty result comes from the
        // failure alone.
        listOf({mode(kRgb, 1920, 1080, 60), mode(kRgb, 1280, 720, 60)});

        EXPECT_TRUE(vrel::g_displayModes.empty());
    }
}

TEST_F(DisplayModesTest, RebuildReplacesTheList) {
    listOf({mode(kRgb, 1920, 1080, 60), mode(kRgb, 1280, 720, 60)});
    ASSERT_EQ(vrel::g_displayModes.size(), 2u);

    // 1280x720 is in both sets: appending would leave 1920x1080 in front, and checking duplicates
    // against the old list would lose the new 1280x720.
    listOf({mode(kRgb, 1280, 720, 60), mode(kRgb, 1024, 768, 60)});

    // The outer parentheses keep the preprocessor from splitting the macro's argument at the
    // commas inside the braces.
    EXPECT_EQ(listed(), (std::vector<Entry>{{kRgb, 1280, 720, 60}, {kRgb, 1024, 768, 60}}));
}

TEST_F(DisplayModesTest, StartupBuildsTheListOfDisplayZero) {
    // Set before SDLInit, because startup itself reads the modes.
    fakedisplaymodes::setModes({mode(kRgb, 1920, 1080, 60), mode(kRgb, 1280, 720, 60)});

    vrel::SDLInit(nullptr, nullptr, SDL_INIT_VIDEO);
    vrel::SDLShutdown();

    // A single 0 means that the modes were counted once, for display 0 and no other.
    EXPECT_EQ(fakedisplaymodes::displaysCounted(), std::vector<int>{0});
    EXPECT_EQ(vrel::g_displayModes.size(), 2u) << "kept after shutdown";
}

TEST_F(DisplayModesTest, ExistsComparesWidthAndHeightOnly) {
    EXPECT_FALSE(vrel::DisplayModeExists(0, 0)) << "empty list";
    listOf({mode(kRgb, 1920, 1080, 60), mode(kRgb, 1280, 720, 60)});

    struct Row {
        int w;
        int h;
        bool exists;
    };
    // 1920x720 and 1280x1080 pair the width of one mode with the height of another, so both values
    // must match within the same entry.
    const Row rows[] = {{1920, 1080, true}, {1280, 720, true}, {1080, 1920, false}, {1920, 720, false},
                        {1280, 1080, false}, {0, 0, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.w << "x" << row.h);
        EXPECT_EQ(vrel::DisplayModeExists(row.w, row.h), row.exists);
    }
}

TEST_F(DisplayModesTest, ResolutionByPosition) {
    listOf({mode(kRgb, 1920, 1080, 60), mode(kRgb, 1280, 720, 60), mode(kRgb, 800, 600, 60)});

    struct Row {
        int32_t index;
        vrel::SIZE expected;
    };
    // Index 3 is one past the end. Index -1 asks for the game window's size, which is 0x0 here
    // because no window is open.
    const Row rows[] = {{0, {1920, 1080}}, {1, {1280, 720}}, {2, {800, 600}}, {3, {0, 0}},
                        {-1, {0, 0}},      {-2, {0, 0}},     {INT32_MIN, {0, 0}}, {INT32_MAX, {0, 0}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "index " << row.index);
        const vrel::SIZE size = vrel::SDLGetDisplayModeResolution(row.index);
        EXPECT_EQ(size.cx, row.expected.cx);
        EXPECT_EQ(size.cy, row.expected.cy);
    }
}

TEST_F(DisplayModesTest, ResolutionOfMinusOneIsTheGameWindowSize) {
    listOf({mode(kRgb, 1920, 1080, 60)});
    // 1000x500 is not in the list, so the size can only have come from the window.
    openGameWindow(1000, 500);

    const vrel::SIZE size = vrel::SDLGetDisplayModeResolution(-1);

    EXPECT_EQ(size.cx, 1000);
    EXPECT_EQ(size.cy, 500);
}

TEST_F(DisplayModesTest, ActiveIndexIsThePositionOfTheGameWindowSize) {
    listOf({mode(kRgb, 1920, 1080, 144), mode(kRgb, 1920, 1080, 60), mode(kRgb, 1600, 900, 60),
            mode(kRgb, 1280, 720, 60)});
    // Must run before the loop, which leaves a window open. The same -1 also means that the
    // window's size is not listed.
    EXPECT_EQ(vrel::SDLGetActiveDisplayModeIndex(), -1) << "no game window";

    struct Row {
        int w;
        int h;
        int32_t expected;
    };
    // Positions count in the list after duplicates are dropped, not in SDL's own modes: the second
    // 1920x1080 is gone, so 1600x900 is at 1 rather than 2.
    const Row rows[] = {{1920, 1080, 0}, {1600, 900, 1}, {1280, 720, 2}, {1024, 768, -1}, {720, 1280, -1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.w << "x" << row.h);
        openGameWindow(row.w, row.h);
        EXPECT_EQ(vrel::SDLGetActiveDisplayModeIndex(), row.expected);
    }
}

TEST_F(DisplayModesTest, ActiveIndexWithAnEmptyListIsMinusOne) {
    listOf({});
    // With a window open, the -1 can only be due to the empty list.
    openGameWindow(1280, 720);
    EXPECT_EQ(vrel::SDLGetActiveDisplayModeIndex(), -1);
}

TEST_F(DisplayModesTest, RatesOfASizeHighestFirstEachOnce) {
    const std::vector<SDL_DisplayMode> modes = {
        mode(kRgb, 1920, 1080, 144), mode(kRgb, 1920, 1080, 60), mode(kRgb, 1920, 1080, 50),
        mode(kRgb, 1920, 1080, 60),  // SDL lists a rate once; a table may not
        mode(kRgb, 1280, 720, 60),   mode(kRgb, 1280, 720, 0),   // of unknown rate
        mode(kRgb, 1080, 1920, 75),  mode(kRgb, 1280, 720, 120),  // out of SDL's order
    };
    struct Row {
        int w, h;
        std::vector<int> rates;
    };
    // For 1280x720 the table holds 60, 0 and 120: the unknown rate 0 is dropped and the rest
    // sorted to 120, 60. The size must match exactly, so 1080x1920 keeps its own 75.
    const Row rows[] = {{1920, 1080, {144, 60, 50}}, {1280, 720, {120, 60}}, {1080, 1920, {75}},
                        {1920, 720, {}},             {0, 0, {}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.w << "x" << row.h);
        EXPECT_EQ(vrel::RefreshRatesOf(modes, row.w, row.h), row.rates);
    }
    EXPECT_TRUE(vrel::RefreshRatesOf({}, 1920, 1080).empty());
}

TEST_F(DisplayModesTest, RatesOfADisplayAreThoseOfItsCurrentFormat) {
    fakedisplaymodes::setModes({mode(kOther, 1920, 1080, 240), mode(kRgb, 1920, 1080, 144), mode(kRgb, 1920, 1080, 60),
                                mode(kOther, 1920, 1080, 60), mode(kRgb, 1280, 720, 60)});
    // The display is asked directly: the list is never built in this test, and it would have kept
    // just one rate for this size. The 240 Hz mode is missing because it is in kOther.
    EXPECT_EQ(vrel::SDLGetRefreshRates(0, 1920, 1080), (std::vector<int>{144, 60}));
    EXPECT_EQ(vrel::SDLGetRefreshRates(0, 1280, 720), (std::vector<int>{60}));
    const std::vector<SDL_DisplayMode> all = vrel::SDLListAllDisplayModes(0);
    EXPECT_EQ(all.size(), 3u) << "every mode of the current format, not one per size";

    fakedisplaymodes::setCurrentModeFails(true);
    EXPECT_TRUE(vrel::SDLGetRefreshRates(0, 1920, 1080).empty()) << "no current format to go by";
}

TEST_F(DisplayModesTest, NearestModeBySizeThenRate) {
    const std::vector<SDL_DisplayMode> modes = {
        mode(kRgb, 2560, 1440, 60), mode(kRgb, 1920, 1080, 144), mode(kRgb, 1920, 1080, 60),
        mode(kRgb, 1920, 1080, 50), mode(kRgb, 1600, 1200, 60),  mode(kRgb, 1280, 720, 75),
        mode(kRgb, 1280, 720, 60),
    };
    struct Row {
        const char* name;
        int w, h, rate;
        Entry found;
    };
    // Size is settled first, then the rate within that size. At 1920x1080 a wish for 120 is 24
    // from 144 but 60 from 60, so 144 wins; 55 is 5 from both 50 and 60, and the tie goes up. For
    // 1700x1150, 1920x1080 is too short and 1600x1200 too narrow, which leaves 2560x1440 at 60
    // although 144 was asked for.
    const Row rows[] = {
        {"that size and rate", 1920, 1080, 60, {kRgb, 1920, 1080, 60}},
        {"the fastest", 1920, 1080, 144, {kRgb, 1920, 1080, 144}},
        {"the nearer rate below", 1920, 1080, 70, {kRgb, 1920, 1080, 60}},
        {"the nearer rate above", 1920, 1080, 120, {kRgb, 1920, 1080, 144}},
        {"as near to two: the faster", 1920, 1080, 55, {kRgb, 1920, 1080, 60}},
        {"slower than any", 1920, 1080, 24, {kRgb, 1920, 1080, 50}},
        {"no size of its own: the smallest that holds it", 1700, 1000, 60, {kRgb, 1920, 1080, 60}},
        {"taller than the wider ones hold: the one that holds it", 1700, 1150, 144, {kRgb, 2560, 1440, 60}},
        {"larger than any: the largest", 3840, 2160, 144, {kRgb, 2560, 1440, 60}},
        {"smaller than any: the smallest", 640, 480, 75, {kRgb, 1280, 720, 75}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const SDL_DisplayMode* found = vrel::NearestDisplayMode(modes, row.w, row.h, row.rate);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ((Entry{found->format, found->w, found->h, found->refresh_rate}), row.found);
    }
    // Null is the answer for an empty list; the rows above show that a size too large or too small
    // still finds a mode.
    EXPECT_EQ(vrel::NearestDisplayMode({}, 1920, 1080, 60), nullptr);
}

}  // namespace
