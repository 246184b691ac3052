// The Display choice on a real X server with two displays (Xorg's dummy
// driver, tests/support/with-two-displays.sh) and SDL's X11 driver: where it
// stands and how it looks, at both scales; the Tab order; the controller on
// it; and displays unplugged and plugged back while the window is shown.
#include "LauncherTestSupport.h"
#include "LauncherWindow.h"
#include "LogCapture.h"
#include "Pad.h"
#include "SDLBoilerplate.h"

#include <FL/Fl.H>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace launchertest {
namespace {

struct Box {
    int x, y, w, h;
    bool overlaps(const Box& other) const {
        return x < other.x + other.w && other.x < x + w && y < other.y + other.h && other.y < y + h;
    }
    bool operator==(const Box& other) const { return x == other.x && y == other.y && w == other.w && h == other.h; }
};

std::ostream& operator<<(std::ostream& out, const Box& box) {
    return out << box.w << "x" << box.h << "+" << box.x << "+" << box.y;
}

Box boxOf(const Fl_Widget& widget) {
    return Box{widget.x(), widget.y(), focusFrameWidth(widget), widget.h()};
}

// Where a widget stands, as the fitting of labels to this machine's fonts
// keeps it when it widens one: its centre (a check button's box, and a
// widget at the left margin, its left edge), its top and its height.
Box placeOf(const Fl_Widget& widget) {
    const bool leftEdge = dynamic_cast<const Fl_Check_Button*>(&widget) != nullptr || widget.x() == windowed->x();
    return Box{leftEdge ? widget.x() : widget.x() + widget.w() / 2, widget.y(), 0, widget.h()};
}

// Where a label aligned above the widget's right end is drawn.
Box labelAbove(const Fl_Widget& widget) {
    int w = 0, h = 0;
    widget.measure_label(w, h);
    return Box{widget.x() + widget.w() - w, widget.y() - h, w, h};
}

struct Named {
    const char* name;
    Fl_Widget* widget;
};

// Every other widget of the window, with what it covers: its box and, for
// the choices, the label above it.
std::vector<Named> otherWidgets() {
    return {{"Windowed", windowed},     {"VSync", vsync},         {"Post Process", post_process},
            {"Resolution", resolution}, {"Refresh", refresh_choice}, {"FPS", fps},
            {"Show Launcher on Startup", launcher_enabled}, {"Launch", launch_button}, {"Reset", reset_button}};
}

std::vector<Box> covered(Fl_Widget* widget) {
    std::vector<Box> boxes{boxOf(*widget)};
    if (dynamic_cast<Fl_Choice*>(widget)) boxes.push_back(labelAbove(*widget));
    return boxes;
}

std::vector<std::string> itemTexts(const Fl_Choice* choice) {
    std::vector<std::string> texts;
    for (const Fl_Menu_Item* item = choice->menu(); item && item->text; ++item) texts.emplace_back(item->text);
    return texts;
}

std::vector<std::string> namesInTabOrder() {
    std::vector<std::string> names;
    for (Fl_Widget* widget : focusOrder(myWindow)) {
        std::string name = widget == display_choice ? "Display" : "(another widget)";
        for (const Named& named : otherWidgets())
            if (named.widget == widget) name = named.name;
        names.push_back(name);
    }
    return names;
}

// The process's X error handlers, left as they are.
XErrorHandler errorHandler() {
    const XErrorHandler handler = XSetErrorHandler(nullptr);
    XSetErrorHandler(handler);
    return handler;
}
XIOErrorHandler ioErrorHandler() {
    const XIOErrorHandler handler = XSetIOErrorHandler(nullptr);
    XSetIOErrorHandler(handler);
    return handler;
}

const std::vector<std::string> kDisplay0Sizes = {"Auto", "1920x1080", "1280x720", "1024x768"};
const std::vector<std::string> kDisplay1Sizes = {"Auto", "1600x900", "1280x720", "1024x768"};

// The displays as two-displays.sh arranges them; SDL's video starts after.
class TwoDisplays : public WindowTest {
protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("ORVEX_TWO_DISPLAYS"), nullptr) << "run under tests/support/with-two-displays.sh";
        WindowTest::SetUp();
    }
    void TearDown() override {
        WindowTest::TearDown();
        arrange("plug");
        arrange("plain");
        if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    static void arrange(const char* how) {
        const std::string command = std::string(std::getenv("ORVEX_TWO_DISPLAYS")) + " " + how;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    // As the launcher starts: the settings read against the displays, the
    // chosen display's sizes, the scaling, the choices shown.
    void start() {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_EQ(vrel::SDLGetNumDisplays(), 2);
        const ChoicesToShow read = readPrefs(settingsPlace(), connectedDisplays());
        choices_ = read.choices;
        addDisplayModeItems(read.modes);
        scaleForTallDisplay();
        finalize_ui();
    }

    // Passes of the loop until `done` holds, two seconds at most.
    template <class Done>
    bool followUntil(Done done) {
        for (int i = 0; i < 200; ++i) {
            SDL_PumpEvents();
            followDisplayChanges();
            Fl::check();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    static void pad(PadAction action, int times = 1) {
        for (int i = 0; i < times; ++i) performPadAction(action, PadTargets{myWindow, launch_button});
    }

    ScratchDir scratch_;
    PrefPathOverride prefPath_{scratch_.path().c_str()};
    orvextest::LogCapture log_;
};

TEST_F(TwoDisplays, TheChoiceStandsInFreeSpaceAfterPostProcess) {
    std::vector<Box> before;
    for (const Named& named : otherWidgets()) before.push_back(placeOf(*named.widget));
    start();

    ASSERT_NE(display_choice, nullptr);
    EXPECT_TRUE(display_choice->visible());
    EXPECT_STREQ(display_choice->label(), "Display:");
    EXPECT_EQ(itemTexts(display_choice), (std::vector<std::string>{"DUMMY0", "DUMMY1"}));
    EXPECT_EQ(display_choice->value(), 0);
    EXPECT_EQ(itemTexts(resolution), kDisplay0Sizes);
    EXPECT_EQ(namesInTabOrder(), (std::vector<std::string>{"Windowed", "VSync", "Post Process", "Display",
                                                          "Resolution", "Refresh", "FPS",
                                                          "Show Launcher on Startup", "Launch", "Reset"}));
    // Looks like Resolution, its items too.
    EXPECT_EQ(display_choice->labelfont(), resolution->labelfont());
    EXPECT_EQ(display_choice->labelcolor(), resolution->labelcolor());
    EXPECT_EQ(display_choice->textsize(), resolution->textsize());
    EXPECT_EQ(display_choice->align(), resolution->align());
    EXPECT_EQ(display_choice->menu()->labelfont(), resolution->menu()->labelfont());
    EXPECT_EQ(display_choice->menu()->labelsize(), resolution->menu()->labelsize());
    EXPECT_NE(display_choice->tooltip(), nullptr);

    const Box window{0, 0, myWindow->w(), myWindow->h()};
    const std::vector<Box> mine = covered(display_choice);
    for (const Box& box : mine) {
        EXPECT_TRUE(box.x >= 0 && box.y >= 0 && box.x + box.w <= window.w && box.y + box.h <= window.h)
            << box << " leaves the window";
    }
    const std::vector<Named> others = otherWidgets();
    for (std::size_t i = 0; i < others.size(); ++i) {
        EXPECT_EQ(placeOf(*others[i].widget), before[i]) << others[i].name << " moved";
        for (const Box& theirs : covered(others[i].widget))
            for (const Box& box : mine) EXPECT_FALSE(box.overlaps(theirs)) << "covers " << others[i].name;
    }
}

TEST_F(TwoDisplays, OnATallDisplayTheChoiceIsScaledLikeTheRest) {
    arrange("tall");
    start();

    ASSERT_EQ(myWindow->w(), 803) << "display 0 is 1440 pixels tall";
    ASSERT_NE(display_choice, nullptr);
    EXPECT_EQ(display_choice->labelsize(), 27);
    EXPECT_EQ(display_choice->menu()->labelsize(), 27);
    // 69 and 30 high at 441 / 331; across, the Refresh choice's column as the scaling left it.
    EXPECT_EQ(boxOf(*display_choice), (Box{refresh_choice->x(), 92, refresh_choice->w(), 40}));
    EXPECT_EQ(boxOf(*display_choice), (Box{550, 92, 197, 40})) << "412, 148 wide, at 803 / 602";
    for (const Named& named : otherWidgets())
        for (const Box& theirs : covered(named.widget))
            for (const Box& box : covered(display_choice))
                EXPECT_FALSE(box.overlaps(theirs)) << "covers " << named.name;
}

TEST_F(TwoDisplays, TheControllerReachesItAndChangesTheDisplay) {
    start();
    myWindow->show();
    Fl::check();
    windowed->take_focus();

    pad(PadAction::FocusNext, 3);
    EXPECT_EQ(Fl::focus(), display_choice);
    pad(PadAction::PickNext);
    EXPECT_EQ(display_choice->value(), 1);
    EXPECT_EQ(itemTexts(resolution), kDisplay1Sizes);
    EXPECT_EQ(choices_.displayIndex, 1) << "the choices follow the window";
    EXPECT_EQ(choices_.displayName, "DUMMY1");
    EXPECT_TRUE(choices_.displayChosen);
    pad(PadAction::PickNext);  // the last item: it stays
    EXPECT_EQ(display_choice->value(), 1);
    pad(PadAction::FocusNext);
    EXPECT_EQ(Fl::focus(), resolution);
    pad(PadAction::PickNext, 2);
    EXPECT_STREQ(resolution->text(), "1280x720");
    pad(PadAction::FocusPrevious);
    pad(PadAction::PickPrevious);
    EXPECT_EQ(display_choice->value(), 0);
    EXPECT_EQ(itemTexts(resolution), kDisplay0Sizes);
    EXPECT_STREQ(resolution->text(), "1280x720") << "a size both displays have is kept";
    EXPECT_EQ(choices_.displayIndex, 0);
    EXPECT_EQ(choices_.resolutionItem, 2);
    EXPECT_EQ(choices_.resolutionWidth, 1280);
    EXPECT_EQ(choices_.resolutionHeight, 720);
}

TEST_F(TwoDisplays, UnpluggedAndPluggedBackWhileTheWindowIsShown) {
    start();
    myWindow->show();
    Fl::check();
    display_choice->take_focus();
    pad(PadAction::PickNext);
    ASSERT_EQ(display_choice->value(), 1);
    followDisplayChanges();  // nothing changed: nothing moves
    EXPECT_EQ(display_choice->value(), 1);
    const XErrorHandler errors = errorHandler();
    const XIOErrorHandler ioErrors = ioErrorHandler();

    arrange("unplug");
    ASSERT_TRUE(followUntil([] { return !display_choice->visible(); })) << "the choice stayed";
    // SDL's video started again, and the toolkit's handlers are still the process's.
    EXPECT_EQ(errorHandler(), errors);
    EXPECT_EQ(ioErrorHandler(), ioErrors);
    EXPECT_EQ(Fl::focus(), resolution) << "the focus went with the choice";
    EXPECT_EQ(namesInTabOrder(), (std::vector<std::string>{"Windowed", "VSync", "Post Process", "Resolution",
                                                          "Refresh", "FPS", "Show Launcher on Startup", "Launch",
                                                          "Reset"}));
    EXPECT_EQ(itemTexts(resolution), kDisplay0Sizes);
    EXPECT_EQ(log_.count("The chosen display [DUMMY1] was unplugged; display 0 is shown"), 1);
    EXPECT_EQ(choices_.displayIndex, 0);
    EXPECT_EQ(choices_.displayName, "DUMMY0");
    EXPECT_FALSE(choices_.displayChosen);

    arrange("plug");
    ASSERT_TRUE(followUntil([] { return display_choice->visible(); })) << "the choice did not come back";
    EXPECT_EQ(itemTexts(display_choice), (std::vector<std::string>{"DUMMY0", "DUMMY1"}));
    EXPECT_EQ(display_choice->value(), 1) << "the chosen display is chosen again";
    EXPECT_EQ(itemTexts(resolution), kDisplay1Sizes);
    EXPECT_EQ(choices_.displayIndex, 1);
    EXPECT_EQ(choices_.displayName, "DUMMY1");
    EXPECT_TRUE(choices_.displayChosen);
    EXPECT_EQ(Fl::focus(), resolution);
    EXPECT_EQ(log_.count("The chosen display [DUMMY1] was unplugged; display 0 is shown"), 1);
    EXPECT_EQ(log_.count("The chosen display [DUMMY1] is back; it is chosen again"), 1);
}

// Display 1 chosen at 1600x900 and its first rate, unplugged and plugged
// back while the window is open: it comes back chosen, with its size and
// rate where the player left the size alone (and the display offers it),
// unless the player chose anew.
TEST_F(TwoDisplays, TheChosenDisplayComesBackUnlessThePlayerChoseAnew) {
    struct Row {
        const char* name;
        std::function<void()> whileAway;
        int display;
        const char* size;
        bool rateBack;
    };
    const Row rows[] = {
        {"left alone", [] {}, 1, "1600x900", true},
        // Every size here offers the one rate, so it is kept throughout.
        {"another size picked meanwhile", [] { pad(PadAction::PickNext, 2); }, 1, "1280x720", true},
        {"a size display 1 lacks picked meanwhile", [] { pad(PadAction::PickNext); }, 1, "Auto", true},
        {"Reset meanwhile", [] { resetPrefs(nullptr, nullptr); }, 0, "Auto", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        rebuildWindow();
        start();
        myWindow->show();
        Fl::check();
        display_choice->take_focus();
        pad(PadAction::PickNext);
        resolution->take_focus();
        pad(PadAction::PickNext);
        ASSERT_STREQ(resolution->text(), "1600x900");
        refresh_choice->take_focus();
        pad(PadAction::PickNext);
        const std::string rate = refresh_choice->text();
        ASSERT_NE(rate, "Auto") << "1600x900 on display 1 offers a rate";
        log_.clear();

        arrange("unplug");
        ASSERT_TRUE(followUntil([] { return !display_choice->visible(); })) << "the choice stayed";
        ASSERT_STREQ(resolution->text(), "Auto") << "display 0 lacks 1600x900";
        resolution->take_focus();
        row.whileAway();
        arrange("plug");
        ASSERT_TRUE(followUntil([] { return display_choice->visible(); })) << "the choice did not come back";

        EXPECT_EQ(display_choice->value(), row.display);
        EXPECT_EQ(choices_.displayIndex, row.display);
        EXPECT_STREQ(resolution->text(), row.size);
        EXPECT_EQ(itemTexts(resolution), row.display == 1 ? kDisplay1Sizes : kDisplay0Sizes);
        EXPECT_EQ(std::string(refresh_choice->text()), row.rateBack ? rate : "Auto");
        EXPECT_EQ(log_.count("The chosen display [DUMMY1] is back; it is chosen again"), row.display == 1 ? 1 : 0);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

// The columns on two displays, at 1x and on a tall display: Resolution, FPS
// and Launch share their edges, Reset and the check buttons start at the
// left margin, and Display and Refresh share theirs, ending as far from the
// right edge as that margin is from the left one.
TEST_F(TwoDisplays, TheColumnsLineUpAndTheMarginsMatch) {
    for (const char* how : {"plain", "tall"}) {
        SCOPED_TRACE(how);
        rebuildWindow();
        arrange(how);
        start();
        fitLabels(myWindow);
        ASSERT_NE(display_choice, nullptr);
        const int margin = windowed->x();
        for (const Fl_Widget* widget : {static_cast<const Fl_Widget*>(vsync), static_cast<const Fl_Widget*>(post_process),
                                        static_cast<const Fl_Widget*>(launcher_enabled),
                                        static_cast<const Fl_Widget*>(reset_button)})
            EXPECT_EQ(widget->x(), margin) << widget->label();
        for (const Fl_Widget* widget : {static_cast<const Fl_Widget*>(fps), static_cast<const Fl_Widget*>(launch_button)}) {
            EXPECT_EQ(widget->x(), resolution->x()) << widget->label();
            EXPECT_EQ(widget->x() + widget->w(), resolution->x() + resolution->w()) << widget->label();
        }
        EXPECT_EQ(myWindow->w() - (display_choice->x() + display_choice->w()), margin) << "the right margin";
        EXPECT_EQ(refresh_choice->x(), display_choice->x()) << "Refresh in Display's column";
        EXPECT_EQ(refresh_choice->w(), display_choice->w());
        EXPECT_EQ(display_choice->y(), resolution->y());
        EXPECT_EQ(display_choice->h(), resolution->h());
        std::printf("%s, %dx%d: left margin %d; Resolution, FPS, Launch %d-%d; Display, Refresh %d-%d, right margin %d\n", how,
                    myWindow->w(), myWindow->h(), margin, resolution->x(), resolution->x() + resolution->w(),
                    display_choice->x(), display_choice->x() + display_choice->w(),
                    myWindow->w() - display_choice->x() - display_choice->w());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

// The arrows with the Display choice there, pressed on the X server.
TEST_F(TwoDisplays, ArrowsMoveToTheNearestWidgetThatWay) {
    start();
    myWindow->show();
    for (int i = 0; i < 20; ++i) Fl::wait(0.01);
    struct Row {
        Fl_Widget* from;
        unsigned long key;
        Fl_Widget* to;
    };
    const Row rows[] = {
        {resolution, XK_Right, display_choice},  {display_choice, XK_Left, resolution},
        {display_choice, XK_Down, refresh_choice}, {display_choice, XK_Right, display_choice},
        {refresh_choice, XK_Up, display_choice},   {fps, XK_Right, refresh_choice},
        {display_choice, XK_Up, display_choice}, {windowed, XK_Right, resolution},
        {post_process, XK_Right, fps},
        {fps, XK_Up, resolution},                {launch_button, XK_Right, launch_button},
        {launcher_enabled, XK_Right, launcher_enabled},
    };
    auto name = [](const Fl_Widget* widget) {
        if (widget == display_choice) return std::string("Display");
        for (const Named& named : otherWidgets())
            if (named.widget == widget) return std::string(named.name);
        return std::string("(none)");
    };
    for (const Row& row : rows) {
        const char* key = row.key == XK_Left ? "Left" : row.key == XK_Right ? "Right" : row.key == XK_Up ? "Up" : "Down";
        SCOPED_TRACE(name(row.from) + ", " + key);
        row.from->take_focus();
        pressKeyIn(myWindow, row.key);
        EXPECT_EQ(name(Fl::focus()), name(row.to));
    }
}

}  // namespace
}  // namespace launchertest
