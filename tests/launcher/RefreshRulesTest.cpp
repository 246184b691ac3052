// The Refresh choice's rules: its items for a size's rates, an item's rate
// and back, and the chosen rate kept or dropped when the size or the display
// changes.
#include "LogCapture.h"
#include "RefreshChoice.h"

#include <gtest/gtest.h>

#include <climits>

#include <string>
#include <vector>

namespace {

using Rates = std::vector<int>;
using Texts = std::vector<std::string>;

// Auto is there even when no rate is known, so the menu is never empty. It also shifts the rates
// by one: item 1 is the first rate.
TEST(RefreshRules, ItemsAreAutoThenEachRate) {
    struct Row {
        const char* name;
        Rates rates;
        Texts texts;
    };
    const Row rows[] = {
        {"no rate known", {}, {"Auto"}},
        {"one rate", {60}, {"Auto", "60 Hz"}},
        {"a fast monitor", {144, 120, 60, 50}, {"Auto", "144 Hz", "120 Hz", "60 Hz", "50 Hz"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(refreshItemTexts(row.rates), row.texts);
    }
}

TEST(RefreshRules, ItemsAndRatesBothWays) {
    const Rates rates = {144, 60, 50};
    struct Row {
        int rate;
        int item;
    };
    // An item is the rate's position plus one: 60 stands second in the list and is item 2. A rate
    // the list lacks gives -1, which is kept apart from 0, the item of Auto.
    const Row rows[] = {{0, 0}, {144, 1}, {60, 2}, {50, 3}, {120, -1}, {-60, -1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rate);
        EXPECT_EQ(refreshItemOf(row.rate, rates), row.item);
        if (row.item >= 0) {
            EXPECT_EQ(refreshRateOfItem(row.item, rates), row.rate);
        }
    }
    // Three rates make items 0 to 3, so 4 is the first one past the end. The two extreme values
    // guard the step from item to position: taking 1 from INT_MIN before checking the range would
    // overflow.
    for (const int item : {-1, 4, 1000, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(item);
        EXPECT_EQ(refreshRateOfItem(item, rates), kAutoRefreshRate) << "no item, or one past the list";
    }
    EXPECT_EQ(refreshRateOfItem(1, {}), kAutoRefreshRate);
}

TEST(RefreshRules, ARateStaysWhileTheSizeOffersIt) {
    struct Row {
        const char* name;
        int rate;
        Rates rates;  // of the new size or display
        int kept;
        bool dropped;
    };
    // Both a lost rate and a chosen Auto end as 0, and only the flag tells them apart. The match
    // is exact: 59 does not become 60, nor -144 become 144.
    const Row rows[] = {
        {"offered", 144, {144, 60}, 144, false},
        {"offered at the other end", 50, {144, 60, 50}, 50, false},
        {"the new size lacks it", 144, {60, 50}, 0, true},
        {"the new display knows no rate", 60, {}, 0, true},
        {"Auto stays Auto", 0, {144, 60}, 0, false},
        {"Auto without rates", 0, {}, 0, false},
        {"a stored rate no mode has", 59, {60}, 0, true},
        {"a stored nonsense rate", -144, {144}, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const RefreshKept kept = refreshToKeep(row.rate, row.rates);
        EXPECT_EQ(kept.rate, row.kept);
        EXPECT_EQ(kept.dropped, row.dropped);
    }
}

TEST(RefreshRules, ADroppedRateIsToldOnce) {
    orvextest::LogCapture log;
    EXPECT_EQ(keepRefreshRate(144, {144, 60}), 144);
    EXPECT_EQ(keepRefreshRate(0, {}), 0);
    // Neither a rate that stays nor Auto without rates is a loss, so nothing may be logged so far.
    EXPECT_TRUE(log.lines().empty());

    EXPECT_EQ(keepRefreshRate(144, {60, 50}), 0);
    EXPECT_EQ(log.lines(), (std::vector<orvextest::LogLine>{orvextest::info(
                               "The refresh rate [144 Hz] is not offered at the chosen size; Auto is shown")}));
}

}  // namespace
