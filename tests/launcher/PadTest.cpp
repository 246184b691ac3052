// The window driven by a virtual game controller through the window's loop:
// the focus order, toggles, choice items at both ends, Start, B, the stick,
// a held button's repeat, a message box answered with A, and a focus that
// shows on the dark picture.
#include "LauncherWindow.h"
#include "LauncherTestSupport.h"
#include "Startup.h"
#include "Pad.h"
#include "SDLBoilerplate.h"
#include "VirtualController.h"
#include "EventLoop.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace launchertest {
namespace {

constexpr double kWatchdogSeconds = 10.0;

class PadNavigation : public WindowTest {
protected:
    void SetUp() override {
        vrel::SDLInit("Orvex", "launcher", SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        WindowTest::SetUp();
        ASSERT_NE(vrel::SDLGetPrefPath(), nullptr);
        prefsFile_ = std::filesystem::path(vrel::SDLGetPrefPath()) / "launcher.prefs";
        std::filesystem::remove(prefsFile_);
        addDisplayModeItems({mode(1920, 1080), mode(1600, 900), mode(1280, 720)});  // Auto and three sizes
        finalize_ui();
        myWindow->show();
        Fl::check();
        deviceIndex_ = orvextest::attachVirtualController();
        ASSERT_GE(deviceIndex_, 0) << SDL_GetError();
        windowLoopPass();
        ASSERT_TRUE(vrel::SDLControllerIsConnected(deviceIndex_));
        joystick_ = SDL_JoystickFromInstanceID(vrel::g_sdlJoystickIDs[deviceIndex_]);
        ASSERT_NE(joystick_, nullptr);
    }

    void TearDown() override {
        if (deviceIndex_ >= 0 && joystick_) orvextest::detachVirtualController(SDL_JoystickInstanceID(joystick_));
        windowLoopPass();
        if (!windowOpen()) {
            Fl::check();         // the toolkit deletes the window it closed
            myWindow = nullptr;  // so the base class does not
        }
        WindowTest::TearDown();
        vrel::SDLShutdown();
    }

    static bool windowOpen() { return myWindow && Fl::first_window() == myWindow; }

    void setButton(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
        windowLoopPass();
    }

    void press(SDL_GameControllerButton button, int times = 1) {
        for (int i = 0; i < times; ++i) {
            setButton(button, true);
            setButton(button, false);
        }
    }

    void stick(SDL_GameControllerAxis axis, Sint16 value) {
        SDL_JoystickSetVirtualAxis(joystick_, axis, value);
        windowLoopPass();
    }

    bool stored() const { return std::filesystem::exists(prefsFile_); }

    int deviceIndex_ = -1;
    SDL_Joystick* joystick_ = nullptr;
    std::filesystem::path prefsFile_;
};

struct Named {
    const char* name;
    Fl_Widget* widget;
};

std::vector<Named> widgetsInTabOrder() {
    return {{"Windowed", windowed},         {"VSync", vsync},   {"Post Process", post_process},
            {"Resolution", resolution},     {"Refresh", refresh_choice}, {"FPS", fps},
            {"Show Launcher on Startup", launcher_enabled}, {"Launch", launch_button}, {"Reset", reset_button}};
}

std::string nameOf(Fl_Widget* widget) {
    for (const Named& named : widgetsInTabOrder())
        if (named.widget == widget) return named.name;
    return widget ? "(another widget)" : "(none)";
}

TEST_F(PadNavigation, TheDpadMovesTheFocusInTabOrderAndWrapsAround) {
    const std::vector<Named> order = widgetsInTabOrder();
    std::vector<std::string> expected, seen;
    for (const Named& named : order) expected.push_back(named.name);
    for (Fl_Widget* widget : focusOrder(myWindow)) seen.push_back(nameOf(widget));
    EXPECT_EQ(seen, expected) << "the widgets the focus moves through";

    seen.clear();
    expected.clear();
    for (std::size_t i = 1; i <= order.size(); ++i) {
        press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        seen.push_back(nameOf(Fl::focus()));
        expected.push_back(order[i % order.size()].name);  // from Windowed, where the focus starts
    }
    for (std::size_t i = 1; i <= 2; ++i) {
        press(SDL_CONTROLLER_BUTTON_DPAD_UP);
        seen.push_back(nameOf(Fl::focus()));
        expected.push_back(order[order.size() - i].name);
    }
    EXPECT_EQ(seen, expected);
}

TEST_F(PadNavigation, TheLeftStickMovesOncePerPush) {
    struct Step {
        SDL_GameControllerAxis axis;
        Sint16 value;
        const char* focus;
    };
    const Step steps[] = {
        {SDL_CONTROLLER_AXIS_LEFTY, 6000, "(none)"},  // inside the dead zone: no move yet
        {SDL_CONTROLLER_AXIS_LEFTY, 24000, "VSync"},
        {SDL_CONTROLLER_AXIS_LEFTY, 32767, "VSync"},  // still the same push
        {SDL_CONTROLLER_AXIS_LEFTY, 0, "VSync"},
        {SDL_CONTROLLER_AXIS_LEFTY, 24000, "Post Process"},
        {SDL_CONTROLLER_AXIS_LEFTY, 0, "Post Process"},
        {SDL_CONTROLLER_AXIS_LEFTY, -24000, "VSync"},
        {SDL_CONTROLLER_AXIS_LEFTY, 0, "VSync"},
        {SDL_CONTROLLER_AXIS_RIGHTY, 32767, "VSync"},  // the right stick does nothing
    };
    for (const Step& step : steps) {
        stick(step.axis, step.value);
        EXPECT_EQ(nameOf(Fl::focus()), step.focus)
            << SDL_GameControllerGetStringForAxis(step.axis) << " at " << step.value;
    }
}

TEST_F(PadNavigation, ATogglesTheFocusedCheckButton) {
    struct Row {
        const char* name;
        Fl_Check_Button* button;
        int downs;  // from Windowed
    };
    const Row rows[] = {
        {"Windowed, before any move", windowed, 0},
        {"VSync", vsync, 1},
        {"Post Process", post_process, 1},
        {"Show Launcher on Startup", launcher_enabled, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        press(SDL_CONTROLLER_BUTTON_DPAD_DOWN, row.downs);
        ASSERT_EQ(Fl::focus() ? Fl::focus() : windowed, row.button);
        const int before = row.button->value();
        press(SDL_CONTROLLER_BUTTON_A);
        EXPECT_EQ(row.button->value(), !before);
        press(SDL_CONTROLLER_BUTTON_A);
        EXPECT_EQ(row.button->value(), before);
    }
    EXPECT_TRUE(windowOpen());
    EXPECT_FALSE(stored()) << "only Launch stores";
}

TEST_F(PadNavigation, LeftAndRightPickChoiceItemsAndStopAtBothEnds) {
    struct Row {
        const char* name;
        Fl_Choice* choice;
        int downs;  // from Windowed
        int start;
        std::vector<SDL_GameControllerButton> presses;
        int end;
    };
    using B = SDL_GameControllerButton;
    const B left = SDL_CONTROLLER_BUTTON_DPAD_LEFT, right = SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
    const Row rows[] = {
        {"Resolution: right once", resolution, 3, 0, {right}, 1},
        {"Resolution: left at the first item stays", resolution, 0, 0, {left, left}, 0},
        {"Resolution: right past the last item stays", resolution, 0, 2, {right, right, right}, 3},
        {"Resolution: right, then back left", resolution, 0, 1, {right, right, left}, 2},
        {"FPS: right to the last of five", fps, 2, 0, {right, right, right, right, right, right}, 4},
        {"FPS: left at the first item stays", fps, 0, 0, {left}, 0},
        {"FPS: left from the last", fps, 0, 4, {left, left}, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        press(SDL_CONTROLLER_BUTTON_DPAD_DOWN, row.downs);
        ASSERT_EQ(Fl::focus(), row.choice);
        row.choice->value(row.start);
        for (B button : row.presses) press(button);
        EXPECT_EQ(row.choice->value(), row.end);
        EXPECT_EQ(Fl::grab(), nullptr) << "the menu never opened";
    }
    // On anything but a choice left and right change nothing.
    const int resolutionBefore = resolution->value(), fpsBefore = fps->value();
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);  // FPS to Show Launcher on Startup
    const int shown = launcher_enabled->value();
    press(right);
    press(left);
    EXPECT_EQ(launcher_enabled->value(), shown);
    EXPECT_EQ(resolution->value(), resolutionBefore);
    EXPECT_EQ(fps->value(), fpsBefore);
}

TEST_F(PadNavigation, BClosesTheWindowLikeEscape) {
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN, 2);
    press(SDL_CONTROLLER_BUTTON_A);  // Post Process changed, and then not kept
    setButton(SDL_CONTROLLER_BUTTON_B, true);
    EXPECT_FALSE(windowOpen());
    EXPECT_FALSE(stored());
    EXPECT_EQ(launcherExitStatus(), EXIT_SUCCESS);
}

// Start from Resolution: the settings are stored and the launch is tried;
// here the game is missing, so an error box comes, answered with A from
// inside the box's own loop, as the window's loop would pump there.
struct BoxAnswer {
    SDL_Joystick* joystick = nullptr;
    bool boxSeen = false;
    bool boxClosed = false;
};

void answerBox(void* data) {
    auto& answer = *static_cast<BoxAnswer*>(data);
    if (!Fl::modal()) return Fl::repeat_timeout(0.05, answerBox, data);
    answer.boxSeen = true;
    SDL_JoystickSetVirtualButton(answer.joystick, SDL_CONTROLLER_BUTTON_A, 1);
    windowLoopPass();
    SDL_JoystickSetVirtualButton(answer.joystick, SDL_CONTROLLER_BUTTON_A, 0);
    windowLoopPass();
    answer.boxClosed = !Fl::modal();
}

void closeStrayBox(void*) {
    if (Fl::modal()) Fl::modal()->hide();
}

TEST_F(PadNavigation, StartLaunchesFromAnywhereAndAClosesAMessageBox) {
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN, 3);
    press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    ASSERT_EQ(resolution->value(), 1);

    BoxAnswer answer;
    answer.joystick = joystick_;
    Fl::add_timeout(0.05, answerBox, &answer);
    Fl::add_timeout(kWatchdogSeconds, closeStrayBox);
    setButton(SDL_CONTROLLER_BUTTON_START, true);  // returns once the box is gone
    Fl::remove_timeout(answerBox, &answer);
    Fl::remove_timeout(closeStrayBox);

    EXPECT_TRUE(answer.boxSeen) << "the launch was tried and refused";
    EXPECT_TRUE(answer.boxClosed) << "A closed the box";
    EXPECT_TRUE(stored()) << "Start stores, as Launch does";
    EXPECT_FALSE(windowOpen());
    EXPECT_EQ(launcherExitStatus(), EXIT_FAILURE) << "the launch was refused";
    const std::string text = readText(prefsFile_);
    EXPECT_NE(text.find("Resolution:1"), std::string::npos) << text;
}

// Held buttons, through the window's own loop; the test's timer sets the
// virtual buttons and looks, and pumps once itself when the hold ends.
struct HeldScript {
    SDL_Joystick* joystick;
    int deviceIndex;
    int step = 0;
    int moves = 0;        // choice changes seen
    int lastValue = -1;
    int movesAtRelease = -1;
    int ticksAfterRelease = 0;
    bool unplug = false;  // end the hold by pulling the controller out
};

void followHeld(void* data) {
    auto& script = *static_cast<HeldScript*>(data);
    Fl::repeat_timeout(0.02, followHeld, data);
    if (resolution->value() != script.lastValue) {
        script.lastValue = resolution->value();
        ++script.moves;
    }
    switch (script.step) {
        case 0:
            SDL_JoystickSetVirtualButton(script.joystick, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1);
            ++script.step;
            return;
        case 1:  // holds on at the last item for a while
            if (resolution->value() != 3 || ++script.ticksAfterRelease < 20) return;
            script.movesAtRelease = script.moves;
            script.ticksAfterRelease = 0;
            if (script.unplug) {
                orvextest::detachVirtualController(SDL_JoystickInstanceID(script.joystick));
                script.joystick = nullptr;
            } else {
                SDL_JoystickSetVirtualButton(script.joystick, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0);
            }
            windowLoopPass();  // the launcher sees the end of the hold now, not at its next look
            resolution->value(0);  // a repeat after the release would move it again
            script.lastValue = 0;
            ++script.step;
            return;
        case 2:  // longer than the first delay of a repeat
            if (++script.ticksAfterRelease < 40) return;
            Fl::remove_timeout(followHeld, data);
            myWindow->hide();
            return;
    }
}

void hideWindow(void*) {
    myWindow->hide();
}

TEST_F(PadNavigation, AHeldButtonRepeatsUntilItIsLetGoOrItsControllerIsPulledOut) {
    for (bool unplug : {false, true}) {
        SCOPED_TRACE(unplug ? "pulled out while held" : "let go");
        resolution->value(0);
        resolution->take_focus();
        ASSERT_EQ(Fl::focus(), resolution);
        HeldScript script{joystick_, deviceIndex_};
        script.lastValue = resolution->value();
        script.unplug = unplug;
        Fl::add_timeout(0.02, followHeld, &script);
        Fl::add_timeout(kWatchdogSeconds, hideWindow);
        runWindowLoop();
        Fl::remove_timeout(followHeld, &script);
        Fl::remove_timeout(hideWindow);

        EXPECT_EQ(script.step, 2) << "the held button reached the last item";
        EXPECT_EQ(script.movesAtRelease, 3) << "one move on the press, then repeats, then none at the end";
        EXPECT_EQ(script.moves, script.movesAtRelease) << "no move after the hold ended";
        if (unplug) joystick_ = nullptr;
        myWindow->show();
        Fl::check();
    }
}

void runToolkitFor(double seconds) {
    const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(seconds * 1000);
    while (SDL_GetTicks64() < end) Fl::wait(0.02);
}

// While the game's first seconds are watched the window is hidden and the
// launcher's filter sees no controller events, so a release then is missed.
// The error box is up then; the window that comes back after it must not go
// on moving.
TEST_F(PadNavigation, AHoldEndsWhenTheWindowIsHidden) {
    windowed->take_focus();
    setButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    ASSERT_EQ(Fl::focus(), vsync);
    myWindow->hide();
    SDL_JoystickSetVirtualButton(joystick_, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0);
    vrel::SDLPumpEvents(nullptr);  // the release goes to the layer alone
    vrel::SDLControllerUpdate();
    Fl_Window box(300, 100, "the error box");  // shown meanwhile, so the toolkit has a window
    box.show();
    runToolkitFor(kPadRepeatDelaySeconds + 3 * kPadRepeatIntervalSeconds);
    box.hide();

    myWindow->show();
    vsync->take_focus();
    runToolkitFor(5 * kPadRepeatIntervalSeconds);
    EXPECT_EQ(nameOf(Fl::focus()), "VSync") << "a hold from before the window was hidden still moves the focus";
}

// The toolkit draws a newly shown window only once the server has exposed it.
void drawn() {
    for (int i = 0; i < 20; ++i) {
        XSync(fl_display, False);
        Fl::wait(0.01);
    }
}

// The bright part of the focus frame, counted along the widget's top edge.
int ringPixelsOnTopEdge(Fl_Widget* widget) {
    myWindow->make_current();
    const int w = widget->w();
    std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * 3);
    fl_read_image(pixels.data(), widget->x(), widget->y(), w, 1);
    int count = 0;
    for (int i = 0; i < w; ++i) {
        const unsigned char* p = &pixels[static_cast<std::size_t>(i) * 3];
        count += p[0] == kFocusRingRed && p[1] == kFocusRingGreen && p[2] == kFocusRingBlue;
    }
    return count;
}

TEST_F(PadNavigation, TheFocusedWidgetIsFramedAndNoOtherIs) {
    for (int move = 0; move < 8; ++move) {
        if (move > 0) press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        else windowed->take_focus();
        myWindow->redraw();
        drawn();
        for (const Named& named : widgetsInTabOrder()) {
            SCOPED_TRACE(testing::Message() << named.name << " with the focus on " << nameOf(Fl::focus()));
            const int ring = ringPixelsOnTopEdge(named.widget);
            if (named.widget == Fl::focus()) {
                EXPECT_EQ(ring, named.widget->w()) << "a bright line all along the top";
            } else {
                EXPECT_EQ(ring, 0);
            }
        }
    }
}

}  // namespace
}  // namespace launchertest
