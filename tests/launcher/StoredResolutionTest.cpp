// The rule between the stored Resolution entries and the item a start shows,
// over display-mode lists that differ as a 1080p and a 900p display do.
#include "LauncherTestSupport.h"
#include "StoredResolution.h"

#include <climits>

namespace launchertest {
namespace {

// Menu item 0 is Auto, so item n stands for entry n - 1 of a list. The second list lacks only the
// first size, which moves every other size up by one: 1280x720 is item 3 here and item 2 there.
const std::vector<SDL_DisplayMode> kFullHd = {mode(1920, 1080), mode(1600, 900), mode(1280, 720), mode(1000, 600)};
const std::vector<SDL_DisplayMode> kHdPlus = {mode(1600, 900), mode(1280, 720), mode(1000, 600)};
const std::vector<SDL_DisplayMode> kNoModes = {};

TEST(StoredResolution, ItemShownTable) {
    struct Row {
        const char* name;
        // In the order index, width, height.
        StoredResolution stored;
        const std::vector<SDL_DisplayMode>& modes;
        int item;
        bool gone;
    };
    // Two rules are at work. With both sizes positive the size alone decides: {3, 1280, 720} on
    // the shorter list gives item 2, and a size not found gives Auto with the gone flag set.
    // Otherwise the index is used and the flag stays clear: {6, 0, 0} over four modes falls back
    // to 0, while -1 stays -1.
    const Row rows[] = {
        // Files of the old form: the index, as before.
        {"old form: Auto", {0, 0, 0}, kFullHd, 0, false},
        {"old form: an item", {3, 0, 0}, kFullHd, 3, false},
        {"old form: the last item", {4, 0, 0}, kFullHd, 4, false},
        {"old form: past the menu's size", {6, 0, 0}, kFullHd, 0, false},
        {"old form: no item", {-1, 0, 0}, kFullHd, -1, false},
        {"old form: the index means another size on another list", {3, 0, 0}, kHdPlus, 3, false},
        // A stored size wins over the index.
        {"size at its own index", {3, 1280, 720}, kFullHd, 3, false},
        {"size moved up the list", {3, 1280, 720}, kHdPlus, 2, false},
        {"size moved down the list", {2, 1280, 720}, kFullHd, 3, false},
        {"size with a stale index past the list", {9, 1000, 600}, kHdPlus, 3, false},
        {"size with no item stored", {-1, 1600, 900}, kHdPlus, 1, false},
        {"the first item", {1, 1920, 1080}, kFullHd, 1, false},
        // A size the list lacks: Auto, never the item at the stored index.
        {"size gone, its index names another size", {1, 1920, 1080}, kHdPlus, 0, true},
        {"size gone, the index past the list", {4, 1920, 1080}, kHdPlus, 0, true},
        {"the width offered with another height", {1, 1600, 720}, kFullHd, 0, true},
        {"the height offered with another width", {1, 1280, 900}, kFullHd, 0, true},
        {"width and height swapped", {3, 720, 1280}, kFullHd, 0, true},
        {"no modes at all", {1, 1280, 720}, kNoModes, 0, true},
        {"huge size", {2, INT_MAX, INT_MAX}, kFullHd, 0, true},
        // Either size entry not positive: the index rule.
        {"width only", {2, 1920, 0}, kHdPlus, 2, false},
        {"height only", {2, 0, 1080}, kHdPlus, 2, false},
        {"negative width", {2, -1920, 1080}, kHdPlus, 2, false},
        {"negative height", {2, 1920, -1}, kHdPlus, 2, false},
        {"both negative", {2, -1, -1}, kHdPlus, 2, false},
        {"both the lowest int", {1, INT_MIN, INT_MIN}, kHdPlus, 1, false},
    };
    for (const Row& row : rows) {
        const ResolutionShown shown = resolutionToShow(row.stored, row.modes);
        EXPECT_EQ(shown.item, row.item) << row.name;
        EXPECT_EQ(shown.storedSizeGone, row.gone) << row.name;
    }
}

// Only items from 1 up to the list's length name a mode and store its size. For others the index
// is stored as given with a zero size: item 5 over four modes gives {5, 0, 0}, and reading it back
// then follows the index rule.
TEST(StoredResolution, WhatLaunchStores) {
    struct Row {
        const char* name;
        int item;
        const std::vector<SDL_DisplayMode>& modes;
        StoredResolution stored;
    };
    const Row rows[] = {
        {"Auto", 0, kFullHd, {0, 0, 0}},
        {"no item", -1, kFullHd, {-1, 0, 0}},
        {"the first item", 1, kFullHd, {1, 1920, 1080}},
        {"the last item", 4, kFullHd, {4, 1000, 600}},
        {"the same size elsewhere in another list", 2, kHdPlus, {2, 1280, 720}},
        {"past the list", 5, kFullHd, {5, 0, 0}},
        {"Auto without modes", 0, kNoModes, {0, 0, 0}},
    };
    for (const Row& row : rows) {
        const StoredResolution stored = storedResolutionOf(row.item, row.modes);
        EXPECT_EQ(stored.index, row.stored.index) << row.name;
        EXPECT_EQ(stored.width, row.stored.width) << row.name;
        EXPECT_EQ(stored.height, row.stored.height) << row.name;
    }
}

// Every item chosen on one display, stored and read on the other, shows the
// same size there, or Auto when that display lacks it.
TEST(StoredResolution, EveryItemCrossesBetweenTheDisplays) {
    // Each list is also paired with itself, so a choice read back on the same display is covered
    // too.
    const std::vector<SDL_DisplayMode>* lists[] = {&kFullHd, &kHdPlus};
    for (const auto* from : lists) {
        for (const auto* to : lists) {
            // The upper bound is included, because Auto takes item 0 and the last mode is
            // therefore the item equal to the list's size.
            for (int item = 0; item <= static_cast<int>(from->size()); ++item) {
                const ResolutionShown shown = resolutionToShow(storedResolutionOf(item, *from), *to);
                // Auto stores no size and must come back as Auto. It has no mode to compare
                // either: the lookup below would use index -1.
                if (item == 0) {
                    EXPECT_EQ(shown.item, 0);
                    continue;
                }
                const SDL_DisplayMode& chosen = (*from)[item - 1];
                SCOPED_TRACE(std::to_string(chosen.w) + "x" + std::to_string(chosen.h));
                if (shown.item == 0) {
                    // Auto is right only if the flag says so and the other list truly lacks the
                    // size. Among these lists that happens once, for 1920x1080 read on the shorter
                    // one.
                    EXPECT_TRUE(shown.storedSizeGone);
                    for (const SDL_DisplayMode& offered : *to)
                        EXPECT_FALSE(offered.w == chosen.w && offered.h == chosen.h) << "offered, yet Auto shown";
                } else {
                    // Both bounds are asserted, so a wrong item ends the test before it is used as
                    // an index.
                    ASSERT_GT(shown.item, 0);
                    ASSERT_LE(shown.item, static_cast<int>(to->size()));
                    // The sizes are compared, not the item numbers, which may differ: 1600x900 is
                    // item 2 on the longer list and item 1 on the shorter.
                    EXPECT_EQ((*to)[shown.item - 1].w, chosen.w);
                    EXPECT_EQ((*to)[shown.item - 1].h, chosen.h);
                }
            }
        }
    }
}

}  // namespace
}  // namespace launchertest
