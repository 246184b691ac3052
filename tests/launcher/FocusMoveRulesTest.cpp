// The arrows' rule on boxes alone: what lies in an arrow's way, which of
// those is nearest, and that nothing there leaves the focus where it is.
#include "FocusMove.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using D = FocusDirection;

TEST(FocusMoveRules, Table) {
    struct Row {
        const char* name;
        std::vector<FocusBox> boxes;  // the focus is on the first
        D direction;
        // An index into boxes, or -1 when the focus stays.
        int expected;
    };
    // Left, top, width, height: it spans 100 to 150 across and 100 to 120 down.
    const FocusBox here{100, 100, 50, 20};
    // The numbers work on gaps between edges. In the sideways row the first box is 40 ahead and 10
    // aside, 40 + 2 * 10 = 60, and loses to 55 straight ahead; counted once, its 50 would win. A
    // quarter of the width is 12.5, so starting at 138 (overlap 12) still lies ahead and 137
    // (overlap 13) does not.
    const Row rows[] = {
        {"nothing else", {here}, D::Right, -1},
        {"straight ahead, each way",
         {here, {200, 100, 50, 20}, {0, 100, 50, 20}, {100, 200, 50, 20}, {100, 0, 50, 20}},
         D::Right,
         1},
        {"left", {here, {200, 100, 50, 20}, {0, 100, 50, 20}}, D::Left, 2},
        {"down", {here, {100, 200, 50, 20}, {100, 0, 50, 20}}, D::Down, 1},
        {"up", {here, {100, 200, 50, 20}, {100, 0, 50, 20}}, D::Up, 2},
        {"only behind: the focus stays", {here, {0, 100, 50, 20}}, D::Right, -1},
        {"nearer ahead wins", {here, {400, 100, 50, 20}, {200, 100, 50, 20}}, D::Right, 2},
        {"a sideways offset counts twice", {here, {190, 130, 50, 20}, {205, 100, 50, 20}}, D::Right, 2},
        {"beyond 45 degrees is not that way", {here, {160, 300, 50, 20}}, D::Right, -1},
        {"just within 45 degrees", {here, {160, 130, 50, 20}}, D::Right, 1},
        {"overlapping by a quarter of the narrower still lies ahead", {here, {138, 100, 50, 20}}, D::Right, 1},
        {"overlapping by more does not", {here, {137, 100, 50, 20}}, D::Right, -1},
        {"a wide box below, reaching back past the focus", {here, {0, 150, 300, 20}}, D::Down, 1},
        {"...lies below, not to the right", {here, {0, 150, 300, 20}}, D::Right, -1},
        {"equal scores: the middle nearer the arrow's line", {here, {200, 80, 50, 20}, {200, 110, 50, 20}}, D::Right, 2},
        {"equal in all: the first", {here, {200, 90, 50, 20}, {200, 110, 50, 20}}, D::Right, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(nearestInDirection(row.boxes, 0, row.direction), row.expected);
    }
}

TEST(FocusMoveRules, NoFocusNoMove) {
    // The second box lies straight right of the first, so a -1 below comes from the focus index,
    // not from a lack of candidates.
    const std::vector<FocusBox> boxes{{0, 0, 10, 10}, {20, 0, 10, 10}};
    EXPECT_EQ(nearestInDirection(boxes, -1, D::Right), -1);
    // Two is one past the last index.
    EXPECT_EQ(nearestInDirection(boxes, 2, D::Right), -1);
    // With no boxes, even index 0 is out of range.
    EXPECT_EQ(nearestInDirection({}, 0, D::Down), -1);
}

}  // namespace
