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

#include <chrono>
#include <cstdlib>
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
// keeps it when it widens one: its centre (a check button's box, its left
// edge), its top and its height.
Box placeOf(const Fl_Widget& widget) {
    const bool check = dynamic_cast<const Fl_Check_Button*>(&widget) != nullptr;
    return Box{check ? widget.x() : widget.x() + widget.w() / 2, widget.y(), 0, widget.h()};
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
    EXPECT_EQ(display_choice->value(), 0);
    EXPECT_EQ(Fl::focus(), resolution);
    EXPECT_EQ(log_.count("The chosen display [DUMMY1] was unplugged; display 0 is shown"), 1);
}

}  // namespace
}  // namespace launchertest
