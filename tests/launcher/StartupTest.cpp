// The start-up steps around the window: the display connection, and the
// Shift keys held on the X server or the switch that show the window.
#include "LauncherTestSupport.h"
#include "ScopedEnv.h"
#include "LauncherWindow.h"
#include "Startup.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <optional>

namespace launchertest {
namespace {

TEST(OpenDisplay, WithoutAServerTellsTheUserInsteadOfEndingTheProcess) {
    struct Row {
        const char* name;
        const char* display;
        const char* message;
    };
    const Row rows[] = {
        {"DISPLAY unset", nullptr, "Orvex Launcher: cannot open a display: DISPLAY is not set\n"},
        {"DISPLAY empty", "", "Orvex Launcher: cannot open a display: DISPLAY is not set\n"},
        {"no server there", ":4242",
         "Orvex Launcher: cannot open the display [:4242]: no X server answers at that name\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const orvextest::ScopedEnv display("DISPLAY", row.display);
        testing::internal::CaptureStderr();
        const bool opened = openDisplay();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), row.message);
        EXPECT_FALSE(opened);
    }
}

TEST(OpenDisplay, ConnectsTheToolkit) {
    testing::internal::CaptureStderr();
    EXPECT_TRUE(openDisplay());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(fl_display, nullptr);
    EXPECT_GT(Fl::w(), 0) << "the toolkit works on that connection";
}

using ShowOverride = WindowTest;

// Keys pressed on the X server itself, as a user holding them would.
void setKey(KeySym key, bool down) {
    XTestFakeKeyEvent(fl_display, XKeysymToKeycode(fl_display, key), down ? True : False, CurrentTime);
    XSync(fl_display, False);
}

TEST_F(ShowOverride, EitherShiftKeyHeldOrTheSwitchShowsTheWindow) {
    ASSERT_NE(fl_display, nullptr);
    int major = 0, minor = 0, event = 0, error = 0;
    ASSERT_TRUE(XTestQueryExtension(fl_display, &event, &error, &major, &minor));
    struct Row {
        const char* name;
        std::optional<KeySym> held;
        bool showSwitch;
        bool enabled;
    };
    const Row rows[] = {
        {"no key", std::nullopt, false, false},
        {"left Shift", XK_Shift_L, false, true},
        {"right Shift", XK_Shift_R, false, true},
        {"another modifier", XK_Control_L, false, false},
        {"the switch, no key", std::nullopt, true, true},
        {"the switch and left Shift", XK_Shift_L, true, true},
        {"the switch and another modifier", XK_Control_L, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        launcher_enabled->value(0);
        if (row.held) setKey(*row.held, true);
        applyShowOverride(row.showSwitch);
        if (row.held) setKey(*row.held, false);
        EXPECT_EQ(launcher_enabled->value() != 0, row.enabled);
    }
}

}  // namespace
}  // namespace launchertest
