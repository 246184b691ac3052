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
// A joystick of unknown type under this name takes the default mapping.
constexpr char kMappablePadName[] = "Test Pad AFOx";

const LogLine kNoHaptic = info("Haptic for joystick not detected.");
const LogLine kCreated = info("Input created joystick device");
const LogLine kSearching = info("Found a joystick without a game controller mapping, attempting to create one...");
const LogLine kNotAController =
    info("Input failed to create joystick device because it is not a known Game Controller");
const LogLine kTooMany = info("Input has too many connected joysticks.");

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

// A game's filter that keeps plug-ins from the layer, to place devices it
// has not opened.
bool swallowPlugIns(const SDL_Event& event) {
    return event.type == SDL_JOYDEVICEADDED;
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

// The mapping is cut before its first binding, and SDL refuses it.
TEST_F(ControllerSlotsTest, UnknownJoystickWhoseMappingSDLRefusesIsNotOpened) {
    const Slots before = Slots::now();
    plugIn(SDL_JOYSTICK_TYPE_UNKNOWN, orvextest::refusedJoystickName());

    EXPECT_EQ(log_.lines(), (std::vector<LogLine>{info("Device Plugged In [0]"), kSearching,
                                                  joystickReport(orvextest::refusedJoystickName(), guidTextOf(0)),
                                                  kNotAController}));
    EXPECT_TRUE(Slots::now() == before);
    EXPECT_TRUE(fakehaptic::calls().empty()) << "no haptic probe without a controller";
}

// The GUID carries a check value of the name, which the mapping must leave
// out for SDL to take it; only some names have a zero one.
TEST_F(ControllerSlotsTest, UnknownJoystickGetsTheDefaultMappingAndOpensInItsSlot) {
    plugInController("Pad 0");
    plugInController("Pad 1");
    struct Row {
        const char* name;  // null: SDL's own, "Virtual Joystick"
        const char* mappedName;
    };
    const Row rows[] = {
        {kMappablePadName, kMappablePadName},  // check value zero
        {"Probe Stick", "Probe Stick"},
        {nullptr, "Virtual Joystick"},
        {"AB", "AB"},
        {"Stick, Arcade", "Stick  Arcade"},
        {"Manette \xc3\x89lan", "Manette \xc3\x89lan"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mappedName);
        log_.clear();

        ASSERT_EQ(plugIn(SDL_JOYSTICK_TYPE_UNKNOWN, row.name), 2);

        // SDL hands the mapping back under the joystick's own GUID, with its
        // platform field added.
        const std::string guid = guidTextOf(2);
        ASSERT_NE(vrel::g_sdlControllers[2], nullptr);
        EXPECT_EQ(vrel::g_sdlJoystickIDs[2], SDL_JoystickGetDeviceInstanceID(2));
        const std::string name = SDL_JoystickNameForIndex(2);
        EXPECT_EQ(log_.lines(),
                  (std::vector<LogLine>{info("Device Plugged In [2]"), kSearching, joystickReport(name, guid), kCreated,
                                        kNoHaptic,
                                        info("Game Controller Setup: mapping[" + guid + "," + row.mappedName + "," +
                                             kMappingDefault + "platform:" + SDL_GetPlatform() + "]")}));
        unplug(2);
    }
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
    EXPECT_EQ(log_.lines(), (std::vector<LogLine>{info("Device Plugged In [4]"), kTooMany}));

    log_.clear();
    EXPECT_FALSE(vrel::EnumController(4));
    EXPECT_EQ(log_.lines(), (std::vector<LogLine>{kTooMany}));
    EXPECT_TRUE(Slots::now() == fourInPlace);
}

// The mapping is made before the slot is chosen, and stays with SDL.
TEST_F(ControllerSlotsTest, FifthUnknownDeviceKeepsItsMappingButGetsNoSlot) {
    for (int i = 0; i < vrel::kMaxControllers; ++i) plugInController();
    const Slots fourInPlace = Slots::now();
    log_.clear();

    ASSERT_EQ(plugIn(SDL_JOYSTICK_TYPE_UNKNOWN, kMappablePadName), 4);

    EXPECT_EQ(log_.lines(), (std::vector<LogLine>{info("Device Plugged In [4]"), kSearching,
                                                  joystickReport(kMappablePadName, guidTextOf(4)), kTooMany}));
    EXPECT_TRUE(SDL_IsGameController(4));
    EXPECT_TRUE(Slots::now() == fourInPlace);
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

// SDL's renumbering of a pending plug-in event can make it name a joystick
// that another slot holds; it stays in that one slot.
TEST_F(ControllerSlotsTest, RepeatedPlugInOfAJoystickHeldInAnotherSlotReopensNothing) {
    plugInController("Pad 0");
    plugInController("Pad 1");
    unplug(0);  // SDL renumbers the second to device 0; slot 1 keeps it
    ASSERT_EQ(SDL_JoystickGetDeviceInstanceID(0), vrel::g_sdlJoystickIDs[1]);
    const Slots before = Slots::now();
    const size_t probes = fakehaptic::calls().size();
    log_.clear();

    vrel::OnControllerPlugIn(0);

    EXPECT_TRUE(Slots::now() == before) << "opened again into slot 0";
    EXPECT_EQ(fakehaptic::calls().size(), probes);
    EXPECT_EQ(log_.lines(), (std::vector<LogLine>{info("Device Plugged In [0]"), mappingReport(1)}));
    EXPECT_FALSE(vrel::EnumController(0));
    EXPECT_TRUE(Slots::now() == before);

    const SDL_JoystickID held = vrel::g_sdlJoystickIDs[1];
    unplug(0);
    expectFree(1);
    EXPECT_EQ(SDL_JoystickFromInstanceID(held), nullptr) << "controller not closed";
}

// A and B plugged, A unplugged, C plugged: SDL gives C device index 1, whose
// slot B still holds, so C takes the first free slot, and it works.
TEST_F(ControllerSlotsTest, ControllerWhoseSlotAnotherHoldsTakesTheFirstFreeSlot) {
    plugInController("Pad A");
    plugInController("Pad B");
    unplug(0);
    SDL_GameController* b = vrel::g_sdlControllers[1];
    log_.clear();

    ASSERT_EQ(plugInController("Pad C"), 1);

    ASSERT_NE(vrel::g_sdlControllers[0], nullptr);
    EXPECT_EQ(vrel::g_sdlJoystickIDs[0], SDL_JoystickGetDeviceInstanceID(1));
    EXPECT_STREQ(SDL_GameControllerName(vrel::g_sdlControllers[0]), "Pad C");
    EXPECT_EQ(vrel::g_sdlControllers[1], b) << "B keeps its slot";
    EXPECT_EQ(log_.lines(), (std::vector<LogLine>{info("Device Plugged In [1]"), kCreated, kNoHaptic, mappingReport(0)}));

    vrel::SDLControllerInit();
    SDL_Joystick* c = SDL_GameControllerGetJoystick(vrel::g_sdlControllers[0]);
    SDL_JoystickSetVirtualButton(c, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    vrel::SDLPumpEvents(nullptr);
    vrel::SDLControllerUpdate();
    EXPECT_EQ(vrel::SDLControllerGetButton(SDL_CONTROLLER_BUTTON_A, 0), 1) << "C works";
    EXPECT_EQ(vrel::SDLControllerGetButton(SDL_CONTROLLER_BUTTON_A, 1), 0);
}

// A game that rescans every device index: an attached controller in the
// slot of an index is never overwritten.
TEST_F(ControllerSlotsTest, EnumControllerTakesTheFirstFreeSlotOrRefuses) {
    plugIn(SDL_JOYSTICK_TYPE_GAMECONTROLLER, "Pad X");  // device 0, slot 0
    plugInController("Pad A");                          // device 1, slot 1
    plugInController("Pad B");                          // device 2, slot 2
    unplug(0);                                          // A is device 0, B device 1
    ASSERT_GE(attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, "Pad D"), 0);
    ASSERT_GE(attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, "Pad E"), 0);
    ASSERT_GE(attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, "Pad F"), 0);
    vrel::SDLPumpEvents(swallowPlugIns);  // D, E, F are devices 2, 3, 4, held by no slot
    SDL_GameController* a = vrel::g_sdlControllers[1];
    SDL_GameController* b = vrel::g_sdlControllers[2];

    struct Row {
        int deviceIndex;
        const char* name;
        bool opened;
        int slot;  // where it is held afterwards, -1: nowhere
    };
    const Row rows[] = {
        {0, "Pad A", false, 1},  // held already
        {2, "Pad D", true, 0},   // slot 2 holds B: the first free slot
        {3, "Pad E", true, 3},   // its own slot is free
        {4, "Pad F", false, -1}, // no slot is free
        {1, "Pad B", false, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_STREQ(SDL_JoystickNameForIndex(row.deviceIndex), row.name);
        EXPECT_EQ(vrel::EnumController(row.deviceIndex), row.opened);
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(row.deviceIndex);
        int heldIn = -1;
        for (int slot = 0; slot < vrel::kMaxControllers; ++slot)
            if (vrel::g_sdlJoystickIDs[slot] == id) heldIn = slot;
        EXPECT_EQ(heldIn, row.slot);
    }
    EXPECT_EQ(vrel::g_sdlControllers[1], a);
    EXPECT_EQ(vrel::g_sdlControllers[2], b);
    EXPECT_EQ(log_.count(kTooMany.text), 1);
}

// Only controllers refused for want of a slot are opened later, oldest
// first, and only while they are still plugged in.
TEST_F(ControllerSlotsTest, ControllerRefusedForWantOfASlotIsOpenedWhenOneFrees) {
    for (const char* name : {"Pad A", "Pad B", "Pad C", "Pad D", "Pad E", "Pad F"}) plugInController(name);
    ASSERT_GE(attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, "Pad G"), 0);
    vrel::SDLPumpEvents(swallowPlugIns);  // the game keeps G from the layer
    ASSERT_EQ(SDL_NumJoysticks(), 7);
    const SDL_JoystickID e = SDL_JoystickGetDeviceInstanceID(4);
    const SDL_JoystickID g = SDL_JoystickGetDeviceInstanceID(6);
    const SDL_JoystickID b = vrel::g_sdlJoystickIDs[1];

    unplug(5);  // F goes before any slot frees
    log_.clear();
    unplug(1);  // B frees slot 1; E, now device 3, takes it

    EXPECT_EQ(vrel::g_sdlJoystickIDs[1], e);
    EXPECT_EQ(log_.lines(), (std::vector<LogLine>{info("Device Unplugged [" + std::to_string(b) + "]"), kCreated,
                                                  kNoHaptic, mappingReport(1)}));
    vrel::SDLControllerInit();
    SDL_JoystickSetVirtualButton(SDL_GameControllerGetJoystick(vrel::g_sdlControllers[1]), SDL_CONTROLLER_BUTTON_B,
                                 SDL_PRESSED);
    vrel::SDLPumpEvents(nullptr);
    vrel::SDLControllerUpdate();
    EXPECT_EQ(vrel::SDLControllerGetButton(SDL_CONTROLLER_BUTTON_B, 1), 1) << "E works";

    unplug(0);  // A frees slot 0; nothing waits, and G was never refused
    expectFree(0);
    for (SDL_JoystickID id : vrel::g_sdlJoystickIDs) EXPECT_NE(id, g);
}

// A refused joystick at device 0 and four controllers behind it: the last,
// at device 4, takes the free slot 0 at once.
TEST_F(ControllerSlotsTest, ControllerBeyondTheSlotsTakesAFreeSlotAtOnce) {
    plugIn(SDL_JOYSTICK_TYPE_UNKNOWN, orvextest::refusedJoystickName());
    for (const char* name : {"Pad 1", "Pad 2", "Pad 3"}) plugInController(name);
    log_.clear();

    ASSERT_EQ(plugInController("Pad 4"), 4);

    ASSERT_NE(vrel::g_sdlControllers[0], nullptr);
    EXPECT_EQ(vrel::g_sdlJoystickIDs[0], SDL_JoystickGetDeviceInstanceID(4));
    EXPECT_EQ(log_.lines(), (std::vector<LogLine>{info("Device Plugged In [4]"), kCreated, kNoHaptic, mappingReport(0)}));
    const Slots full = Slots::now();
    unplug(0);  // the refused joystick
    EXPECT_TRUE(Slots::now() == full);
    EXPECT_STREQ(SDL_GameControllerName(vrel::g_sdlControllers[0]), "Pad 4");
}

// A and B in use; before the next pump B goes, C comes and A goes. SDL drops
// C's plug-in event, so the layer looks for C itself after the removals.
TEST_F(ControllerSlotsTest, ControllerWhosePlugInSDLDroppedIsOpenedAfterTheUnplug) {
    plugInController("Pad A");
    plugInController("Pad B");
    const SDL_JoystickID a = vrel::g_sdlJoystickIDs[0];
    const SDL_JoystickID b = vrel::g_sdlJoystickIDs[1];
    ASSERT_EQ(SDL_JoystickDetachVirtual(1), 0);
    ASSERT_EQ(attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, "Pad C"), 1);
    ASSERT_EQ(SDL_JoystickDetachVirtual(0), 0);
    SDL_Event pending[4];
    ASSERT_EQ(SDL_PeepEvents(pending, 4, SDL_PEEKEVENT, SDL_JOYDEVICEADDED, SDL_JOYDEVICEADDED), 0)
        << "SDL kept C's plug-in event this time";
    log_.clear();

    vrel::SDLPumpEvents(nullptr);

    ASSERT_NE(vrel::g_sdlControllers[0], nullptr);
    EXPECT_STREQ(SDL_GameControllerName(vrel::g_sdlControllers[0]), "Pad C");
    for (int slot = 1; slot < vrel::kMaxControllers; ++slot) expectFree(slot);
    EXPECT_EQ(log_.lines(), (std::vector<LogLine>{info("Device Unplugged [" + std::to_string(b) + "]"),
                                                  info("Device Unplugged [" + std::to_string(a) + "]"),
                                                  info("Device Plugged In [0]"), kCreated, kNoHaptic,
                                                  mappingReport(0)}));
}

// A stale plug-in event, whose device index names no joystick, opens nothing.
TEST_F(ControllerSlotsTest, PlugInNamingNoJoystickOnlyLogs) {
    for (int deviceIndex : {2, 4, 9}) {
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
        {false, -1, false, "0", true}, {true, 2, false, "0", false}, {true, -1, true, "1", false},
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
