// The Display choice's rules: the items' texts from SDL's names, and the
// display a stored name and index choose among the connected ones; and
// which displays a game that died left in another mode.
#include "DisplayChoice.h"
#include "DisplayRestore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

TEST(DisplayRules, ItemsAreSdlsNamesNumberedWhereAlike) {
    struct Row {
        const char* name;
        // The position in this list is SDL's display index, and the texts come back in the same
        // order.
        Names names;
        Names texts;
    };
    // A number is added only when another connected display has exactly the same name, and it
    // counts from 1 among those alike. The names themselves are compared, not the finished texts,
    // so a display called A (1) leaves a lone A without a number. An empty name takes its index,
    // counted from 0, and two of them need no further number.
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
        // Set only when a name was stored and no connected display has it, so that falling back to
        // display 0 can be told from choosing it.
        bool gone;
    };
    // The stored index is used only if the display at that index has the stored name; otherwise
    // the first display of that name wins. For A with index 1 among A, B, A, index 1 is B, so the
    // answer is 0; with index 2 it is 2. An index out of range, even a negative one, must be
    // harmless. With nothing connected the display is still 0, so a caller has to check the list
    // before using it as an index.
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
    // Each & is doubled on its own, so && becomes four, and a menu that draws && as a single &
    // shows the name as SDL gave it. The characters /, | and _ pass unchanged.
    const Row rows[] = {
        {"DUMMY1", "DUMMY1"}, {"AT&T 24", "AT&&T 24"}, {"&&", "&&&&"}, {"a/b|c_d", "a/b|c_d"}, {"", ""},
    };
    for (const Row& row : rows) EXPECT_EQ(menuItemText(row.text), row.shown) << row.text;
}


// ---- After a game that died: which displays go back to their desktop mode.

vrel::GameRecord twoDisplays() {
    // Clears every slot; only the first displayCount of them are meant to be read.
    vrel::GameRecord record{};
    record.displayCount = 2;
    // The size and rate come before the position here, while DisplayNow starts with the name and
    // position. Display 1 begins at x 1920, where display 0's desktop width ends.
    record.displays[0] = vrel::GameRecordDisplay{0, 1920, 1080, 55, 0, 0, "DUMMY0"};
    record.displays[1] = vrel::GameRecordDisplay{1, 1600, 900, 55, 1920, 0, "DUMMY1"};
    return record;
}

// These two repeat the record's values exactly, so a row made of them alone must put nothing back.
const DisplayNow kDesktop0{"DUMMY0", 0, 0, 1920, 1080, 55};
const DisplayNow kDesktop1{"DUMMY1", 1920, 0, 1600, 900, 55};

// Reduces each result to its two indexes, first into the record's displays and then into the
// current list, which differ once SDL lists the displays in another order.
std::vector<std::pair<int, int>> pairs(const std::vector<DisplayPutBack>& putBack) {
    std::vector<std::pair<int, int>> out;
    for (const DisplayPutBack& one : putBack) out.emplace_back(one.recorded, one.now);
    return out;
}

TEST(DisplayPutBackRules, TheDisplaysTheGameLeftInAnotherMode) {
    struct Row {
        const char* name;
        std::vector<DisplayNow> now;
        std::vector<std::pair<int, int>> putBack;  // recorded, now
    };
    // A recorded display is looked for at its recorded position, and the name decides only when
    // several stand there: HDMI-1 and DUMMY1 both at 1920,0 give {1, 2}. A matching name elsewhere
    // is not enough, and a display no longer found is left out. One that is found goes back if its
    // size differs, or its rate when both rates are known; 0 means not known.
    const Row rows[] = {
        {"as the game found them", {kDesktop0, kDesktop1}, {}},
        {"display 1 at the game's size", {kDesktop0, {"DUMMY1", 1920, 0, 1280, 720, 55}}, {{1, 1}}},
        {"both at the game's size", {{"DUMMY0", 0, 0, 1280, 720, 55}, {"DUMMY1", 1920, 0, 1024, 768, 55}},
         {{0, 0}, {1, 1}}},
        {"listed in another order", {{"DUMMY1", 1920, 0, 1280, 720, 55}, kDesktop0}, {{1, 0}}},
        {"at another rate only", {kDesktop0, {"DUMMY1", 1920, 0, 1600, 900, 60}}, {{1, 1}}},
        {"a rate that is not known now", {kDesktop0, {"DUMMY1", 1920, 0, 1600, 900, 0}}, {}},
        {"display 1 unplugged since", {{"DUMMY0", 0, 0, 1280, 720, 55}}, {{0, 0}}},
        {"moved elsewhere since: not the one the record names", {kDesktop0, {"DUMMY1", 0, 1080, 1280, 720, 55}}, {}},
        {"another name at its place (a monitor's own name)", {kDesktop0, {"DELL U2415", 1920, 0, 1280, 720, 55}},
         {{1, 1}}},
        {"two at its place: the one of its name",
         {kDesktop0, {"HDMI-1", 1920, 0, 1280, 720, 55}, {"DUMMY1", 1920, 0, 1024, 768, 55}}, {{1, 2}}},
        {"nothing connected", {}, {}},
    };
    const vrel::GameRecord record = twoDisplays();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(pairs(displaysToPutBack(record, row.now)), row.putBack);
    }

    // The rows above cover a current rate of 0; this covers a recorded one. The 60 now against the
    // 0 recorded must not count as a change while the size is the same.
    vrel::GameRecord noRate = twoDisplays();
    noRate.displays[1].refreshRate = 0;
    EXPECT_TRUE(displaysToPutBack(noRate, {kDesktop0, {"DUMMY1", 1920, 0, 1600, 900, 60}}).empty())
        << "a recorded rate that SDL did not know: the size alone";
    EXPECT_TRUE(displaysToPutBack(vrel::GameRecord{}, {kDesktop0}).empty()) << "a record without displays";
}

TEST(DisplayPutBackRules, TheNoteSaysWhichWentBack) {
    vrel::GameRecord record = twoDisplays();
    // Without the higher count the third slot would lie outside the record's valid displays.
    record.displayCount = 3;
    record.displays[2] = vrel::GameRecordDisplay{2, 1280, 1024, 60, 3520, 0, "HDMI-1"};
    struct Row {
        std::vector<DisplayPutBack> putBack;
        const char* sentence;
    };
    // The names and size come from the record through the first index: {1, 0} names DUMMY1 at its
    // recorded 1600x900, although it is now listed first. Only a single display has its size told;
    // several are joined with commas and a last "and". Nothing put back gives an empty sentence.
    const Row rows[] = {
        {{}, ""},
        {{{1, 0}}, "The display DUMMY1 was put back to 1600x900."},
        {{{0, 0}, {1, 1}}, "The displays DUMMY0 and DUMMY1 were put back to their desktop modes."},
        {{{0, 0}, {1, 1}, {2, 2}}, "The displays DUMMY0, DUMMY1 and HDMI-1 were put back to their desktop modes."},
    };
    for (const Row& row : rows) EXPECT_EQ(displaysPutBackSentence(record, row.putBack), row.sentence);
}

}  // namespace
