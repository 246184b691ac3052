// The options window as build_ui leaves it: every widget where it belongs,
// with its texts and looks, the menus, the picture and the callbacks.
#include "LauncherTestSupport.h"
#include "Settings.h"
#include "LauncherWindow.h"
#include "EventLoop.h"
#include "GameLaunch.h"
#include "Pad.h"
#include "Startup.h"
#include "background_pixels.h"

#include <FL/Fl.H>
#include <FL/Fl_Return_Button.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <vector>

namespace launchertest {
namespace {

using WindowWidgets = WindowTest;

// Building a std::string from a null pointer is undefined, and widgets without a tooltip return
// one. The placeholder also keeps a failure message readable.
std::string textOf(const char* text) {
    return text ? text : "(null)";
}

// The widget at a path of child indexes below the window.
Fl_Widget* at(std::initializer_list<int> path) {
    // An index past the end, or a step below a widget that is no group, gives null, and null is
    // carried through the rest of the path. The path {0, 0, 3} goes from the window to the
    // background, to the options group inside it and to its fourth child, the Resolution choice.
    // An empty path gives the window.
    Fl_Widget* widget = myWindow;
    for (int index : path) {
        Fl_Group* group = widget ? widget->as_group() : nullptr;
        widget = group && index < group->children() ? group->child(index) : nullptr;
    }
    return widget;
}

TEST_F(WindowWidgets, WindowAndGroups) {
    EXPECT_EQ(textOf(myWindow->label()), "Orvex Launcher");
    EXPECT_EQ(textOf(myWindow->xclass()), "Orvex") << "the desktop's name for it";
    EXPECT_EQ(textOf(Fl_Window::default_xclass()), "Orvex") << "message boxes too";
    EXPECT_EQ(myWindow->w(), 602);
    EXPECT_EQ(myWindow->h(), 331);
    EXPECT_EQ(myWindow->callback(), &closeWindowCB);
    EXPECT_EQ(myWindow->resizable(), nullptr) << "the window keeps a fixed size";
    // The order matters to the tests below, which reach Launch as at({1}) and Reset as at({2}).
    ASSERT_EQ(myWindow->children(), 3) << "background, Launch, Reset";

    ASSERT_EQ(at({0}), background);
    // Starting 3 pixels left of the window with a width of 605 puts the right edge at 602, exactly
    // the window's width.
    EXPECT_EQ(background->x(), -3);
    EXPECT_EQ(background->y(), 0);
    EXPECT_EQ(background->w(), 605);
    EXPECT_EQ(background->h(), 331);
    EXPECT_EQ(background->label(), nullptr);
    EXPECT_EQ(background->image(), &image_background);
    // The sum of FL_ALIGN_TOP (1), FL_ALIGN_LEFT (4) and FL_ALIGN_INSIDE (16).
    EXPECT_EQ(background->align(), 21) << "picture inside, from the top-left corner";
    ASSERT_EQ(background->children(), 1);

    Fl_Group* options = background->child(0)->as_group();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->x(), 0);
    EXPECT_EQ(options->y(), 0);
    EXPECT_EQ(options->w(), 602);
    EXPECT_EQ(options->h(), 331);
    EXPECT_EQ(options->label(), nullptr);
    EXPECT_EQ(options->align(), 5);
    EXPECT_EQ(options->children(), 7);
}

// The toolkit counts a widget's position from its window, not from the group around it. Windowed,
// three levels down, and Reset, directly below the window, can therefore both stand at x 42.
TEST_F(WindowWidgets, GeometryLabelsTooltipsAndOrder) {
    struct Row {
        const char* name;
        Fl_Widget* widget;
        std::initializer_list<int> path;
        int x, y, w, h;
        const char* label;
        const char* tooltip;
    };
    const Row rows[] = {
        {"windowed", windowed, {0, 0, 0}, 42, 71, 123, 25, " Windowed", "Enabling may work around some startup issues."},
        {"vsync", vsync, {0, 0, 1}, 42, 109, 88, 25, " VSync", "Performance may slightly improve if disabled."},
        {"post_process", post_process, {0, 0, 2}, 42, 147, 138, 25, " Post Process",
         "Disabling may work around some startup issues."},
        {"resolution", resolution, {0, 0, 3}, 238, 69, 148, 30, "Resolution:", "Forces a specific window resolution."},
        {"refresh", refresh_choice, {0, 0, 4}, 412, 146, 148, 30, "Refresh:",
         "The full screen's refresh rate. Auto lets the game choose."},
        {"fps", fps, {0, 0, 5}, 238, 146, 148, 30, "FPS:", "Lowering may improve frame rate consistency."},
        {"launcher_enabled", launcher_enabled, {0, 0, 6}, 42, 279, 258, 25, " Show Launcher on Startup",
         "Disabling will skip the launcher when starting up orvex."},
        {"Launch", at({1}), {1}, 238, 209, 148, 50, "Launch", nullptr},
        {"Reset", at({2}), {2}, 42, 211, 65, 31, "Reset", "Reset all options to their default settings."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(row.widget, nullptr);
        // A pointer comparison: the widget found by walking the groups must be the very one the
        // row names. The order of the children is also the order in which the keyboard moves
        // between them.
        EXPECT_EQ(at(row.path), row.widget) << "child order";
        EXPECT_EQ(row.widget->x(), row.x);
        EXPECT_EQ(row.widget->y(), row.y);
        EXPECT_EQ(row.widget->w(), row.w);
        EXPECT_EQ(row.widget->h(), row.h);
        EXPECT_EQ(textOf(row.widget->label()), textOf(row.label));
        EXPECT_EQ(textOf(row.widget->tooltip()), textOf(row.tooltip));
        EXPECT_EQ(row.widget->user_data(), nullptr);
    }
}

TEST_F(WindowWidgets, LooksOfEveryWidget) {
    auto* launch = dynamic_cast<Fl_Return_Button*>(at({1}));
    auto* reset = dynamic_cast<Fl_Button*>(at({2}));
    ASSERT_NE(launch, nullptr) << "Launch is the button that Return triggers";
    ASSERT_NE(reset, nullptr);
    // Fresh widgets serve as the reference for looks the window leaves alone, so the test follows
    // the toolkit's own defaults instead of repeating their numbers.
    const Fl_Button defaults(0, 0, 1, 1);
    const Fl_Choice defaultChoice(0, 0, 1, 1);

    struct Row {
        const char* name;
        Fl_Widget* widget;
        Fl_Boxtype downBox;
        Fl_Color labelColour;
    };
    const Row rows[] = {
        {"windowed", windowed, FL_DOWN_BOX, 17},
        {"vsync", vsync, FL_DOWN_BOX, 17},
        {"post_process", post_process, FL_DOWN_BOX, 17},
        {"launcher_enabled", launcher_enabled, FL_DOWN_BOX, 17},
        {"resolution", resolution, FL_BORDER_BOX, 17},
        {"fps", fps, FL_BORDER_BOX, 17},
        {"refresh", refresh_choice, FL_BORDER_BOX, 17},
        {"Launch", launch, defaults.down_box(), defaults.labelcolor()},
        {"Reset", reset, defaults.down_box(), defaults.labelcolor()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.widget->labelfont(), FL_TIMES_BOLD);
        EXPECT_EQ(row.widget->labelsize(), 20);
        EXPECT_EQ(row.widget->labelcolor(), row.labelColour);
        // The down box is not part of Fl_Widget, so the casts pick the matching checks. Check
        // buttons and the two push buttons take this branch, the three choices the next.
        if (auto* button = dynamic_cast<Fl_Button*>(row.widget)) {
            EXPECT_EQ(button->down_box(), row.downBox);
        }
        if (auto* choice = dynamic_cast<Fl_Choice*>(row.widget)) {
            EXPECT_EQ(choice->down_box(), row.downBox);
            EXPECT_EQ(choice->textfont(), FL_HELVETICA_BOLD);
            EXPECT_EQ(choice->textsize(), 17);
            // The sum of FL_ALIGN_TOP (1) and FL_ALIGN_RIGHT (8), without the inside flag.
            // labelBoxOf further down computes the label's place from this.
            EXPECT_EQ(choice->align(), 9) << "label above, right-aligned";
        }
    }
    EXPECT_EQ(launch->color(), 179u);
    EXPECT_EQ(launch->selection_color(), 40u);
    EXPECT_EQ(reset->color(), defaults.color());
    EXPECT_EQ(reset->selection_color(), defaults.selection_color());
    EXPECT_EQ(windowed->color(), defaults.color()) << "only Launch has colours of its own";
    EXPECT_EQ(resolution->color(), defaultChoice.color());
}

// The window writes each change into the choices it was handed; Launch and
// Reset have their own callbacks.
TEST_F(WindowWidgets, EveryChangeGoesIntoTheChoices) {
    EXPECT_EQ(at({1})->callback(), &saveAndCloseWindowCB);
    EXPECT_EQ(at({2})->callback(), &resetPrefs);
    // With these two modes the Resolution menu reads Auto, 1920x1080, 1280x720, so item 2 in the
    // row below has to bring 1280 and 720 into the choices along with its number.
    rebuildWindow({mode(1920, 1080), mode(1280, 720)});
    struct Row {
        const char* name;
        // Setting a value from code does not run the widget's callback, which lets the loop look
        // at the choices before and after it. Each change must differ from what the choices hold
        // at the start, or the first look would already find it there.
        std::function<void()> change;  // as the player makes it
        std::function<bool()> inTheChoices;
    };
    const Row rows[] = {
        {"Windowed", [] { windowed->value(1); }, [&] { return choices_.windowed; }},
        {"VSync", [] { vsync->value(0); }, [&] { return !choices_.vsync; }},
        {"Post Process", [] { post_process->value(0); }, [&] { return !choices_.postProcess; }},
        {"FPS", [] { fps->value(2); }, [&] { return choices_.fpsItem == 2; }},
        {"Resolution, with its size", [] { resolution->value(2); },
         [&] { return choices_.resolutionItem == 2 && choices_.resolutionWidth == 1280 && choices_.resolutionHeight == 720; }},
        {"Show Launcher on Startup", [] { launcher_enabled->value(0); }, [&] { return !choices_.showLauncher; }},
    };
    // Paired with the rows by index, so a new row needs its widget at the same place here.
    Fl_Widget* widgets[] = {windowed, vsync, post_process, fps, resolution, launcher_enabled};
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        rows[i].change();
        EXPECT_FALSE(rows[i].inTheChoices()) << "not before its callback";
        widgets[i]->do_callback();
        EXPECT_TRUE(rows[i].inTheChoices());
    }
}

// Reset puts the defaults into the choices and the widgets; the store is
// not touched, so closing the window afterwards leaves it as it was.
TEST_F(WindowWidgets, ResetShowsTheDefaultsAndStoresNothing) {
    // Declared before the override, so the directory outlives it: locals are destroyed in reverse
    // order.
    ScratchDir dir;
    PrefPathOverride prefPath((dir.path().string() + "/").c_str());
    // The values differ from the defaults on purpose, so that the reset has something to change.
    // LaunchFlags:1 shows up below as Windowed switched on, RunLauncher:0 as the launcher box
    // switched off.
    const std::string stored = prefsFile({"FPS:3", "Resolution:2", "LaunchFlags:1", "RunLauncher:0"});
    writeText(dir.path() / "launcher.prefs", stored);
    // The same list goes to readPrefs and to the window, so that the stored item 2 means 1280x720
    // in both.
    const std::vector<SDL_DisplayMode> modes = {mode(1920, 1080), mode(1280, 720), mode(800, 600)};
    choices_ = readPrefs(settingsPlace(), {{"DUMMY0", modes}}).choices;
    rebuildWindow(modes);
    // Without this look at the stored values in the widgets, the checks after the reset could pass
    // on a window that had never loaded them.
    EXPECT_EQ(fps->value(), 3);
    EXPECT_EQ(resolution->value(), 2);
    EXPECT_EQ(windowed->value(), 1);
    EXPECT_EQ(launcher_enabled->value(), 0);
    myWindow->show();
    Fl::check();

    resetPrefs(nullptr, nullptr);

    EXPECT_EQ(fps->value(), 0);
    EXPECT_EQ(resolution->value(), 0);
    EXPECT_EQ(windowed->value(), 0);
    EXPECT_EQ(vsync->value(), 1);
    EXPECT_EQ(post_process->value(), 1);
    EXPECT_EQ(launcher_enabled->value(), 1);
    const PlayerChoices defaults = defaultChoices();
    // Comparing the arguments built from both sides covers the options that reach the game without
    // naming them one by one. Whether the launcher shows is compared separately.
    EXPECT_EQ(gameArguments(choices_), gameArguments(defaults));
    EXPECT_EQ(choices_.showLauncher, defaults.showLauncher);
    closeWindowCB(nullptr, nullptr);
    // The closed window is deleted during this check, so myWindow dangles from here until it is
    // set to null below.
    Fl::check();
    EXPECT_EQ(Fl::first_window(), nullptr) << "the window is gone";
    myWindow = nullptr;  // destroyed by the toolkit
    // The whole text is compared, so a rewrite with other values or in another order would show as
    // well.
    EXPECT_EQ(readText(dir.path() / "launcher.prefs"), stored);
}

// This is the state before any choices are shown in the widgets: VSync and Post Process are off
// here, while the reset test finds both on by default.
TEST_F(WindowWidgets, StartsWithButtonsOffAndBothChoicesOnAuto) {
    for (Fl_Check_Button* button : {windowed, vsync, post_process, launcher_enabled}) {
        SCOPED_TRACE(textOf(button->label()));
        EXPECT_EQ(button->value(), 0);
    }
    for (Fl_Choice* choice : {resolution, fps, refresh_choice}) {
        SCOPED_TRACE(textOf(choice->label()));
        EXPECT_EQ(choice->value(), 0);
        EXPECT_EQ(textOf(choice->text()), "Auto");
    }
    EXPECT_TRUE(refresh_choice->active()) << "Windowed is off";
}

TEST_F(WindowWidgets, MenusHoldTheirItemsWithOneLook) {
    struct Row {
        const char* name;
        Fl_Choice* choice;
        Fl_Menu_Item* staticMenu;
        std::vector<std::string> items;
    };
    const Row rows[] = {
        {"resolution", resolution, menu_resolution, {"Auto"}},
        {"fps", fps, menu_fps, {"Auto", "60", "30", "20", "15"}},
        {"refresh", refresh_choice, menu_refresh, {"Auto"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A choice given a static array uses it directly until an item is added. The same address
        // therefore shows that nothing has been added or copied yet.
        EXPECT_EQ(row.choice->menu(), row.staticMenu) << "the static array, used in place";
        // The toolkit's size() counts the terminating entry too: 2 for a menu with Auto alone, 6
        // for the five FPS items.
        ASSERT_EQ(row.choice->size(), static_cast<int>(row.items.size()) + 1) << "items plus the end marker";
        for (std::size_t i = 0; i < row.items.size(); ++i) {
            const Fl_Menu_Item& item = row.choice->menu()[i];
            SCOPED_TRACE(i);
            EXPECT_EQ(textOf(item.text), row.items[i]);
            EXPECT_EQ(item.labelfont(), FL_TIMES_BOLD);
            EXPECT_EQ(item.labelsize(), 20);
            EXPECT_EQ(item.labelcolor(), 0u);
            EXPECT_EQ(item.labeltype(), FL_NORMAL_LABEL);
            EXPECT_EQ(item.shortcut(), 0);
            EXPECT_EQ(item.callback(), nullptr);
            EXPECT_EQ(item.user_data(), nullptr);
            EXPECT_EQ(item.flags, 0);
        }
        // The menu ends at the first item without a text, so the entry right after the last item
        // must be that one.
        const Fl_Menu_Item& end = row.staticMenu[row.items.size()];
        EXPECT_EQ(end.text, nullptr);
        EXPECT_EQ(end.labelsize_, 0);
    }
}

TEST_F(WindowWidgets, DisplayModeItemsFollowAutoAndLeaveTheStaticMenuAlone) {
    struct Row {
        const char* name;
        std::vector<SDL_DisplayMode> modes;
        std::vector<std::string> items;
    };
    const Row rows[] = {
        {"empty list", {}, {"Auto"}},
        {"three modes", {mode(1920, 1080), mode(1280, 720), mode(800, 600)}, {"Auto", "1920x1080", "1280x720", "800x600"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row needs a menu that holds Auto alone. Items added for the previous row live in
        // the old window's choice and go away with it.
        delete myWindow;
        build_ui(choices_, launchFromWindow);
        addDisplayModeItems(row.modes);
        ASSERT_EQ(resolution->size(), static_cast<int>(row.items.size()) + 1);
        // Taken after the items were added, because adding can move the menu to another array and
        // leave an earlier reference dangling.
        const Fl_Menu_Item& first = resolution->menu()[0];
        for (std::size_t i = 0; i < row.items.size(); ++i) {
            SCOPED_TRACE(row.items[i]);
            const Fl_Menu_Item& item = resolution->menu()[i];
            EXPECT_EQ(textOf(item.text), row.items[i]);
            EXPECT_EQ(item.labelfont(), first.labelfont()) << "drawn in Auto's font";
            EXPECT_EQ(item.labelsize(), first.labelsize());
            EXPECT_EQ(item.labelcolor(), first.labelcolor());
            EXPECT_EQ(item.labeltype(), first.labeltype());
        }
        EXPECT_EQ(resolution->value(), 0) << "still Auto";
        EXPECT_EQ(textOf(menu_resolution[0].text), "Auto");
        // Adding an item makes the choice copy its menu into an array of its own. The terminator
        // still following Auto here shows that the new items went into the copy, and a window
        // built later starts from Auto again.
        EXPECT_EQ(menu_resolution[1].text, nullptr) << "the static menu keeps its single item";
    }
}

TEST_F(WindowWidgets, PictureIsTheStaticArtworkOverThePixels) {
    EXPECT_EQ(image_background.w(), kBackgroundWidth);
    EXPECT_EQ(image_background.h(), kBackgroundHeight);
    // Three bytes for each pixel. A line size of 0 means the rows follow each other without
    // padding, so one row takes the width times 3 bytes.
    EXPECT_EQ(image_background.d(), 3);
    EXPECT_EQ(image_background.ld(), 0);
    ASSERT_EQ(image_background.count(), 1);
    // The types of the two pointers may differ, so both are compared as plain addresses.
    EXPECT_EQ(static_cast<const void*>(image_background.data()[0]), static_cast<const void*>(idata_background))
        << "the picture shows the compiled pixels without a copy";
}

// The hotspot places the window so that the pointer lies over the centre of
// Launch (238 + 148 / 2, 209 + 50 / 2), as long as that keeps it on screen.
TEST_F(WindowWidgets, OpensWithThePointerOverLaunch) {
    int pointerX = 0;
    int pointerY = 0;
    Fl::get_mouse(pointerX, pointerY);
    // The four limits make sure the window fits on the screen without being pushed back, since the
    // toolkit would then move it away from the pointer. With the pointer at (640, 400) the window
    // opens at (328, 166) and reaches to (930, 497), so the screen must be larger than that.
    ASSERT_GT(pointerX, 312) << "the test needs the pointer away from the screen's edge";
    ASSERT_GT(pointerY, 234);
    ASSERT_LT(pointerX - 312 + 602, Fl::w());
    ASSERT_LT(pointerY - 234 + 331, Fl::h());
    EXPECT_EQ(myWindow->x(), pointerX - 312);
    EXPECT_EQ(myWindow->y(), pointerY - 234);
}

}  // namespace
}  // namespace launchertest

namespace launchertest {
namespace {

// Two boxes meet when they overlap on both axes. The comparisons are strict, so boxes that merely
// touch do not count: one from x 0 with width 10 and one starting at x 10 stay apart.
struct Box {
    int x, y, w, h;
    bool meets(const Box& other) const {
        return x < other.x + other.w && other.x < x + w && y < other.y + other.h && other.y < y + h;
    }
};

// Positions count from the window for nested widgets too, so these boxes can be compared with one
// placed directly in the window.
Box boxOf(const Fl_Widget* widget) {
    return {widget->x(), widget->y(), widget->w(), widget->h()};
}

// A choice's label stands above its box, to the right (FL_ALIGN_TOP_RIGHT).
Box labelBoxOf(const Fl_Widget* choice) {
    // A width of 0 tells fl_measure not to wrap. It measures in the current font, so the label's
    // font has to be set first. For the unscaled Resolution choice the label box ends at x 386
    // (238 + 148) and its lower edge lies at y 69.
    int w = 0, h = 0;
    fl_font(choice->labelfont(), choice->labelsize());
    fl_measure(choice->label(), w, h);
    return {choice->x() + choice->w() - w, choice->y() - h, w, h};
}

// The longest note a start gives: every option away from its default, a
// display with a long name, a full size, and the display put back.
constexpr char kLongestNote[] =
    "Orvex did not close normally last time. It was started with: Full screen, no VSync, no Post Process, "
    "Display DELL U2720Q (2), Resolution 1920x1080, Refresh 144 Hz, FPS 15. You can change the options and "
    "launch again. The display DELL U2720Q was put back to 2560x1440.";

TEST_F(WindowWidgets, TheNoteAfterAnUncleanEndLiesInFreeSpaceAtEveryScale) {
    const float heights[] = {1080.0f, 1440.0f, 2160.0f};
    for (float height : heights) {
        SCOPED_TRACE(testing::Message() << "display height " << height);
        // The layout and the note both change the window, so each height starts with a new one.
        // The framework calls these two just once around the whole test, hence the calls by hand.
        TearDown();
        SetUp();
        addDisplayModeItems({mode(1920, 1080)});
        // Computed from the size of the freshly built window, before any scaling is applied to it.
        const TallDisplayLayout layout = tallDisplayLayout(height, myWindow->w(), myWindow->h());
        if (layout.scaled) applyTallDisplayLayout(layout);
        Fl_Widget* const others[] = {windowed, vsync,         post_process,  resolution,  refresh_choice,
                                     fps,      launcher_enabled, launch_button, reset_button};
        // Recorded after the scaling and before the note is added, so that a difference later can
        // come from the note alone.
        std::vector<Box> before;
        for (const Fl_Widget* widget : others) before.push_back(boxOf(widget));
        const int children = myWindow->children();

        Fl_Box* note = showLastGameNote(kLongestNote);

        ASSERT_NE(note, nullptr);
        EXPECT_EQ(myWindow->children(), children + 1);
        EXPECT_EQ(note->parent(), myWindow);
        EXPECT_STREQ(note->label(), kLongestNote) << "a copy of its own";
        const Box place = boxOf(note);
        EXPECT_TRUE(place.x >= 0 && place.y >= 0 && place.x + place.w <= myWindow->w() &&
                    place.y + place.h <= myWindow->h());
        for (std::size_t i = 0; i < std::size(others); ++i) {
            SCOPED_TRACE(textOf(others[i]->label()));
            const Box now = boxOf(others[i]);
            EXPECT_TRUE(now.x == before[i].x && now.y == before[i].y && now.w == before[i].w && now.h == before[i].h)
                << "moved";
            EXPECT_FALSE(place.meets(now)) << "covers it";
        }
        // The label of a choice is drawn outside its box, so the loop above does not cover it. The
        // check boxes and buttons draw theirs inside.
        EXPECT_FALSE(place.meets(labelBoxOf(resolution))) << "covers the Resolution label";
        EXPECT_FALSE(place.meets(labelBoxOf(fps)));
        EXPECT_FALSE(place.meets(labelBoxOf(refresh_choice)));

        // As the note draws it: Helvetica at 12 for the unscaled width, at
        // most a point smaller where the longest text would not fit.
        const int size = 12 * note->w() / 578;
        // The division drops the fraction: a note 578 wide gives 12, one 1156 wide gives 24, and
        // one 900 wide gives 18. For 24, the label may then be 24 or 23.
        EXPECT_LE(note->labelsize(), size);
        EXPECT_GE(note->labelsize(), size - 1) << "still the size of the window's small text";
        // Here the width goes in as the limit to wrap at, so the height that comes back is that of
        // the wrapped text. The width that comes back can still be larger if a single word is too
        // long, which the last of these checks would catch.
        int w = note->w(), h = 0;
        fl_font(FL_HELVETICA, note->labelsize());
        fl_measure(kLongestNote, w, h);
        EXPECT_LE(h, note->h()) << "the text fits its place: " << w << "x" << h;
        EXPECT_LE(w, note->w());
        EXPECT_EQ(note->handle(FL_FOCUS), 0) << "it takes no focus";
        const std::vector<Fl_Widget*> order = focusOrder(myWindow);
        EXPECT_EQ(std::find(order.begin(), order.end(), note), order.end()) << "the controller never stops on it";
        // Nine widgets: the seven options, Launch and Reset. An equal count rules out that the
        // note pushed one of them out of the order.
        EXPECT_EQ(order.size(), std::size(others)) << "every option and button, as before";
    }
}

TEST_F(WindowWidgets, TheLaunchOptionsLineLiesInFreeSpaceAtEveryScale) {
    EXPECT_EQ(showLaunchOptions({}), nullptr) << "no options, no line";
    // One option contains a space, so the expected line below shows it in quotes while the others
    // stay bare.
    const std::vector<std::string> options = {"-debug", "My Mod", "+map", "e1m1"};
    const float heights[] = {1080.0f, 1440.0f, 2160.0f};
    for (float height : heights) {
        SCOPED_TRACE(testing::Message() << "display height " << height);
        TearDown();
        SetUp();
        addDisplayModeItems({mode(1920, 1080)});
        const TallDisplayLayout layout = tallDisplayLayout(height, myWindow->w(), myWindow->h());
        if (layout.scaled) applyTallDisplayLayout(layout);
        Fl_Widget* const others[] = {windowed, vsync,         post_process,  resolution,  refresh_choice,
                                     fps,      launcher_enabled, launch_button, reset_button};
        std::vector<Box> before;
        for (const Fl_Widget* widget : others) before.push_back(boxOf(widget));
        // The note is put in first, with its longest text, so the line has to find room while both
        // are shown.
        const Box note = boxOf(showLastGameNote(kLongestNote));

        Fl_Box* line = showLaunchOptions(options);

        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->parent(), myWindow);
        EXPECT_STREQ(line->label(), "Launch options: -debug \"My Mod\" +map e1m1") << "as the game's record keeps them";
        const Box place = boxOf(line);
        EXPECT_TRUE(place.x >= 0 && place.y >= 0 && place.x + place.w <= myWindow->w() &&
                    place.y + place.h <= myWindow->h());
        EXPECT_FALSE(place.meets(note));
        for (std::size_t i = 0; i < std::size(others); ++i) {
            SCOPED_TRACE(textOf(others[i]->label()));
            const Box now = boxOf(others[i]);
            // Compared with the places from before the note, so this covers a shift caused by
            // either of the two texts.
            EXPECT_TRUE(now.x == before[i].x && now.y == before[i].y && now.w == before[i].w && now.h == before[i].h)
                << "moved";
            EXPECT_FALSE(place.meets(now)) << "covers it";
        }
        // As the line draws it: Helvetica at 12 for the unscaled width, on one line.
        int w = 0, h = 0;
        // Unlike the note, the line gets no point of leeway: a width of 548 is measured at 12, one
        // of 1096 at 24.
        fl_font(FL_HELVETICA, 12 * line->w() / 548);
        fl_measure(line->label(), w, h);
        EXPECT_LE(h, line->h()) << "the text fits its place: " << w << "x" << h;
        // The measuring started from width 0, so nothing was wrapped and this width is that of the
        // whole text on a single line.
        EXPECT_LE(w, line->w());
        EXPECT_EQ(line->handle(FL_FOCUS), 0) << "it takes no focus";
        const std::vector<Fl_Widget*> order = focusOrder(myWindow);
        EXPECT_EQ(std::find(order.begin(), order.end(), line), order.end()) << "the controller never stops on it";
        EXPECT_EQ(order.size(), std::size(others));
    }
}

}  // namespace
}  // namespace launchertest
