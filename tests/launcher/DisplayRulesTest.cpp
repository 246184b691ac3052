// The Display choice's rules: the items' texts from SDL's names, and the
// display a stored name and index choose among the connected ones.
#include "DisplayChoice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

TEST(DisplayRules, ItemsAreSdlsNamesNumberedWhereAlike) {
    struct Row {
        const char* name;
        Names names;
        Names texts;
    };
    const Row rows[] = {
        {"no display", {}, {}},
        {"one display", {"DUMMY0"}, {"DUMMY0"}},
        {"two names", {"DUMMY0", "DUMMY1"}, {"DUMMY0", "DUMMY1"}},
        {"two alike", {"DELL U2720Q", "DELL U2720Q"}, {"DELL U2720Q (1)", "DELL U2720Q (2)"}},
        {"alike apart, counted in SDL's order", {"A", "B", "A"}, {"A (1)", "B", "A (2)"}},
        {"three alike beside one", {"LG", "LG", "Built-in", "LG"}, {"LG (1)", "LG (2)", "Built-in", "LG (3)"}},
        {"case makes names differ", {"Dell", "DELL"}, {"Dell", "DELL"}},
        {"a name that looks numbered", {"A (1)", "A"}, {"A (1)", "A"}},
        {"unnamed: SDL's index", {"", "DUMMY1"}, {"Display 0", "DUMMY1"}},
        {"two unnamed", {"", ""}, {"Display 0", "Display 1"}},
    };
    for (const Row& row : rows) EXPECT_EQ(displayItemTexts(row.names), row.texts) << row.name;
}

TEST(DisplayRules, TheStoredNameChoosesAndTheIndexSettlesAlikeNames) {
    struct Row {
        const char* name;
        StoredDisplay stored;
        Names connected;
        int display;
        bool gone;
    };
    const Row rows[] = {
        // A file without the entries, or with an index alone: display 0, as before.
        {"none stored", {"", 0}, {"A", "B"}, 0, false},
        {"an index alone", {"", 1}, {"A", "B"}, 0, false},
        {"none stored, one display", {"", 0}, {"A"}, 0, false},
        // The name finds the display wherever SDL lists it now.
        {"at its index", {"B", 1}, {"A", "B"}, 1, false},
        {"moved to the front", {"B", 1}, {"B", "A"}, 0, false},
        {"moved back", {"A", 0}, {"B", "C", "A"}, 2, false},
        {"a stale index", {"B", 5}, {"A", "B"}, 1, false},
        {"a negative index", {"B", -1}, {"A", "B"}, 1, false},
        // Among alike names the stored index, else the first of them.
        {"alike: the second", {"LG", 1}, {"LG", "LG"}, 1, false},
        {"alike: the first", {"LG", 0}, {"LG", "LG"}, 0, false},
        {"alike: the index past them", {"LG", 7}, {"LG", "LG"}, 0, false},
        {"alike apart: the last", {"A", 2}, {"A", "B", "A"}, 2, false},
        {"alike apart: the index of another name", {"A", 1}, {"A", "B", "A"}, 0, false},
        {"alike, one of them left", {"LG", 1}, {"Built-in", "LG"}, 1, false},
        // Gone: display 0, told.
        {"gone", {"C", 1}, {"A", "B"}, 0, true},
        {"gone, one display left", {"B", 1}, {"A"}, 0, true},
        {"no display at all", {"A", 0}, {}, 0, true},
        {"names are matched exactly", {"dell", 0}, {"DELL"}, 0, true},
    };
    for (const Row& row : rows) {
        const DisplayShown shown = displayToShow(row.stored, row.connected);
        EXPECT_EQ(shown.display, row.display) << row.name;
        EXPECT_EQ(shown.storedGone, row.gone) << row.name;
    }
}

TEST(DisplayRules, ItemTextsDrawAsTheyStand) {
    struct Row {
        const char* text;
        const char* shown;
    };
    const Row rows[] = {
        {"DUMMY1", "DUMMY1"}, {"AT&T 24", "AT&&T 24"}, {"&&", "&&&&"}, {"a/b|c_d", "a/b|c_d"}, {"", ""},
    };
    for (const Row& row : rows) EXPECT_EQ(menuItemText(row.text), row.shown) << row.text;
}

}  // namespace
