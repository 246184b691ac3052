// Controller slots and hot-plug on real SDL virtual joysticks. Haptic devices
// come from the link-time fake (SDL never finds one on a virtual joystick);
// joysticks it is not told about get none, as with real SDL.
#include "FakeHaptic.h"
#include "LogCapture.h"
#include "SDLBoilerplate.h"
#include "VirtualController.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using orvextest::info;
using orvextest::LogLine;

constexpr char kMappingDefault[] =
    "a:b0,b:b1,y:b3,x:b2,start:b8,guide:b10,back:b9,leftstick:b6,rightstick:b7,leftshoulder:b4,"
    "rightshoulder:b5,dpup:b11,dpleft:b13,dpdown:b12,dpright:b14,leftx:a0,lefty:a1,rightx:a3,righty:a4,"
    "lefttrigger:a2,righttrigger:a5,";
// The checksum of this name is zero, so SDL lets the joystick take a mapping
// made for its GUID; "Virtual Joystick" (the default name) never does.
constexpr char kMappablePadName[] = "Test Pad AFOx";

const LogLine kNoHaptic = info("Haptic for joystick not detected.");
const LogLine kCreated = info("Input created joystick device");
const LogLine kSearching = info("Found a joystick without a game controller mapping, attempting to create one...");
const LogLine kNotAController =
    info("Input failed to create joystick device because it is not a known Game Controller");

int attach(SDL_JoystickType type, const char* name) {
    return orvextest::attachVirtualController({name, type, 6, 15, 1});
}

std::string guidTextOf(int deviceIndex) {
    char text[33] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(deviceIndex), text, sizeof text);
    return text;
}

LogLine joystickReport(const std::string& name, const std::string& guid) {
    return info("Name:[" + name + "] GUID:[" + guid + "]\n, Num Buttons[15], Axes[6], Hats[1], Balls[0]");
}

LogLine mappingReport(int slot) {
    char* mapping = SDL_GameControllerMapping(vrel::g_sdlControllers[slot]);
    const std::string text = mapping ? mapping : "<none>";
    SDL_free(mapping);
    return info("Game Controller Setup: mapping[" + text + "]");
}

// What the four slots hold, for before/after comparisons.
struct Slots {
    SDL_GameController* controllers[vrel::kMaxControllers];
    SDL_JoystickID ids[vrel::kMaxControllers];
    SDL_Haptic* haptics[vrel::kMaxControllers];
    int effectIds[vrel::kMaxControllers];
    vrel::ControllerState states[vrel::kMaxControllers];

    static Slots now() {
        Slots slots;
        std::memcpy(slots.controllers, vrel::g_sdlControllers, sizeof slots.controllers);
        std::memcpy(slots.ids, vrel::g_sdlJoystickIDs, sizeof slots.ids);
        std::memcpy(slots.haptics, vrel::g_sdlHaptics, sizeof slots.haptics);
        std::memcpy(slots.effectIds, vrel::g_sdlHapticEffectIDs, sizeof slots.effectIds);
        std::memcpy(slots.states, vrel::g_sdlControllersState, sizeof slots.states);
        return slots;
    }
    bool operator==(const Slots& other) const { return std::memcmp(this, &other, sizeof *this) == 0; }
};

void expectFree(int slot) {
    SCOPED_TRACE(testing::Message() << "slot " << slot);
    EXPECT_EQ(vrel::g_sdlControllers[slot], nullptr);
    EXPECT_EQ(vrel::g_sdlJoystickIDs[slot], -1);
    EXPECT_EQ(vrel::g_sdlHaptics[slot], nullptr);
    EXPECT_EQ(vrel::g_sdlHapticEffectIDs[slot], -1);
    const vrel::ControllerState zero = {};
    EXPECT_EQ(std::memcmp(&vrel::g_sdlControllersState[slot], &zero, sizeof zero), 0) << "state not cleared";
}

void markState(int slot) {
    std::memset(&vrel::g_sdlControllersState[slot], 0x11 * (slot + 1), sizeof vrel::g_sdlControllersState[slot]);
}

bool stateIsMarked(int slot) {
    vrel::ControllerState marked;
    std::memset(&marked, 0x11 * (slot + 1), sizeof marked);
    return std::memcmp(&vrel::g_sdlControllersState[slot], &marked, sizeof marked) == 0;
}

bool swallowRemovals(const SDL_Event& event) {
    return event.type == SDL_JOYDEVICEREMOVED;
}

class ControllerSlotsTest : public testing::Test {
protected:
    void SetUp() override {
        fakehaptic::reset();
        vrel::SDLInit(nullptr, nullptr, SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        ASSERT_EQ(SDL_NumJoysticks(), 0) << "a joystick of this machine would shift the device indexes";
        log_.clear();
    }
    void TearDown() override {
        vrel::SDLShutdown();
        EXPECT_EQ(fakehaptic::devicesOpen(), 0) << "haptic devices leaked";
        EXPECT_EQ(fakehaptic::badCloses(), 0);
    }

    // Pumps right away: SDL rewrites the device index of a pending
    // SDL_JOYDEVICEADDED when devices come and go before the pump.
    static int plugIn(SDL_JoystickType type, const char* name) {
        const int deviceIndex = attach(type, name);
        EXPECT_GE(deviceIndex, 0) << SDL_GetError();
        vrel::SDLPumpEvents(nullptr);
        return deviceIndex;
    }
    static int plugInController(const char* name = "Pad") { return plugIn(SDL_JOYSTICK_TYPE_GAMECONTROLLER, name); }
    static void unplug(int deviceIndex, vrel::EventFilter filter = nullptr) {
        ASSERT_EQ(SDL_JoystickDetachVirtual(deviceIndex), 0) << SDL_GetError();
        vrel::SDLPumpEvents(filter);
    }

    orvextest::LogCapture log_;
};

TEST_F(ControllerSlotsTest, KnownControllerTakesTheSlotOfItsDeviceIndex) {
    plugInController();

    ASSERT_NE(vrel::g_sdlControllers[0], nullptr);
    EXPECT_EQ(vrel::g_sdlJoystickIDs[0], SDL_JoystickGetDeviceInstanceID(0));
    EXPECT_EQ(vrel::g_sdlHaptics[0], nullptr);
    EXPECT_EQ(vrel::g_sdlHapticSupport, 0u);
    EXPECT_TRUE(vrel::SDLControllerIsConnected(0));
    EXPECT_EQ(log_.lines(), (std::vector<LogLine>{info("Device Plugged In [0]"), kCreated, kNoHaptic, mappingReport(0)}));
    for (int slot = 1; slot < vrel::kMaxControllers; ++slot) expectFree(slot);
}

// SDL accepts the mapping for the GUID and still refuses the joystick.
TEST_F(ControllerSlotsTest, UnknownJoystickThatRefusesTheMappingIsNotOpened) {
    const Slots before = Slots::now();
    plugIn(SDL_JOYSTICK_TYPE_UNKNOWN, nullptr);

    EXPECT_EQ(log_.lines(), (std::vector<LogLine>{info("Device Plugged In [0]"), kSearching,
                                                  joystickReport("Virtual Joystick", guidTextOf(0)), kNotAController}));
    EXPECT_TRUE(Slots::now() == before);
    EXPECT_TRUE(fakehaptic::calls().empty()) << "no haptic probe without a controller";
}

TEST_F(ControllerSlotsTest, UnknownJoystickGetsTheDefaultMappingAndOpensInItsSlot) {
    plugInController("Pad 0");
    plugInController("Pad 1");
    log_.clear();

    const int deviceIndex = plugIn(SDL_JOYSTICK_TYPE_UNKNOWN, kMappablePadName);

    ASSERT_EQ(deviceIndex, 2);
    // SDL hands the mapping back with its platform field added.
    const std::string guid = guidTextOf(2);
    ASSERT_NE(vrel::g_sdlControllers[2], nullptr);
    EXPECT_EQ(vrel::g_sdlJoystickIDs[2], SDL_JoystickGetDeviceInstanceID(2));
    EXPECT_EQ(log_.lines(),
              (std::vector<LogLine>{info("Device Plugged In [2]"), kSearching, joystickReport(kMappablePadName, guid),
                                    kCreated, kNoHaptic,
                                    info("Game Controller Setup: mapping[" + guid + "," + kMappablePadName + "," +
                                         kMappingDefault + "platform:" + SDL_GetPlatform() + "]")}));
}

TEST_F(ControllerSlotsTest, DeviceThatCannotBeOpenedLeavesTheTablesAlone) {
    const Slots before = Slots::now();

    EXPECT_FALSE(vrel::EnumController(2));  // no device has this index

    EXPECT_EQ(log_.lines(), (std::vector<LogLine>{kSearching, kNotAController}));
    EXPECT_TRUE(Slots::now() == before);
}

TEST_F(ControllerSlotsTest, FifthDeviceGetsNoSlot) {
    for (int i = 0; i < vrel::kMaxControllers; ++i) plugInController();
    log_.clear();
    const Slots fourInPlace = Slots::now();

    ASSERT_EQ(plugInController(), 4);
    EXPECT_EQ(log_.lines(), (std::vector<LogLine>{info("Device Plugged In [4]")}));

    log_.clear();
    EXPECT_FALSE(vrel::EnumController(4));
    EXPECT_EQ(log_.lines(), (std::vector<LogLine>{info("Input has too many connected joysticks.")}));
    EXPECT_TRUE(Slots::now() == fourInPlace);
}

// The mapping is made before the slot is chosen, and stays with SDL.
TEST_F(ControllerSlotsTest, FifthUnknownDeviceKeepsItsMappingButGetsNoSlot) {
    for (int i = 0; i < vrel::kMaxControllers; ++i) plugInController();
    ASSERT_EQ(plugIn(SDL_JOYSTICK_TYPE_UNKNOWN, kMappablePadName), 4);
    ASSERT_FALSE(SDL_IsGameController(4));
    log_.clear();

    EXPECT_FALSE(vrel::EnumController(4));

    EXPECT_EQ(log_.lines(), (std::vector<LogLine>{kSearching, joystickReport(kMappablePadName, guidTextOf(4)),
                                                  info("Input has too many connected joysticks.")}));
    EXPECT_TRUE(SDL_IsGameController(4));
}

TEST_F(ControllerSlotsTest, PlugInAtAnOccupiedSlotReportsItsHolder) {
    plugInController();
    const Slots before = Slots::now();
    const size_t probes = fakehaptic::calls().size();
    log_.clear();

    vrel::OnControllerPlugIn(0);

    EXPECT_EQ(log_.lines(), (std::vector<LogLine>{info("Device Plugged In [0]"), mappingReport(0)}));
    EXPECT_TRUE(Slots::now() == before);
    EXPECT_EQ(fakehaptic::calls().size(), probes);
}

TEST_F(ControllerSlotsTest, PlugInOutsideTheSlotsOnlyLogs) {
    for (int deviceIndex : {4, 9}) {
        SCOPED_TRACE(deviceIndex);
        log_.clear();
        vrel::OnControllerPlugIn(deviceIndex);
        EXPECT_EQ(log_.lines(), (std::vector<LogLine>{info("Device Plugged In [" + std::to_string(deviceIndex) + "]")}));
    }
}

TEST_F(ControllerSlotsTest, UnplugFreesOnlyTheSlotOfThatJoystick) {
    plugInController("Pad 0");
    plugInController("Pad 1");
    const SDL_JoystickID first = vrel::g_sdlJoystickIDs[0];
    const SDL_JoystickID second = vrel::g_sdlJoystickIDs[1];
    SDL_GameController* secondController = vrel::g_sdlControllers[1];
    markState(0);
    markState(1);
    log_.clear();

    unplug(0);

    EXPECT_EQ(log_.lines(), (std::vector<LogLine>{info("Device Unplugged [" + std::to_string(first) + "]")}));
    expectFree(0);
    EXPECT_EQ(SDL_JoystickFromInstanceID(first), nullptr) << "controller not closed";
    EXPECT_EQ(vrel::g_sdlControllers[1], secondController) << "keeps its slot though SDL renumbered it";
    EXPECT_EQ(vrel::g_sdlJoystickIDs[1], second);
    EXPECT_TRUE(stateIsMarked(1));
}

TEST_F(ControllerSlotsTest, UnplugOfAnUnheldInstanceOnlyLogs) {
    plugInController();
    const Slots before = Slots::now();
    const int stranger = vrel::g_sdlJoystickIDs[0] + 1000;
    log_.clear();

    vrel::OnControllerUnPlug(stranger);

    EXPECT_EQ(log_.lines(), (std::vector<LogLine>{info("Device Unplugged [" + std::to_string(stranger) + "]")}));
    EXPECT_TRUE(Slots::now() == before);
}

TEST_F(ControllerSlotsTest, ShutdownReleasesEveryController) {
    fakehaptic::offerDevice("Rumble Pad", SDL_HAPTIC_LEFTRIGHT);
    plugInController("Pad 0");
    plugInController("Pad 1");
    plugInController("Rumble Pad");
    unplug(1);  // slots 0 and 2 stay occupied
    ASSERT_NE(vrel::g_sdlHaptics[2], nullptr);
    vrel::g_sdlHapticEffectIDs[2] = 0;
    vrel::SDLControllerInit();
    markState(0);
    markState(2);
    const SDL_JoystickID ids[] = {vrel::g_sdlJoystickIDs[0], vrel::g_sdlJoystickIDs[2]};
    log_.clear();

    vrel::SDLControllerShutdown();

    const LogLine releasing = info("Input unacquiring and releasing joystick");
    EXPECT_EQ(log_.lines(), (std::vector<LogLine>{releasing, releasing}));
    for (int slot = 0; slot < vrel::kMaxControllers; ++slot) expectFree(slot);
    for (SDL_JoystickID id : ids) EXPECT_EQ(SDL_JoystickFromInstanceID(id), nullptr) << "controller " << id;
    EXPECT_EQ(fakehaptic::devicesOpen(), 0);
    EXPECT_FALSE(vrel::g_sdlControllerEnabled);
    EXPECT_EQ(vrel::g_sdlHapticSupport, static_cast<Uint32>(SDL_HAPTIC_LEFTRIGHT)) << "keeps its value";
}

TEST_F(ControllerSlotsTest, HapticProbeKeepsOnlyRumbleCapableDevices) {
    struct Row {
        const char* label;
        std::optional<unsigned int> features;  // no value: no device
        LogLine line;
        bool kept;
    };
    const LogLine expected = info("Input detects expected haptic support.");
    const LogLine notEnough = info("Input detects haptic, but not enough support to use.");
    const Row rows[] = {
        {"sine", SDL_HAPTIC_SINE, expected, true},
        {"left/right with gain", SDL_HAPTIC_LEFTRIGHT | SDL_HAPTIC_GAIN, expected, true},
        {"sine and left/right", SDL_HAPTIC_SINE | SDL_HAPTIC_LEFTRIGHT, expected, true},
        {"other effects", SDL_HAPTIC_CONSTANT | SDL_HAPTIC_TRIANGLE | SDL_HAPTIC_RAMP, notEnough, false},
        {"no features", 0u, notEnough, false},
        {"no device", std::nullopt, kNoHaptic, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        fakehaptic::reset();
        if (row.features) fakehaptic::offerDevice("Haptic Pad", *row.features);
        SDL_SetError("stale error");
        log_.clear();

        plugInController("Haptic Pad");

        const std::vector<LogLine> lines = log_.lines();
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[2], row.line);
        EXPECT_EQ(vrel::g_sdlHapticSupport, row.features.value_or(0u));
        EXPECT_EQ(vrel::g_sdlHaptics[0] != nullptr, row.kept);
        EXPECT_EQ(vrel::g_sdlHapticEffectIDs[0], -1);
        EXPECT_EQ(fakehaptic::devicesOpen(), row.kept ? 1 : 0);
        if (row.features) {
            const std::vector<fakehaptic::Call> opens = fakehaptic::callsOf(fakehaptic::CallKind::Open);
            ASSERT_EQ(opens.size(), 1u);
            EXPECT_EQ(opens[0].joystick, SDL_GameControllerGetJoystick(vrel::g_sdlControllers[0]));
        } else {
            EXPECT_STREQ(SDL_GetError(), "") << "error text cleared";
        }

        unplug(0);
        EXPECT_EQ(fakehaptic::devicesOpen(), 0);
    }
}

// One capability word for all slots: the latest probe decides it.
TEST_F(ControllerSlotsTest, CapabilityWordFollowsTheLatestProbe) {
    fakehaptic::offerDevice("Rumble Pad", SDL_HAPTIC_LEFTRIGHT);
    plugInController("Rumble Pad");
    ASSERT_EQ(vrel::g_sdlHapticSupport, static_cast<Uint32>(SDL_HAPTIC_LEFTRIGHT));

    plugInController("Plain Pad");

    EXPECT_EQ(vrel::g_sdlHapticSupport, 0u);
    EXPECT_NE(vrel::g_sdlHaptics[0], nullptr) << "slot 0 keeps its device";
}

// A game whose filter takes removals leaves a detached controller in its
// slot; the next controller at that index must not leak it.
TEST_F(ControllerSlotsTest, DetachedControllerIsReleasedBeforeItsSlotIsReused) {
    fakehaptic::offerDevice("Rumble Pad", SDL_HAPTIC_SINE);
    plugInController("Rumble Pad");
    SDL_Haptic* oldHaptic = vrel::g_sdlHaptics[0];
    const SDL_JoystickID oldId = vrel::g_sdlJoystickIDs[0];
    ASSERT_NE(oldHaptic, nullptr);
    vrel::g_sdlHapticEffectIDs[0] = 0;
    markState(0);

    unplug(0, swallowRemovals);
    ASSERT_EQ(vrel::g_sdlJoystickIDs[0], oldId) << "removal was handled after all";
    EXPECT_FALSE(vrel::SDLControllerIsConnected(0));
    EXPECT_FALSE(vrel::SDLControllerIsConnected(-1));
    log_.clear();

    plugInController("Plain Pad");

    EXPECT_FALSE(fakehaptic::isOpen(oldHaptic)) << "old haptic device leaked";
    EXPECT_EQ(SDL_JoystickFromInstanceID(oldId), nullptr) << "old controller not closed";
    EXPECT_EQ(vrel::g_sdlHaptics[0], nullptr);
    EXPECT_EQ(vrel::g_sdlHapticEffectIDs[0], -1);
    EXPECT_EQ(vrel::g_sdlJoystickIDs[0], SDL_JoystickGetDeviceInstanceID(0));
    EXPECT_NE(vrel::g_sdlJoystickIDs[0], oldId);
    EXPECT_FALSE(stateIsMarked(0));
    EXPECT_TRUE(vrel::SDLControllerIsConnected(0));
    EXPECT_EQ(log_.lines(), (std::vector<LogLine>{info("Device Plugged In [0]"), kCreated, kNoHaptic, mappingReport(0)}));
}

TEST_F(ControllerSlotsTest, IsConnectedAnswersForAttachedControllersOnly) {
    EXPECT_FALSE(vrel::SDLControllerIsConnected(-1)) << "no controllers";
    plugInController("Pad 0");
    plugInController("Pad 1");
    unplug(0);  // slot 1 alone is occupied

    struct Row {
        int slot;
        bool connected;
    };
    const Row rows[] = {{-1, true}, {0, false}, {1, true}, {2, false}, {3, false},
                        {4, false}, {7, false}, {-2, false}, {INT32_MIN, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "slot " << row.slot);
        EXPECT_EQ(vrel::SDLControllerIsConnected(row.slot), row.connected);
    }
}

// Steps run in order; the state records are marked before each one.
TEST_F(ControllerSlotsTest, EnableActsOnAllControllersOnly) {
    markState(1);
    vrel::SDLControllerInit();
    EXPECT_TRUE(vrel::g_sdlControllerEnabled);
    EXPECT_FALSE(stateIsMarked(1)) << "init clears the state table";

    struct Step {
        bool enabled;
        int slot;
        bool switchAfter;
        const char* hintAfter;
        bool stateCleared;
    };
    const Step steps[] = {
        {false, 0, true, "1", false},  {false, 3, true, "1", false}, {false, -2, true, "1", false},
        {false, -1, false, "0", true}, {true, 2, false, "0", false}, {true, -1, true, "0", false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "enable " << step.enabled << ", slot " << step.slot);
        markState(1);
        vrel::SDLControllerEnable(step.enabled, step.slot);
        EXPECT_EQ(vrel::g_sdlControllerEnabled, step.switchAfter);
        EXPECT_STREQ(SDL_GetHint("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS"), step.hintAfter);
        EXPECT_EQ(!stateIsMarked(1), step.stateCleared);
    }
}

}  // namespace
