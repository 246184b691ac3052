// The focus as a keyboard user sees it, on one display: the arrow keys move
// it to the nearest widget in their direction on the screen, or leave it
// where it is (pressed on the X server, as a keyboard would); and the ring
// is its one mark: inside the ring a focused button looks exactly as it does
// unfocused, with no dotted box of the toolkit's.
#include "LauncherTestSupport.h"
#include "LauncherWindow.h"
#include "Pad.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <X11/keysym.h>

#include <string>
#include <vector>

namespace launchertest {
namespace {

struct Named {
    const char* name;
    Fl_Widget* widget;
};

std::vector<Named> widgets() {
    return {{"Windowed", windowed},       {"VSync", vsync},     {"Post Process", post_process},
            {"Resolution", resolution},   {"Refresh", refresh_choice}, {"FPS", fps},
            {"Show Launcher on Startup", launcher_enabled}, {"Launch", launch_button}, {"Reset", reset_button}};
}

Fl_Widget* named(const std::string& name) {
    for (const Named& widget : widgets())
        if (name == widget.name) return widget.widget;
    return nullptr;
}

std::string nameOf(const Fl_Widget* widget) {
    for (const Named& each : widgets())
        if (each.widget == widget) return each.name;
    return widget ? "(another widget)" : "(none)";
}

class KeyboardFocus : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        addDisplayModeItems({mode(1920, 1080), mode(1280, 720)});
        fitLabels(myWindow);
        finalize_ui();
        myWindow->show();
        drawn();
    }

    // The toolkit draws a newly shown window only once the server has exposed it.
    static void drawn() {
        for (int i = 0; i < 20; ++i) {
            XSync(fl_display, False);
            Fl::wait(0.01);
        }
    }
};

const char* keyName(unsigned long key) {
    switch (key) {
        case XK_Left: return "Left";
        case XK_Right: return "Right";
        case XK_Up: return "Up";
        case XK_Down: return "Down";
    }
    return "?";
}

TEST_F(KeyboardFocus, ArrowsMoveToTheNearestWidgetThatWay) {
    struct Row {
        const char* from;
        unsigned long key;
        const char* to;
    };
    const Row rows[] = {
        {"Windowed", XK_Right, "Resolution"},
        {"Windowed", XK_Down, "VSync"},
        {"Windowed", XK_Up, "Windowed"},
        {"Windowed", XK_Left, "Windowed"},
        {"VSync", XK_Down, "Post Process"},
        {"VSync", XK_Up, "Windowed"},
        {"Post Process", XK_Right, "FPS"},
        {"Post Process", XK_Down, "Reset"},
        {"Reset", XK_Right, "Launch"},
        {"Reset", XK_Up, "Post Process"},
        {"Reset", XK_Down, "Show Launcher on Startup"},
        {"Show Launcher on Startup", XK_Down, "Show Launcher on Startup"},
        {"Show Launcher on Startup", XK_Right, "Show Launcher on Startup"},
        {"Show Launcher on Startup", XK_Left, "Show Launcher on Startup"},
        {"Resolution", XK_Right, "Resolution"},  // Refresh lies below the 45 degrees
        {"Resolution", XK_Left, "Windowed"},
        {"Resolution", XK_Down, "FPS"},
        {"Resolution", XK_Up, "Resolution"},
        {"FPS", XK_Left, "Post Process"},
        {"FPS", XK_Right, "Refresh"},
        {"FPS", XK_Down, "Launch"},
        {"FPS", XK_Up, "Resolution"},
        {"Refresh", XK_Left, "FPS"},
        {"Refresh", XK_Right, "Refresh"},
        {"Refresh", XK_Up, "Resolution"},
        {"Refresh", XK_Down, "Launch"},
        {"Launch", XK_Left, "Reset"},
        {"Launch", XK_Right, "Launch"},
        {"Launch", XK_Up, "FPS"},
        {"Launch", XK_Down, "Show Launcher on Startup"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.from) + ", " + keyName(row.key));
        ASSERT_NE(named(row.from), nullptr);
        named(row.from)->take_focus();
        pressKeyIn(myWindow, row.key);
        EXPECT_EQ(nameOf(Fl::focus()), row.to);
    }
}

TEST_F(KeyboardFocus, TabKeepsItsOrder) {
    windowed->take_focus();
    std::vector<std::string> seen;
    for (std::size_t i = 0; i < widgets().size(); ++i) {
        pressKeyIn(myWindow, XK_Tab);
        seen.push_back(nameOf(Fl::focus()));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"VSync", "Post Process", "Resolution", "Refresh", "FPS",
                                              "Show Launcher on Startup", "Launch", "Reset", "Windowed"}));
}

// Refresh is off while Windowed is ticked: the arrows pass it by as Tab does.
TEST_F(KeyboardFocus, AnInactiveWidgetIsPassedBy) {
    windowed->take_focus();
    pressKeyIn(myWindow, XK_space);
    ASSERT_EQ(windowed->value(), 1);
    ASSERT_FALSE(refresh_choice->active());
    fps->take_focus();
    pressKeyIn(myWindow, XK_Right);
    EXPECT_EQ(nameOf(Fl::focus()), "FPS") << "nothing else lies right of FPS";
}

// What the widget shows inside the ring's three pixels, as RGB rows.
std::vector<unsigned char> insideTheRing(const Fl_Widget& widget) {
    constexpr int kRing = 3;
    const int w = focusFrameWidth(widget) - 2 * kRing, h = widget.h() - 2 * kRing;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * h * 3);
    myWindow->make_current();
    fl_read_image(pixels.data(), widget.x() + kRing, widget.y() + kRing, w, h);
    return pixels;
}

TEST_F(KeyboardFocus, TheRingIsTheOneMark) {
    const std::vector<Fl_Widget*> buttons{windowed, vsync, post_process, launcher_enabled, launch_button, reset_button};
    for (Fl_Widget* button : buttons) {
        SCOPED_TRACE(nameOf(button));
        resolution->take_focus();
        myWindow->redraw();
        drawn();
        const std::vector<unsigned char> unfocused = insideTheRing(*button);
        button->take_focus();
        myWindow->redraw();
        drawn();
        const std::vector<unsigned char> focused = insideTheRing(*button);
        std::size_t differing = 0;
        for (std::size_t i = 0; i < focused.size(); ++i) differing += focused[i] != unfocused[i];
        EXPECT_EQ(differing, 0u) << "the focused widget shows a second mark inside the ring";
    }
}

}  // namespace
}  // namespace launchertest
