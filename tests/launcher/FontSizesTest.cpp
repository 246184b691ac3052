// set_all_font_sizes: every label below a group and every choice item, the
// display-mode items added later included; nothing else.
#include "LauncherTestSupport.h"
#include "LauncherWindow.h"

#include <functional>

namespace launchertest {
namespace {

using FontSizes = WindowTest;

// Place and label size of one widget. Two walks over an unchanged window visit its widgets in the
// same order, so index i means the same widget before and after.
struct Snapshot {
    int x, y, w, h, labelSize;
};

// Goes depth first, each parent before its children. The starting group itself is not visited,
// which is why the test reads the window's own label size separately.
void forEachBelow(Fl_Group* group, const std::function<void(Fl_Widget*)>& visit) {
    for (int i = 0; i < group->children(); ++i) {
        visit(group->child(i));
        if (Fl_Group* inner = group->child(i)->as_group()) forEachBelow(inner, visit);
    }
}

std::vector<Snapshot> snapshotBelow(Fl_Group* group) {
    std::vector<Snapshot> all;
    forEachBelow(group, [&](Fl_Widget* w) { all.push_back({w->x(), w->y(), w->w(), w->h(), w->labelsize()}); });
    return all;
}

// Stops at the first item without text, the end marker of a flat menu. A choice with no menu gives
// an empty list.
std::vector<int> itemSizes(const Fl_Choice* choice) {
    std::vector<int> sizes;
    for (const Fl_Menu_Item* item = choice->menu(); item && item->text; ++item) sizes.push_back(item->labelsize());
    return sizes;
}

TEST_F(FontSizes, NullGroupChangesNothing) {
    const std::vector<Snapshot> before = snapshotBelow(myWindow);
    set_all_font_sizes(nullptr, 27);
    const std::vector<Snapshot> after = snapshotBelow(myWindow);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].labelSize, before[i].labelSize) << i;
    // The FPS menu has five items of size 20 to begin with, so five 20s mean the null call left
    // them alone.
    EXPECT_EQ(itemSizes(fps), std::vector<int>(5, 20));
}

TEST_F(FontSizes, WindowAt27ReachesEveryLabelAndItemButNotTitleTextOrPlaces) {
    // Must come before the sizes are set: Auto and these two modes make the three resolution items
    // that are checked for 27 below.
    addDisplayModeItems({mode(1920, 1080), mode(1280, 720)});
    const std::string title = myWindow->label();
    const int windowLabelSize = myWindow->labelsize();
    const std::vector<Snapshot> before = snapshotBelow(myWindow);
    ASSERT_EQ(before.size(), 11u) << "2 groups, 7 options, Launch, Reset";

    set_all_font_sizes(myWindow, 27);

    EXPECT_EQ(myWindow->label(), title);
    EXPECT_EQ(myWindow->labelsize(), windowLabelSize) << "the group's own label is left alone";
    const std::vector<Snapshot> after = snapshotBelow(myWindow);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(after[i].labelSize, 27);
        EXPECT_EQ(after[i].x, before[i].x);
        EXPECT_EQ(after[i].y, before[i].y);
        EXPECT_EQ(after[i].w, before[i].w);
        EXPECT_EQ(after[i].h, before[i].h);
    }
    // FLTK keeps the size of the text inside the box apart from labelsize, so it stays at 17 while
    // the label goes to 27.
    for (Fl_Choice* choice : {resolution, fps, refresh_choice}) {
        SCOPED_TRACE(choice->label());
        EXPECT_EQ(choice->textsize(), 17);
    }
    EXPECT_EQ(itemSizes(refresh_choice), std::vector<int>(1, 27));
    EXPECT_EQ(itemSizes(resolution), std::vector<int>(3, 27)) << "Auto and both display-mode items";
    EXPECT_EQ(itemSizes(fps), std::vector<int>(5, 27));
    // Items 0 to 2 are Auto and the two modes, so index 3 is the end marker.
    EXPECT_EQ(resolution->menu()[3].labelsize(), 0) << "the end marker is not an item";
}

// A group below which a choice has no menu at all.
TEST(FontSizesAlone, ChoiceWithoutMenu) {
    // A new group becomes FLTK's current group, so the choice joins it when it is made. The
    // group's destructor deletes the choice.
    Fl_Group group(0, 0, 100, 100);
    auto* choice = new Fl_Choice(10, 10, 50, 20, "empty");
    group.end();
    set_all_font_sizes(&group, 31);
    EXPECT_EQ(choice->labelsize(), 31);
    EXPECT_EQ(choice->menu(), nullptr);
}

}  // namespace
}  // namespace launchertest
