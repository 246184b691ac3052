// Rumble on virtual controllers whose haptic devices come from the link-time
// fake (real SDL never opens one on a virtual joystick). Controllers are
// plugged in through the layer, so the devices are the ones it kept.
#include "FakeHaptic.h"
#include "SDLBoilerplate.h"
#include "VirtualController.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using fakehaptic::CallKind;

// Checks how a strength request turns into haptic calls: which kind of effect is built, when it is
// created, updated, run or stopped, and which slots are touched. Plugging in a pad goes through
// the layer's event pump, which opens the fake device offered under that pad's name and puts it in
// a slot. Requests then go to a slot or to all of them, and the tests read the fake's call log and
// the layer's tables of devices and effect ids. A device must be offered before its pad is plugged
// in, and a pad unplugged before its slot is used again.
constexpr const char* kRumblePad = "Rumble Pad";
constexpr const char* kSinePad = "Sine Pad";
constexpr const char* kPlainPad = "Plain Pad";  // no haptic device

// SDL_HapticEffect is a union of structs of different sizes. Clearing all of it also zeroes the
// padding and the bytes a smaller member does not cover, which the byte comparison below relies
// on.
SDL_HapticEffect zeroEffect() {
    SDL_HapticEffect effect;
    std::memset(&effect, 0, sizeof effect);
    return effect;
}

// The description expected for two separate motors. Infinite length means the rumble lasts until
// an update or a stop, so no request has to be repeated to keep it going.
SDL_HapticEffect leftRight(Uint16 large, Uint16 small) {
    SDL_HapticEffect effect = zeroEffect();
    effect.leftright.type = SDL_HAPTIC_LEFTRIGHT;
    effect.leftright.length = SDL_HAPTIC_INFINITY;
    effect.leftright.large_magnitude = large;
    effect.leftright.small_magnitude = small;
    return effect;
}

// The description expected for a device with a single waveform. The magnitude is signed, so its
// largest value is 32767, half the range of a motor strength.
SDL_HapticEffect sine(Sint16 magnitude) {
    SDL_HapticEffect effect = zeroEffect();
    effect.periodic.type = SDL_HAPTIC_SINE;
    effect.periodic.length = SDL_HAPTIC_INFINITY;
    effect.periodic.period = 100;
    effect.periodic.magnitude = magnitude;
    return effect;
}

// Every byte, so a field that should have stayed zero shows too.
bool sameEffect(const SDL_HapticEffect& actual, const SDL_HapticEffect& expected) {
    return std::memcmp(&actual, &expected, sizeof actual) == 0;
}

class RumbleTest : public ::testing::Test {
protected:
    // The fake is reset first, which drops calls and failure switches left by the previous test.
    // The offers follow before any pad exists, because devices are looked up at plug-in.
    void SetUp() override {
        fakehaptic::reset();
        fakehaptic::offerDevice(kRumblePad, SDL_HAPTIC_LEFTRIGHT | SDL_HAPTIC_CONSTANT);
        fakehaptic::offerDevice(kSinePad, SDL_HAPTIC_SINE);
        vrel::SDLInit(nullptr, nullptr, SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        vrel::SDLControllerInit();
    }
    void TearDown() override { vrel::SDLShutdown(); }

    // Plugs a virtual controller in through the layer's pump; returns its
    // device index, which is also its slot.
    static int plugIn(const char* name) {
        const int deviceIndex = orvextest::attachVirtualController({name});
        // Attaching only queues the event; the layer opens the device and fills the slot when it
        // handles that event here. Without the pump the slot would still be empty when the test
        // looks.
        vrel::SDLPumpEvents(nullptr);
        return deviceIndex;
    }
    static void unplug(int deviceIndex) {
        SDL_JoystickDetachVirtual(deviceIndex);
        // The same holds for removal: the slot and its effect id are cleared while the event is
        // handled.
        vrel::SDLPumpEvents(nullptr);
    }
    // The create and update calls, each of which hands SDL a description.
    static std::vector<fakehaptic::Call> describingCalls() {
        // A fresh copy on each call, so a test can take the size before a request and compare it
        // with the size after.
        std::vector<fakehaptic::Call> describing;
        for (const fakehaptic::Call& call : fakehaptic::calls()) {
            if (call.kind == CallKind::NewEffect || call.kind == CallKind::UpdateEffect) describing.push_back(call);
        }
        return describing;
    }
    // Only the effect calls; the plug-in's open and query calls are not rumble.
    static std::vector<fakehaptic::Call> effectCalls() {
        std::vector<fakehaptic::Call> effectCalls;
        for (const fakehaptic::Call& call : fakehaptic::calls()) {
            if (call.kind == CallKind::NewEffect || call.kind == CallKind::UpdateEffect ||
                call.kind == CallKind::RunEffect)
                effectCalls.push_back(call);
        }
        return effectCalls;
    }
};

TEST_F(RumbleTest, FirstRequestCreatesAndRunsTheEffectLaterOnesUpdateIt) {
    ASSERT_EQ(plugIn(kRumblePad), 0);
    SDL_Haptic* device = vrel::g_sdlHaptics[0];
    ASSERT_NE(device, nullptr);
    // -1 marks a slot with no effect yet, and it is what makes the next request create one instead
    // of updating.
    ASSERT_EQ(vrel::g_sdlHapticEffectIDs[0], -1);

    vrel::SDLHapticSetRumble(40000, 1000, 0);

    std::vector<fakehaptic::Call> calls = effectCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, CallKind::NewEffect);
    EXPECT_EQ(calls[0].haptic, device);
    EXPECT_TRUE(sameEffect(calls[0].effect, leftRight(40000, 1000)));
    // Copied out because calls is assigned anew further down, and the later updates must name this
    // same effect.
    const int effectId = calls[0].effectId;
    ASSERT_GE(effectId, 0);
    EXPECT_EQ(vrel::g_sdlHapticEffectIDs[0], effectId);
    EXPECT_EQ(calls[1].kind, CallKind::RunEffect);
    EXPECT_EQ(calls[1].haptic, device);
    EXPECT_EQ(calls[1].effectId, effectId);
    // One iteration is enough since the effect itself has infinite length.
    EXPECT_EQ(calls[1].iterations, 1u);

    // Zero strengths go out as an ordinary update. The effect keeps running silently, so the
    // request after it needs no restart.
    vrel::SDLHapticSetRumble(0, 0, 0);
    vrel::SDLHapticSetRumble(123, 45678, 0);

    calls = effectCalls();
    // Two calls from the first request plus one update for each of the two later ones.
    ASSERT_EQ(calls.size(), 4u) << "no new effect and no restart";
    const SDL_HapticEffect updates[] = {leftRight(0, 0), leftRight(123, 45678)};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(testing::Message() << "update " << i);
        EXPECT_EQ(calls[2 + i].kind, CallKind::UpdateEffect);
        EXPECT_EQ(calls[2 + i].haptic, device);
        EXPECT_EQ(calls[2 + i].effectId, effectId);
        EXPECT_TRUE(sameEffect(calls[2 + i].effect, updates[i]));
    }
    EXPECT_EQ(vrel::g_sdlHapticEffectIDs[0], effectId);
}

// The magnitude of a sine is a quarter of the two strengths' sum.
TEST_F(RumbleTest, SineCapabilityGivesOneMagnitudeFromBothMotors) {
    ASSERT_EQ(plugIn(kSinePad), 0);
    ASSERT_NE(vrel::g_sdlHaptics[0], nullptr);
    ASSERT_EQ(vrel::g_sdlHapticSupport, static_cast<Uint32>(SDL_HAPTIC_SINE));
    struct Case {
        Uint16 large, small;
        Sint16 magnitude;
    };
    // The division drops the remainder: 131070 / 4 gives 32767, which just fits the signed field,
    // 65535 / 4 gives 16383, 3 / 4 gives 0 and 7 / 4 gives 1. The sum needs more than 16 bits, or
    // the first row would wrap.
    const Case cases[] = {
        {65535, 65535, 32767}, {1000, 3000, 1000}, {0, 0, 0}, {65535, 0, 16383}, {3, 0, 0}, {0, 7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.large << " and " << c.small);
        const size_t before = describingCalls().size();
        vrel::SDLHapticSetRumble(c.large, c.small, 0);
        const std::vector<fakehaptic::Call> describing = describingCalls();
        // Each request describes the effect exactly once, by creating it in the first row and by
        // updating it in the later ones.
        ASSERT_EQ(describing.size(), before + 1);
        EXPECT_TRUE(sameEffect(describing.back().effect, sine(c.magnitude)));
    }
    EXPECT_EQ(fakehaptic::callsOf(CallKind::NewEffect).size(), 1u);
}

// What the slot's own device offers chooses, whatever the capability word of
// the latest probe says.
TEST_F(RumbleTest, EachSlotsOwnDeviceChoosesTheKindOfEffect) {
    struct Case {
        const char* name;
        unsigned int features;
        SDL_HapticEffect effect;
    };
    // With strengths 2000 and 6000 the sine rows expect (2000 + 6000) / 4 = 2000. A device that
    // offers both kinds gets left/right, which keeps the two motors apart.
    const Case cases[] = {
        {"left/right", SDL_HAPTIC_LEFTRIGHT | SDL_HAPTIC_CONSTANT, leftRight(2000, 6000)},
        {"sine", SDL_HAPTIC_SINE, sine(2000)},
        {"both: left/right wins", SDL_HAPTIC_SINE | SDL_HAPTIC_LEFTRIGHT, leftRight(2000, 6000)},
        {"sine among others", SDL_HAPTIC_SINE | SDL_HAPTIC_CONSTANT | SDL_HAPTIC_GAIN, sine(2000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakehaptic::offerDevice("Case Pad", c.features);
        ASSERT_EQ(plugIn("Case Pad"), 0);
        ASSERT_NE(vrel::g_sdlHaptics[0], nullptr);
        for (Uint32 word : {0u, static_cast<Uint32>(SDL_HAPTIC_LEFTRIGHT), static_cast<Uint32>(SDL_HAPTIC_SINE)}) {
            SCOPED_TRACE(testing::Message() << "capability word " << word);
            // Written after the plug-in because probing the device sets this word itself. The
            // values include 0 and the kind the device lacks, and none of them may change the
            // effect.
            vrel::g_sdlHapticSupport = word;
            const size_t before = describingCalls().size();
            vrel::SDLHapticSetRumble(2000, 6000, 0);
            const std::vector<fakehaptic::Call> describing = describingCalls();
            ASSERT_EQ(describing.size(), before + 1);
            EXPECT_TRUE(sameEffect(describing.back().effect, c.effect));
            // The matching bytes show what was sent; this shows that the device took it. An update
            // to another kind of effect would be refused.
            EXPECT_GE(describing.back().result, 0) << "the device refused it";
        }
        // Frees slot 0, which the next case expects to get for its own pad.
        unplug(0);
    }
}

// Two controllers in either order: each rumbles with its own kind, and 0, 0
// quiets both, whatever was plugged in last.
TEST_F(RumbleTest, TwoControllersRumbleAndStopWhicheverWasPluggedInLast) {
    struct Case {
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {kRumblePad, kPlainPad},
        {kRumblePad, kSinePad},
        {kSinePad, kRumblePad},
        {kPlainPad, kRumblePad},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << ", then " << c.second);
        ASSERT_EQ(plugIn(c.first), 0);
        ASSERT_EQ(plugIn(c.second), 1);
        // Only slots with a device count, so the pairs with a plain pad leave one device here and
        // the others two.
        std::vector<SDL_Haptic*> devices;
        for (SDL_Haptic* device : vrel::g_sdlHaptics)
            if (device) devices.push_back(device);
        ASSERT_FALSE(devices.empty());

        // Slot -1 addresses every slot that has a device.
        vrel::SDLHapticSetRumble(40000, 1000, -1);
        for (SDL_Haptic* device : devices) EXPECT_TRUE(fakehaptic::isRumbling(device));
        vrel::SDLHapticSetRumble(0, 0, -1);
        for (SDL_Haptic* device : devices) EXPECT_FALSE(fakehaptic::isRumbling(device));
        // Slot 0 may hold the plain pad. Then the request reaches nobody, and the device in slot 1
        // must stay quiet.
        vrel::SDLHapticSetRumble(0, 30000, 0);
        vrel::SDLHapticSetRumble(0, 0, 0);
        for (SDL_Haptic* device : devices) EXPECT_FALSE(fakehaptic::isRumbling(device));

        // The higher index goes first: removing device 0 would move the other one down to index 0,
        // and the next call would then name the wrong device.
        unplug(1);
        unplug(0);
    }
}

// An effect of the game's own of another kind cannot be set to zero in
// place; 0, 0 stops it instead.
TEST_F(RumbleTest, BothZeroStopsAnEffectTheDeviceWillNotChange) {
    fakehaptic::offerDevice("Both Pad", SDL_HAPTIC_LEFTRIGHT | SDL_HAPTIC_SINE);
    ASSERT_EQ(plugIn("Both Pad"), 0);
    // The device offers both kinds, so the layer's own requests use left/right while this effect
    // is a sine. That mismatch is what makes the device refuse the updates below.
    SDL_HapticEffect own = sine(8000);
    vrel::CreateOrUpdateHapticEffect(0, own);
    SDL_Haptic* device = vrel::g_sdlHaptics[0];
    ASSERT_TRUE(fakehaptic::isRumbling(device));

    // The left/right update is refused, and the sine plays on at its old strength.
    vrel::SDLHapticSetRumble(30000, 30000, 0);
    EXPECT_TRUE(fakehaptic::isRumbling(device)) << "a non-zero request does not stop it";
    EXPECT_TRUE(fakehaptic::callsOf(CallKind::StopEffect).empty());

    vrel::SDLHapticSetRumble(0, 0, 0);

    EXPECT_FALSE(fakehaptic::isRumbling(device));
    const std::vector<fakehaptic::Call> stops = fakehaptic::callsOf(CallKind::StopEffect);
    ASSERT_EQ(stops.size(), 1u);
    // The effect is stopped under the id the slot still holds; it is not destroyed and forgotten.
    EXPECT_EQ(stops[0].effectId, vrel::g_sdlHapticEffectIDs[0]);
}

// Each request the device accepts takes effect, also after the device
// refused to start the effect, or after 0, 0 had to stop it.
TEST_F(RumbleTest, AnAcceptedRequestRumblesAfterARefusedStartOrAStop) {
    // Each row's function leaves the pad with an effect that exists but is not running. The
    // lambdas capture nothing, so they convert to plain function pointers.
    struct Row {
        const char* name;
        void (*stillAfter)();
    };
    const Row rows[] = {
        {"the start refused",
         [] {
             // Only the start fails, not the creation, so the slot ends up with a valid id for an
             // effect that never began.
             fakehaptic::setRunEffectFails(true);
             vrel::SDLHapticSetRumble(20000, 20000, 0);
             fakehaptic::setRunEffectFails(false);
         }},
        {"0, 0 refused, so stopped",
         [] {
             vrel::SDLHapticSetRumble(20000, 20000, 0);
             // With updates refused the effect cannot be set to zero in place, so 0, 0 has to stop
             // it.
             fakehaptic::setUpdateEffectFails(true);
             vrel::SDLHapticSetRumble(0, 0, 0);
             fakehaptic::setUpdateEffectFails(false);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(plugIn(kRumblePad), 0);
        SDL_Haptic* device = vrel::g_sdlHaptics[0];
        ASSERT_NE(device, nullptr);
        row.stillAfter();
        ASSERT_GE(vrel::g_sdlHapticEffectIDs[0], 0);
        ASSERT_FALSE(fakehaptic::isRumbling(device));

        // Several requests in a row, since an update alone does not start a stopped effect: the
        // first must run it again, and the later ones must leave it running.
        for (Uint16 strength = 1000; strength <= 5000; strength += 1000) {
            SCOPED_TRACE(testing::Message() << "request " << strength);
            vrel::SDLHapticSetRumble(strength, strength, 0);
            EXPECT_TRUE(fakehaptic::isRumbling(device));
        }
        vrel::SDLHapticSetRumble(0, 0, 0);
        EXPECT_FALSE(fakehaptic::isRumbling(device));
        // Recovering means restarting the existing effect. A second creation would leave the first
        // one taking up room on the device.
        EXPECT_EQ(fakehaptic::callsOf(CallKind::NewEffect).size(), 1u) << "one effect throughout";
        unplug(0);
        // Clears the call log so that the next row counts its own creations from zero. The pad is
        // then offered again, as in SetUp.
        fakehaptic::reset();
        fakehaptic::offerDevice(kRumblePad, SDL_HAPTIC_LEFTRIGHT | SDL_HAPTIC_CONSTANT);
    }
}

TEST_F(RumbleTest, AllSlotsTouchesOnlyTheSlotsWithADeviceInOrder) {
    ASSERT_EQ(plugIn(kPlainPad), 0);
    ASSERT_EQ(plugIn(kRumblePad), 1);
    ASSERT_EQ(plugIn(kPlainPad), 2);
    ASSERT_EQ(plugIn(kRumblePad), 3);
    ASSERT_EQ(vrel::g_sdlHaptics[0], nullptr);
    ASSERT_EQ(vrel::g_sdlHaptics[2], nullptr);
    // Plain pads sit in slots 0 and 2, so the devices lie apart and the walk over the slots has to
    // pass an empty one between them.
    SDL_Haptic* const devices[] = {vrel::g_sdlHaptics[1], vrel::g_sdlHaptics[3]};
    ASSERT_NE(devices[0], nullptr);
    ASSERT_NE(devices[1], nullptr);

    vrel::SDLHapticSetRumble(10000, 20000, -1);

    const std::vector<fakehaptic::Call> calls = effectCalls();
    ASSERT_EQ(calls.size(), 4u);
    const CallKind kinds[] = {CallKind::NewEffect, CallKind::RunEffect, CallKind::NewEffect, CallKind::RunEffect};
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "call " << i);
        EXPECT_EQ(calls[i].kind, kinds[i]);
        // Calls come in pairs per device: 0 and 1 belong to slot 1, 2 and 3 to slot 3. Each effect
        // is run before the next slot's effect is created.
        EXPECT_EQ(calls[i].haptic, devices[i / 2]);
    }
    EXPECT_TRUE(sameEffect(calls[0].effect, leftRight(10000, 20000)));
    EXPECT_TRUE(sameEffect(calls[2].effect, leftRight(10000, 20000)));
    EXPECT_EQ(vrel::g_sdlHapticEffectIDs[0], -1);
    EXPECT_GE(vrel::g_sdlHapticEffectIDs[1], 0);
    EXPECT_EQ(vrel::g_sdlHapticEffectIDs[2], -1);
    EXPECT_GE(vrel::g_sdlHapticEffectIDs[3], 0);
}

TEST_F(RumbleTest, SlotsWithoutADeviceOrOutsideTheTableGetNothing) {
    ASSERT_EQ(plugIn(kPlainPad), 0);
    ASSERT_EQ(plugIn(kRumblePad), 1);
    // Claims left/right support, so that a silent slot is due to its missing device and not to the
    // capability word.
    vrel::g_sdlHapticSupport = SDL_HAPTIC_LEFTRIGHT;
    // Slot 0 holds a pad without haptics, and 2, 3 and 4 have no controller. -1 is left out
    // because it means all slots and would reach the pad in slot 1.
    for (int slot : {0, 2, 3, 4, -2, 1000}) {
        SCOPED_TRACE(testing::Message() << "slot " << slot);
        vrel::SDLHapticSetRumble(40000, 1000, slot);
        SDL_HapticEffect effect = leftRight(1, 2);
        vrel::CreateOrUpdateHapticEffect(slot, effect);
        EXPECT_TRUE(effectCalls().empty());
    }
    for (int id : vrel::g_sdlHapticEffectIDs) EXPECT_EQ(id, -1);
}

TEST_F(RumbleTest, AfterAReplugTheNextRequestCreatesANewEffect) {
    ASSERT_EQ(plugIn(kRumblePad), 0);
    SDL_Haptic* firstDevice = vrel::g_sdlHaptics[0];
    vrel::SDLHapticSetRumble(1000, 1000, 0);
    ASSERT_GE(vrel::g_sdlHapticEffectIDs[0], 0);

    unplug(0);
    ASSERT_EQ(vrel::g_sdlHaptics[0], nullptr);
    // An effect id is only valid on the device that created it, so it has to go when the device
    // does.
    ASSERT_EQ(vrel::g_sdlHapticEffectIDs[0], -1);
    ASSERT_EQ(plugIn(kRumblePad), 0);
    SDL_Haptic* secondDevice = vrel::g_sdlHaptics[0];
    ASSERT_NE(secondDevice, nullptr);
    // Makes sure the handles differ; otherwise the checks below could not tell a call to the new
    // device from one to the old.
    ASSERT_NE(secondDevice, firstDevice);

    vrel::SDLHapticSetRumble(2000, 3000, 0);

    const std::vector<fakehaptic::Call> created = fakehaptic::callsOf(CallKind::NewEffect);
    const std::vector<fakehaptic::Call> run = fakehaptic::callsOf(CallKind::RunEffect);
    ASSERT_EQ(created.size(), 2u);
    ASSERT_EQ(run.size(), 2u);
    EXPECT_EQ(created[1].haptic, secondDevice);
    EXPECT_TRUE(sameEffect(created[1].effect, leftRight(2000, 3000)));
    EXPECT_EQ(run[1].haptic, secondDevice);
    EXPECT_EQ(vrel::g_sdlHapticEffectIDs[0], created[1].effectId);
    // An update here would mean that the old id had been used on the new device.
    EXPECT_TRUE(fakehaptic::callsOf(CallKind::UpdateEffect).empty());
}

// A failed creation leaves a negative id, so the next request creates again;
// an effect that does not exist is not started.
TEST_F(RumbleTest, AFailedCreationIsTriedAgainByTheNextRequest) {
    ASSERT_EQ(plugIn(kRumblePad), 0);
    fakehaptic::setNewEffectFails(true);
    vrel::SDLHapticSetRumble(5000, 5000, 0);
    // Any negative value counts as "no effect", not just the -1 of an untouched slot.
    EXPECT_LT(vrel::g_sdlHapticEffectIDs[0], 0);
    EXPECT_TRUE(fakehaptic::callsOf(CallKind::RunEffect).empty());

    fakehaptic::setNewEffectFails(false);
    vrel::SDLHapticSetRumble(6000, 6000, 0);
    // The log includes the refused attempt, so two creations mean one failure and one success.
    EXPECT_EQ(fakehaptic::callsOf(CallKind::NewEffect).size(), 2u);
    EXPECT_TRUE(fakehaptic::callsOf(CallKind::UpdateEffect).empty());
    ASSERT_GE(vrel::g_sdlHapticEffectIDs[0], 0);
    // The single run belongs to the second request, and the id check ties it to the effect that
    // was really created.
    ASSERT_EQ(fakehaptic::callsOf(CallKind::RunEffect).size(), 1u);
    EXPECT_EQ(fakehaptic::callsOf(CallKind::RunEffect)[0].effectId, vrel::g_sdlHapticEffectIDs[0]);
}

}  // namespace
