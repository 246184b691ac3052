// A seeded storm of controller plug-ins and removals, interleaved with input,
// updates and rumble, checking the slot tables after every step. More than
// four devices at once, joysticks SDL does not know, removals that renumber
// the devices behind them, and pumps deferred across several changes.
// ORVEX_STORM_SEED and ORVEX_STORM_STEPS override the fixed defaults.
#include "FakeHaptic.h"
#include "LogCapture.h"
#include "SDLBoilerplate.h"
#include "VirtualController.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// Known controllers, an unknown joystick whose mapping SDL refuses, unknown
// ones that take the mapping (one with fewer buttons and axes than it binds),
// and pads that bring each kind of haptic device.
const orvextest::VirtualPad kPadKinds[] = {
    {"Storm Pad", SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15},
    {"Storm Rumble Pad", SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15},
    {"Storm Sine Pad", SDL_JOYSTICK_TYPE_GAMECONTROLLER, 4, 11},
    {"Storm Weak Pad", SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15},
    {orvextest::refusedJoystickName(), SDL_JOYSTICK_TYPE_UNKNOWN, 6, 15},
    {"Virtual Joystick", SDL_JOYSTICK_TYPE_UNKNOWN, 2, 8},
    {"Test Pad AFOx", SDL_JOYSTICK_TYPE_UNKNOWN, 6, 15},
};

// A device index shifts when a device before it goes, so a pad is remembered by its instance id.
// The copied `kind` gives the button and axis counts that bound the storm's random input.
struct Pad {
    SDL_JoystickID instanceId;
    SDL_Joystick* handle;  // the storm's own handle, to drive buttons and axes
    orvextest::VirtualPad kind;
};

// Only an unset variable gives the fallback; an empty or non-numeric value reads as 0.
int envOr(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value ? std::atoi(value) : fallback;
}

bool recordIsZero(const vrel::ControllerState& state) {
    for (Uint8 b : state.buttons)
        if (b) return false;
    for (Sint16 a : state.axes)
        if (a) return false;
    return true;
}

// Keeps the storm's own list of plugged pads beside the layer's global slot tables, which the
// checks read directly. There is no TearDown: the test body itself detaches the pads and calls
// SDLShutdown.
class ControllerStorm : public testing::Test {
protected:
    void SetUp() override {
        fakehaptic::reset();
        // The three pads differ in the effects they offer: left/right and sine, sine alone, and
        // constant force alone.
        fakehaptic::offerDevice("Storm Rumble Pad", SDL_HAPTIC_LEFTRIGHT | SDL_HAPTIC_SINE);
        fakehaptic::offerDevice("Storm Sine Pad", SDL_HAPTIC_SINE);
        fakehaptic::offerDevice("Storm Weak Pad", SDL_HAPTIC_CONSTANT);
        vrel::SDLInit(nullptr, nullptr, SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        vrel::SDLControllerInit();
    }

    // A failed ASSERT leaves only this helper, not the test; the storm loop stops because it tests
    // HasFatalFailure, and the clean-up after it still runs.
    void attach(const orvextest::VirtualPad& kind) {
        const int deviceIndex = orvextest::attachVirtualController(kind);
        ASSERT_GE(deviceIndex, 0) << SDL_GetError();
        SDL_Joystick* handle = SDL_JoystickOpen(deviceIndex);
        ASSERT_NE(handle, nullptr) << SDL_GetError();
        pads_.push_back(Pad{SDL_JoystickInstanceID(handle), handle, kind});
        ++attaches_;
        maxAttached_ = std::max(maxAttached_, pads_.size());
    }

    void detach(size_t which) {
        // Copied, not referenced, because the erase below destroys the entry. Erasing before the
        // ASSERT also lets the final detach loop end even when a removal fails.
        const Pad pad = pads_[which];
        pads_.erase(pads_.begin() + static_cast<long>(which));
        SDL_JoystickClose(pad.handle);
        ASSERT_TRUE(orvextest::detachVirtualController(pad.instanceId)) << SDL_GetError();
        ++detaches_;
    }

    // An occupied slot must carry its own controller's instance id and share it with no other; a
    // free slot must be fully blank, with ids of -1, no haptic device and a zero record.
    void checkSlots(int step) {
        SCOPED_TRACE("after step " + std::to_string(step));
        int hapticsHeld = 0;
        for (int slot = 0; slot < vrel::kMaxControllers; ++slot) {
            SCOPED_TRACE("slot " + std::to_string(slot));
            SDL_GameController* controller = vrel::g_sdlControllers[slot];
            if (controller) {
                EXPECT_EQ(vrel::g_sdlJoystickIDs[slot],
                          SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)));
                // Comparing with lower slots only covers each pair once: slot 2 is checked against
                // 0 and 1.
                for (int other = 0; other < slot; ++other) {
                    EXPECT_NE(vrel::g_sdlControllers[other], controller);
                    if (vrel::g_sdlControllers[other]) {
                        EXPECT_NE(vrel::g_sdlJoystickIDs[other], vrel::g_sdlJoystickIDs[slot]) << "one joystick, two slots";
                    }
                }
            } else {
                EXPECT_EQ(vrel::g_sdlJoystickIDs[slot], -1);
                EXPECT_EQ(vrel::g_sdlHaptics[slot], nullptr);
                EXPECT_EQ(vrel::g_sdlHapticEffectIDs[slot], -1);
                EXPECT_TRUE(recordIsZero(vrel::g_sdlControllersState[slot]));
            }
            if (vrel::g_sdlHaptics[slot]) {
                EXPECT_TRUE(fakehaptic::isOpen(vrel::g_sdlHaptics[slot]));
                ++hapticsHeld;
            } else {
                EXPECT_EQ(vrel::g_sdlHapticEffectIDs[slot], -1);
            }
        }
        // Each open device must belong to a slot: a handle dropped without being closed leaves
        // more devices open than slots holding one.
        EXPECT_EQ(fakehaptic::devicesOpen(), hapticsHeld) << "a haptic device was lost or leaked";
        EXPECT_EQ(fakehaptic::badCloses(), 0);
    }

    void checkReadings(std::mt19937& rng) {
        // Reaches past both ends on purpose: -2 and anything from kMaxControllers up must read 0,
        // while -1 is a valid request and is held only to the general bounds.
        std::uniform_int_distribution<int> slotOf(-2, 5);
        const int slot = slotOf(rng);
        const auto button = static_cast<SDL_GameControllerButton>(rng() % vrel::kControllerButtons);
        const auto axis = static_cast<SDL_GameControllerAxis>(rng() % vrel::kControllerAxes);
        EXPECT_LE(vrel::SDLControllerGetButton(button, slot), 1);
        const Sint16 value = vrel::SDLControllerGetAxis(axis, slot);
        // The storm sends raw axis values from the whole Sint16 range, -32768 included, but a
        // reading must stop at -32767, whose negation still fits a Sint16.
        EXPECT_GE(value, -32767);
        if (slot < -1 || slot >= vrel::kMaxControllers) {
            EXPECT_EQ(vrel::SDLControllerGetButton(button, slot), 0);
            EXPECT_EQ(value, 0);
        }
    }

    std::vector<Pad> pads_;
    int attaches_ = 0;
    int detaches_ = 0;
    size_t maxAttached_ = 0;
    int occupiedSlotSteps_ = 0;
    int inputSeen_ = 0;
    orvextest::LogCapture log_;  // thousands of lines; kept out of the test output
};

TEST_F(ControllerStorm, SlotTablesHoldThroughPlugStorms) {
    // The seed fixes the generator, but the distribution's algorithm and the order in which
    // arguments draw numbers belong to the library and compiler, so a seed is sure to replay only
    // with the same build.
    const int seed = envOr("ORVEX_STORM_SEED", 20261220);
    const int steps = envOr("ORVEX_STORM_STEPS", 5000);
    std::mt19937 rng(static_cast<unsigned>(seed));
    std::uniform_int_distribution<int> percent(0, 99);
    bool pumpPending = false;

    for (int step = 0; step < steps && !HasFatalFailure(); ++step) {
        // The limits are cumulative: 18% plug-ins, 16% removals, 26% input and so on. A branch
        // whose pad condition fails passes the roll on: a 10 with seven pads attached becomes a
        // removal, and a 20 with none becomes an update.
        const int roll = percent(rng);
        if (roll < 18 && pads_.size() < 7) {
            attach(kPadKinds[rng() % std::size(kPadKinds)]);
            pumpPending = true;
        } else if (roll < 34 && !pads_.empty()) {
            detach(rng() % pads_.size());
            pumpPending = true;
        } else if (roll < 60 && !pads_.empty()) {
            const Pad& pad = pads_[rng() % pads_.size()];
            if (rng() % 2)
                SDL_JoystickSetVirtualButton(pad.handle, static_cast<int>(rng() % pad.kind.buttons), rng() % 2);
            else
                SDL_JoystickSetVirtualAxis(pad.handle, static_cast<int>(rng() % pad.kind.axes),
                                           static_cast<Sint16>(rng()));
        } else if (roll < 75) {
            vrel::SDLControllerUpdate();
        } else if (roll < 87) {
            // The cast comes before the subtraction, so the slot runs from -2 to 5 instead of
            // wrapping as an unsigned number.
            vrel::SDLHapticSetRumble(static_cast<Uint16>(rng()), static_cast<Uint16>(rng()),
                                     static_cast<int>(rng() % 8) - 2);
        } else if (roll < 89) {
            vrel::SDLControllerEnable(rng() % 2, -1);
        } else {
            checkReadings(rng);
        }
        // Most changes are pumped at once; the rest pile up so SDL renumbers
        // pending device events before the layer sees them.
        if (pumpPending && percent(rng) < 75) {
            // A change left unpumped stays pending, and every later step, whatever its kind, has
            // the same 75% chance to deliver it; about one change in sixteen waits through two
            // draws.
            vrel::SDLPumpEvents(nullptr);
            pumpPending = false;
        }
        // Runs even while a change is pending, so a slot whose pad is gone but whose removal has
        // not been pumped must still be consistent.
        checkSlots(step);
        // Adds one per occupied slot, not per step: three occupied slots add 3.
        for (int slot = 0; slot < vrel::kMaxControllers; ++slot)
            if (vrel::g_sdlControllers[slot]) ++occupiedSlotSteps_;
        for (const auto& state : vrel::g_sdlControllersState)
            if (!recordIsZero(state)) ++inputSeen_;
    }

    while (!pads_.empty()) detach(pads_.size() - 1);
    // Pumps whatever pumpPending says, since the removals just above never set it.
    vrel::SDLPumpEvents(nullptr);
    checkSlots(steps);
    vrel::SDLShutdown();

    for (int slot = 0; slot < vrel::kMaxControllers; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot) + " after shutdown");
        EXPECT_EQ(vrel::g_sdlControllers[slot], nullptr);
        EXPECT_EQ(vrel::g_sdlJoystickIDs[slot], -1);
        EXPECT_EQ(vrel::g_sdlHaptics[slot], nullptr);
        EXPECT_EQ(vrel::g_sdlHapticEffectIDs[slot], -1);
        EXPECT_TRUE(recordIsZero(vrel::g_sdlControllersState[slot]));
    }
    EXPECT_FALSE(vrel::g_sdlControllerEnabled);
    EXPECT_EQ(fakehaptic::devicesOpen(), 0);
    // The storm must have reached the paths it is meant to shake.
    EXPECT_GT(fakehaptic::devicesOpened(), 0) << "no haptic device was ever kept";
    // With 5000 steps the sum must pass 2500, which two slots occupied for 1251 steps would do. A
    // very short run can miss these minimums with nothing broken; one of 0 steps is sure to.
    EXPECT_GT(occupiedSlotSteps_, steps / 2) << "slots were hardly ever occupied";
    EXPECT_GT(inputSeen_, 0) << "no button or axis ever reached a record";
    EXPECT_GT(log_.count("Input failed to create joystick device because it is not a known Game Controller"), 0);
    EXPECT_GT(log_.count("Input created joystick device"), 0);

    // The seed and step count printed here are the values to give the two variables to repeat a
    // run.
    std::printf("storm seed %d: %d steps, %d plug-ins, %d removals, up to %zu devices at once, "
                "%d haptic devices opened\n",
                seed, steps, attaches_, detaches_, maxAttached_, fakehaptic::devicesOpened());
}

}  // namespace
