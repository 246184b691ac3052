// Controller state on real SDL: virtual controllers are attached, set and
// pumped through the layer, then read back through the update.
#include "InputQueue.h"
#include "SDLBoilerplate.h"
#include "VirtualController.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr Uint8 kPressed = SDL_PRESSED;
constexpr Uint8 kReleased = SDL_RELEASED;

SDL_Event buttonEvent(SDL_JoystickID instanceId, Uint8 button, Uint8 state) {
    SDL_Event event;
    SDL_zero(event);
    event.type = state == kPressed ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    event.cbutton.type = event.type;
    event.cbutton.which = instanceId;
    event.cbutton.button = button;
    event.cbutton.state = state;
    return event;
}

struct StateTable {
    vrel::ControllerState records[vrel::kMaxControllers];
};

StateTable snapshot() {
    StateTable table;
    std::memcpy(table.records, vrel::g_sdlControllersState, sizeof table.records);
    return table;
}

bool sameState(const StateTable& table) {
    return std::memcmp(table.records, vrel::g_sdlControllersState, sizeof table.records) == 0;
}

class ControllerStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        vrel::SDLInit(nullptr, nullptr, SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        vrel::SDLControllerInit();
        vrel::g_sdlInputEvents.clear();  // whatever an earlier test left behind
    }
    void TearDown() override { vrel::SDLShutdown(); }

    // Attaches a virtual controller and pumps, so the layer opens it into the
    // slot numbered like its device index. Returns its joystick for setting
    // buttons and axes, or null when the slot stayed empty.
    static SDL_Joystick* plugIn(int nbuttons = vrel::kControllerButtons) {
        orvextest::VirtualPad pad;
        pad.buttons = nbuttons;
        const int deviceIndex = orvextest::attachVirtualController(pad);
        if (deviceIndex < 0 || deviceIndex >= vrel::kMaxControllers) return nullptr;
        pump();
        SDL_GameController* controller = vrel::g_sdlControllers[deviceIndex];
        return controller ? SDL_GameControllerGetJoystick(controller) : nullptr;
    }
    static void pump() { vrel::SDLPumpEvents(nullptr); }
    static void pressThenPump(SDL_Joystick* joystick, int button, Uint8 state) {
        SDL_JoystickSetVirtualButton(joystick, button, state);
        pump();
    }
    static void setAxisThenPump(SDL_Joystick* joystick, int axis, Sint16 value) {
        SDL_JoystickSetVirtualAxis(joystick, axis, value);
        pump();
    }
};

TEST_F(ControllerStateTest, ButtonEventsOfOneUpdateApplyInQueueOrder) {
    ASSERT_NE(plugIn(), nullptr);
    SDL_Joystick* second = plugIn();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(vrel::g_sdlControllers[1], nullptr);

    struct Case {
        const char* name;
        std::vector<Uint8> states;  // button A of slot 1, one pump each, then one update
        Uint8 expected;
    };
    const Case cases[] = {
        {"down alone", {kPressed}, 1},
        {"down and up", {kPressed, kReleased}, 0},
        {"down, up, down", {kPressed, kReleased, kPressed}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pressThenPump(second, SDL_CONTROLLER_BUTTON_A, kReleased);  // each case starts released
        vrel::SDLControllerUpdate();
        for (Uint8 state : c.states) pressThenPump(second, SDL_CONTROLLER_BUTTON_A, state);
        EXPECT_EQ(vrel::g_sdlInputEvents.size(), c.states.size()) << "one queued event per change";
        vrel::SDLControllerUpdate();
        EXPECT_TRUE(vrel::g_sdlInputEvents.empty());
        EXPECT_EQ(vrel::SDLControllerGetButton(SDL_CONTROLLER_BUTTON_A, 1), c.expected);
        EXPECT_EQ(vrel::SDLControllerGetButton(SDL_CONTROLLER_BUTTON_A, -1), c.expected);
        EXPECT_EQ(vrel::SDLControllerGetButton(SDL_CONTROLLER_BUTTON_A, 0), 0) << "another slot's button";
        EXPECT_EQ(vrel::SDLControllerGetButton(SDL_CONTROLLER_BUTTON_B, 1), 0) << "another button";
    }
}

// The last button, D-pad right, has the last entry of the record. SDL holds
// back a guide release that follows its press within 250 ms, so guide is left
// out here.
TEST_F(ControllerStateTest, EveryButtonOfTheRecordIsReachable) {
    SDL_Joystick* joystick = plugIn();
    ASSERT_NE(joystick, nullptr);
    for (int button = 0; button < vrel::kControllerButtons; ++button) {
        if (button == SDL_CONTROLLER_BUTTON_GUIDE) continue;
        SCOPED_TRACE(testing::Message() << "button " << button);
        const auto controllerButton = static_cast<SDL_GameControllerButton>(button);
        pressThenPump(joystick, button, kPressed);
        vrel::SDLControllerUpdate();
        EXPECT_EQ(vrel::SDLControllerGetButton(controllerButton, 0), 1);
        pressThenPump(joystick, button, kReleased);
        vrel::SDLControllerUpdate();
        EXPECT_EQ(vrel::SDLControllerGetButton(controllerButton, 0), 0);
    }
}

// SDL sends no event for a button already held when the controller opens, nor
// for one whose meaning a mapping added at run time moves; the slot still
// reads what SDL's controller reads.
TEST_F(ControllerStateTest, ButtonsReadAsTheControllerWhereSDLSendsNoEvent) {
    // Of unknown type, so the layer maps it and the game can map it again.
    const int deviceIndex = orvextest::attachVirtualController({"Test Pad AFOx", SDL_JOYSTICK_TYPE_UNKNOWN});
    ASSERT_EQ(deviceIndex, 0);
    SDL_Joystick* own = SDL_JoystickOpen(deviceIndex);  // to hold raw button 0 before the layer opens it
    ASSERT_NE(own, nullptr);
    SDL_JoystickSetVirtualButton(own, 0, kPressed);
    char guid[33] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(deviceIndex), guid, sizeof guid);
    const std::string swapped = std::string(guid) + ",Test Pad AFOx,a:b1,b:b0,";

    struct Step {
        const char* what;
        void (*act)(SDL_Joystick* own, const std::string& swapped);
        Uint8 a, b;  // as SDL's controller reads them, and so must the slot
    };
    const Step steps[] = {
        {"opened with raw button 0 held", [](SDL_Joystick*, const std::string&) { pump(); }, 1, 0},
        {"the game swaps A and B", [](SDL_Joystick*, const std::string& mapping) {
             ASSERT_GE(SDL_GameControllerAddMapping(mapping.c_str()), 0) << SDL_GetError();
             pump();
         }, 0, 1},
        {"raw button 0 let go", [](SDL_Joystick* joystick, const std::string&) {
             pressThenPump(joystick, 0, kReleased);
         }, 0, 0},
        {"raw button 0 pressed again", [](SDL_Joystick* joystick, const std::string&) {
             pressThenPump(joystick, 0, kPressed);
         }, 0, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act(own, swapped);
        ASSERT_NE(vrel::g_sdlControllers[0], nullptr);
        for (int frame = 0; frame < 3; ++frame) vrel::SDLControllerUpdate();
        SDL_GameController* controller = vrel::g_sdlControllers[0];
        ASSERT_EQ(SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_A), step.a) << "SDL reads otherwise";
        ASSERT_EQ(SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_B), step.b) << "SDL reads otherwise";
        EXPECT_EQ(vrel::SDLControllerGetButton(SDL_CONTROLLER_BUTTON_A, 0), step.a);
        EXPECT_EQ(vrel::SDLControllerGetButton(SDL_CONTROLLER_BUTTON_B, 0), step.b);
    }
    SDL_JoystickClose(own);
}

// Switching off through the layer would also clear the records and stop
// background events, so the switch itself is turned off here.
TEST_F(ControllerStateTest, WithTheSwitchOffAnUpdateDrainsTheQueueAndKeepsTheRecords) {
    SDL_Joystick* joystick = plugIn();
    ASSERT_NE(joystick, nullptr);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 12000);
    pressThenPump(joystick, SDL_CONTROLLER_BUTTON_A, kPressed);
    vrel::SDLControllerUpdate();
    ASSERT_EQ(vrel::SDLControllerGetButton(SDL_CONTROLLER_BUTTON_A, 0), 1);
    ASSERT_EQ(vrel::SDLControllerGetAxis(SDL_CONTROLLER_AXIS_LEFTX, 0), 12000);

    vrel::g_sdlControllerEnabled = false;
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, -5000);
    pressThenPump(joystick, SDL_CONTROLLER_BUTTON_A, kReleased);
    ASSERT_EQ(vrel::g_sdlInputEvents.size(), 1u) << "the pump queues whatever the switch says";
    const StateTable before = snapshot();
    vrel::SDLControllerUpdate();
    EXPECT_TRUE(vrel::g_sdlInputEvents.empty());
    EXPECT_TRUE(sameState(before)) << "neither the release nor the new axis value may land";

    vrel::g_sdlControllerEnabled = true;
    vrel::SDLControllerUpdate();
    EXPECT_EQ(vrel::SDLControllerGetButton(SDL_CONTROLLER_BUTTON_A, 0), 1) << "the dropped release stays dropped";
    EXPECT_EQ(vrel::SDLControllerGetAxis(SDL_CONTROLLER_AXIS_LEFTX, 0), -5000) << "axes are polled again";
}

// With background events off, SDL drops controller input while no window of
// the program has the keyboard focus, as under the dummy video driver.
TEST_F(ControllerStateTest, SwitchingControllersBackOnLetsBackgroundInputThrough) {
    SDL_Joystick* joystick = plugIn();
    ASSERT_NE(joystick, nullptr);
    vrel::SDLCreateWindow(64, 64, "unfocused", 0);
    ASSERT_NE(vrel::g_sdlWindow, nullptr) << SDL_GetError();
    ASSERT_EQ(SDL_GetKeyboardFocus(), nullptr);

    vrel::SDLControllerEnable(false, -1);
    vrel::SDLControllerEnable(true, -1);
    pressThenPump(joystick, SDL_CONTROLLER_BUTTON_A, kPressed);
    vrel::SDLControllerUpdate();

    EXPECT_EQ(vrel::SDLControllerGetButton(SDL_CONTROLLER_BUTTON_A, 0), 1);
}

// Events of joysticks that hold no slot, and buttons that the record has no
// entry for, change nothing: not the slot's record, not its neighbours.
TEST_F(ControllerStateTest, EventsWithoutAPlaceInTheTableAreDropped) {
    ASSERT_NE(plugIn(), nullptr);
    ASSERT_NE(plugIn(), nullptr);
    const SDL_JoystickID first = vrel::g_sdlJoystickIDs[0];
    const SDL_JoystickID unknown = vrel::g_sdlJoystickIDs[0] + vrel::g_sdlJoystickIDs[1] + 100;

    struct Case {
        const char* name;
        SDL_Event event;
    };
    const Case cases[] = {
        {"unknown joystick", buttonEvent(unknown, SDL_CONTROLLER_BUTTON_A, kPressed)},
        {"free slot's id -1", buttonEvent(-1, SDL_CONTROLLER_BUTTON_A, kPressed)},
        {"button 15", buttonEvent(first, vrel::kControllerButtons, kPressed)},
        {"button 16, where the axes begin", buttonEvent(first, 16, kPressed)},
        {"button 28, the next record", buttonEvent(first, 28, kPressed)},
        {"button 255", buttonEvent(first, 255, kPressed)},
    };
    vrel::SDLControllerUpdate();  // the axes as polled, so a later update leaves them as they are
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StateTable before = snapshot();
        EXPECT_FALSE(vrel::OnControllerButtonEvent(c.event));
        EXPECT_TRUE(sameState(before)) << "applied at once";

        vrel::SDLOnEvent(c.event);
        ASSERT_EQ(vrel::g_sdlInputEvents.size(), 1u);
        vrel::SDLControllerUpdate();
        EXPECT_TRUE(vrel::g_sdlInputEvents.empty());
        EXPECT_TRUE(sameState(before)) << "applied by the update";
    }
}

TEST_F(ControllerStateTest, ButtonEventAppliesAtOnceWhateverTheSwitchAndType) {
    ASSERT_NE(plugIn(), nullptr);
    ASSERT_NE(plugIn(), nullptr);
    vrel::g_sdlControllerEnabled = false;
    SDL_Event event = buttonEvent(vrel::g_sdlJoystickIDs[1], SDL_CONTROLLER_BUTTON_Y, kPressed);
    event.type = SDL_JOYBUTTONDOWN;  // not looked at

    EXPECT_FALSE(vrel::OnControllerButtonEvent(event));
    EXPECT_EQ(vrel::SDLControllerGetButton(SDL_CONTROLLER_BUTTON_Y, 1), 1);
    EXPECT_EQ(vrel::SDLControllerGetButton(SDL_CONTROLLER_BUTTON_Y, 0), 0);
    EXPECT_TRUE(vrel::g_sdlInputEvents.empty()) << "nothing is queued";
}

TEST_F(ControllerStateTest, AxesMergeOverSlotsAndClampSymmetrically) {
    SDL_Joystick* first = plugIn();
    SDL_Joystick* second = plugIn();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    struct Case {
        const char* name;
        Sint16 slot0, slot1;
        Sint16 read0, read1, merged;
    };
    const Case cases[] = {
        {"both at 30000", 30000, 30000, 30000, 30000, 32767},
        {"both at -20000", -20000, -20000, -20000, -20000, -32767},
        {"one at -32768", -32768, 0, -32767, 0, -32767},
        {"one at 32767", 0, 32767, 0, 32767, 32767},
        {"opposite extremes", 32767, -32768, 32767, -32767, -1},
        {"small sum", 1000, -400, 1000, -400, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_JoystickSetVirtualAxis(first, SDL_CONTROLLER_AXIS_LEFTX, c.slot0);
        setAxisThenPump(second, SDL_CONTROLLER_AXIS_LEFTX, c.slot1);
        vrel::SDLControllerUpdate();
        EXPECT_EQ(vrel::g_sdlControllersState[0].axes[SDL_CONTROLLER_AXIS_LEFTX], c.slot0) << "stored as SDL gave it";
        EXPECT_EQ(vrel::SDLControllerGetAxis(SDL_CONTROLLER_AXIS_LEFTX, 0), c.read0);
        EXPECT_EQ(vrel::SDLControllerGetAxis(SDL_CONTROLLER_AXIS_LEFTX, 1), c.read1);
        EXPECT_EQ(vrel::SDLControllerGetAxis(SDL_CONTROLLER_AXIS_LEFTX, -1), c.merged);
        EXPECT_EQ(vrel::SDLControllerGetAxis(SDL_CONTROLLER_AXIS_LEFTY, -1), 0) << "another axis";
    }
}

TEST_F(ControllerStateTest, ReadsOutsideTheTableGiveZero) {
    SDL_Joystick* joystick = plugIn();
    ASSERT_NE(joystick, nullptr);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 20000);
    pressThenPump(joystick, SDL_CONTROLLER_BUTTON_START, kPressed);
    vrel::SDLControllerUpdate();
    ASSERT_EQ(vrel::SDLControllerGetButton(SDL_CONTROLLER_BUTTON_START, -1), 1);
    ASSERT_EQ(vrel::SDLControllerGetAxis(SDL_CONTROLLER_AXIS_LEFTX, -1), 20000);
    for (int slot : {4, -2, 100, -100}) {
        SCOPED_TRACE(testing::Message() << "slot " << slot);
        EXPECT_EQ(vrel::SDLControllerGetButton(SDL_CONTROLLER_BUTTON_START, slot), 0);
        EXPECT_EQ(vrel::SDLControllerGetAxis(SDL_CONTROLLER_AXIS_LEFTX, slot), 0);
    }
    // Nor do a button or an axis that the record has no entry for.
    vrel::g_sdlControllersState[1].buttons[0] = 1;  // what a read past slot 0 would meet
    vrel::g_sdlControllersState[1].axes[0] = 1;
    EXPECT_EQ(vrel::SDLControllerGetButton(SDL_CONTROLLER_BUTTON_MISC1, 0), 0);
    EXPECT_EQ(vrel::SDLControllerGetButton(static_cast<SDL_GameControllerButton>(28), 0), 0);
    EXPECT_EQ(vrel::SDLControllerGetAxis(SDL_CONTROLLER_AXIS_MAX, 0), 0);
    EXPECT_EQ(vrel::SDLControllerGetAxis(SDL_CONTROLLER_AXIS_INVALID, -1), 0);
}

// SDL hands back a value for a hat-bound axis; the layer has no use for it.
TEST_F(ControllerStateTest, AxesWithoutAUsableBindingReadZero) {
    // The name's checksum is zero, so SDL takes a mapping for it.
    const int deviceIndex = orvextest::attachVirtualController({"Test Pad AFOx", SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 1});
    ASSERT_EQ(deviceIndex, 0);
    char guid[33] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(deviceIndex), guid, sizeof guid);
    const std::string mapping = std::string(guid) + ",Test Pad AFOx,a:b0,leftx:a0,lefty:a9,rightx:h0.1,righty:b2,";
    ASSERT_GE(SDL_GameControllerAddMapping(mapping.c_str()), 0) << SDL_GetError();
    pump();
    ASSERT_NE(vrel::g_sdlControllers[0], nullptr);
    SDL_Joystick* joystick = SDL_GameControllerGetJoystick(vrel::g_sdlControllers[0]);
    SDL_JoystickSetVirtualAxis(joystick, 0, 1234);
    SDL_JoystickSetVirtualAxis(joystick, 1, 2222);
    SDL_JoystickSetVirtualHat(joystick, 0, SDL_HAT_UP);
    SDL_JoystickSetVirtualButton(joystick, 2, kPressed);
    pump();
    for (Sint16& axis : vrel::g_sdlControllersState[0].axes) axis = 777;  // so a skipped store shows

    vrel::SDLControllerUpdate();

    struct Case {
        SDL_GameControllerAxis axis;
        const char* binding;
        Sint16 expected;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, "raw axis 0", 1234},
        {SDL_CONTROLLER_AXIS_LEFTY, "raw axis 9 of 2", 0},
        {SDL_CONTROLLER_AXIS_RIGHTX, "hat 0 up", 0},
        {SDL_CONTROLLER_AXIS_RIGHTY, "raw button 2, pressed", 32767},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, "none", 0},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, "none", 0},
    };
    ASSERT_NE(SDL_GameControllerGetAxis(vrel::g_sdlControllers[0], SDL_CONTROLLER_AXIS_RIGHTX), 0)
        << "SDL itself reports the hat-bound axis";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.binding);
        EXPECT_EQ(vrel::g_sdlControllersState[0].axes[c.axis], c.expected);
    }
}

TEST_F(ControllerStateTest, ADetachedControllerKeepsItsAxesUntilItsSlotIsFreed) {
    SDL_Joystick* joystick = plugIn();
    ASSERT_NE(joystick, nullptr);
    setAxisThenPump(joystick, SDL_CONTROLLER_AXIS_RIGHTY, -9000);
    vrel::SDLControllerUpdate();
    ASSERT_EQ(vrel::SDLControllerGetAxis(SDL_CONTROLLER_AXIS_RIGHTY, 0), -9000);

    ASSERT_EQ(SDL_JoystickDetachVirtual(0), 0);
    ASSERT_NE(vrel::g_sdlControllers[0], nullptr) << "the removal is not pumped yet";
    ASSERT_FALSE(SDL_GameControllerGetAttached(vrel::g_sdlControllers[0]));
    vrel::SDLControllerUpdate();
    EXPECT_EQ(vrel::SDLControllerGetAxis(SDL_CONTROLLER_AXIS_RIGHTY, 0), -9000);

    pump();
    EXPECT_EQ(vrel::g_sdlControllers[0], nullptr);
    vrel::SDLControllerUpdate();
    EXPECT_EQ(vrel::SDLControllerGetAxis(SDL_CONTROLLER_AXIS_RIGHTY, 0), 0);
}

}  // namespace
