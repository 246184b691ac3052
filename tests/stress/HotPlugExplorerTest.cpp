// A plug-and-unplug explorer: seeded random scripts of plug-ins, removals,
// stick moves and frames run against the layer on real SDL, with the slot
// invariants checked after every frame. A failing script is shrunk to the
// fewest steps that still fail and printed as a row for the table of cases
// found so far, which replays each row first.
//
// Script steps, separated by blanks:
//   a  plug in a known controller        r  plug in a controller with rumble
//   j  plug in a joystick SDL refuses     m  plug in a joystick that takes the default mapping
//   nK plug in a joystick that takes the default mapping under the K-th name
//      (modulo) whose check value is not zero
//   h  plug in a known controller with raw button 0 already held
//   dK remove the K-th device still plugged in (counted modulo their number)
//   xK hold the left stick of the K-th occupied slot (modulo) to the right
//   bK press raw button 0 of the K-th occupied slot (modulo), or let it go
//   wK the game maps the joystick of the K-th occupied slot (modulo) anew,
//      with A and B swapped, or back
//   p  one frame: the pump, the update, then the checks
// Changes between two frames pile up, so SDL renumbers pending device events.
// ORVEX_EXPLORER_SEEDS and ORVEX_EXPLORER_STEPS override the fixed defaults.
#include "FakeHaptic.h"
#include "LogCapture.h"
#include "SDLBoilerplate.h"
#include "VirtualController.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Script = std::vector<std::string>;

constexpr Sint16 kStickHeld = 20000;

const orvextest::VirtualPad kPadOf[] = {
    {"Explorer Pad"},
    {"Explorer Rumble Pad"},
    {orvextest::refusedJoystickName(), SDL_JOYSTICK_TYPE_UNKNOWN, 2, 8},
    {"Test Pad AFOx", SDL_JOYSTICK_TYPE_UNKNOWN},
    {"Explorer Held Pad"},
};
constexpr char kPadSteps[] = "arjmh";
constexpr char kRefusedStep = 'j';
constexpr char kHeldStep = 'h';

const orvextest::VirtualPad kNamedPads[] = {
    {"Probe Stick", SDL_JOYSTICK_TYPE_UNKNOWN},
    {"Virtual Joystick", SDL_JOYSTICK_TYPE_UNKNOWN, 2, 8},
    {"AB", SDL_JOYSTICK_TYPE_UNKNOWN},
    {"Stick, Arcade", SDL_JOYSTICK_TYPE_UNKNOWN},
    {"Manette \xc3\x89lan", SDL_JOYSTICK_TYPE_UNKNOWN, 4, 12},
};

// What the game maps a joystick to at run time: A and B swapped, or not.
constexpr const char* kGameMappings[] = {
    "a:b1,b:b0,x:b2,y:b3,back:b4,start:b5,leftx:a0,lefty:a1,",
    "a:b0,b:b1,x:b2,y:b3,back:b4,start:b5,leftx:a0,lefty:a1,",
};

Script parse(const std::string& text) {
    Script script;
    std::istringstream words(text);
    for (std::string word; words >> word;) script.push_back(word);
    return script;
}

std::string join(const Script& script) {
    std::string text;
    for (const std::string& step : script) text += (text.empty() ? "" : " ") + step;
    return text;
}

int envOr(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value ? std::atoi(value) : fallback;
}

bool removalPending(SDL_JoystickID instanceId) {
    SDL_Event pending[64];
    const int count = SDL_PeepEvents(pending, 64, SDL_PEEKEVENT, SDL_JOYDEVICEREMOVED, SDL_JOYDEVICEREMOVED);
    for (int i = 0; i < count; ++i)
        if (pending[i].jdevice.which == instanceId) return true;
    return false;
}

bool recordAtRest(const vrel::ControllerState& record) {
    for (Uint8 button : record.buttons)
        if (button) return false;
    for (Sint16 axis : record.axes)
        if (axis) return false;
    return true;
}

// Buttons change without an event when a controller opens with one held
// and when the game maps it anew; the slot still reads as SDL's controller.
std::string buttonsNotAsTheController(int slot) {
    SDL_GameController* controller = vrel::g_sdlControllers[slot];
    for (int button = 0; button < vrel::kControllerButtons; ++button) {
        const Uint8 sdl = SDL_GameControllerGetButton(controller, static_cast<SDL_GameControllerButton>(button));
        const Uint8 layer = vrel::g_sdlControllersState[slot].buttons[button];
        if (sdl != layer)
            return "button " + std::to_string(button) + " reads " + std::to_string(layer) + ", SDL's controller " +
                   std::to_string(sdl);
    }
    return {};
}

// The first broken invariant, or "" when all hold.
std::string brokenInvariant() {
    int held = 0;
    int hapticsHeld = 0;
    for (int slot = 0; slot < vrel::kMaxControllers; ++slot) {
        const std::string where = "slot " + std::to_string(slot) + ": ";
        SDL_GameController* controller = vrel::g_sdlControllers[slot];
        if (vrel::g_sdlHaptics[slot]) ++hapticsHeld;
        if (!controller) {
            if (vrel::g_sdlJoystickIDs[slot] != -1) return where + "free but keeps an instance id";
            if (vrel::g_sdlHaptics[slot] || vrel::g_sdlHapticEffectIDs[slot] != -1) return where + "free but keeps haptics";
            if (!recordAtRest(vrel::g_sdlControllersState[slot])) return where + "free but its record is not at rest";
            continue;
        }
        ++held;
        const SDL_JoystickID id = vrel::g_sdlJoystickIDs[slot];
        if (id != SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)))
            return where + "instance id is not its controller's";
        for (int other = 0; other < slot; ++other) {
            if (vrel::g_sdlControllers[other] && vrel::g_sdlJoystickIDs[other] == id)
                return where + "holds the joystick of slot " + std::to_string(other);
        }
        if (!SDL_GameControllerGetAttached(controller)) {
            if (!removalPending(id)) return where + "holds a detached joystick whose removal is not pending";
            continue;
        }
        const std::string buttons = buttonsNotAsTheController(slot);
        if (!buttons.empty()) return where + buttons;
    }
    if (fakehaptic::devicesOpen() != hapticsHeld) return "a haptic device was lost or leaked";
    if (held == 0) {
        for (int axis = 0; axis < vrel::kControllerAxes; ++axis)
            if (vrel::SDLControllerGetAxis(static_cast<SDL_GameControllerAxis>(axis), -1) != 0)
                return "nothing held, but the merged axis " + std::to_string(axis) + " is not at rest";
    }
    return {};
}

bool isHeld(SDL_JoystickID instanceId) {
    for (int slot = 0; slot < vrel::kMaxControllers; ++slot)
        if (vrel::g_sdlControllers[slot] && vrel::g_sdlJoystickIDs[slot] == instanceId) return true;
    return false;
}

class Explorer {
public:
    Explorer() {
        fakehaptic::reset();
        fakehaptic::offerDevice("Explorer Rumble Pad", SDL_HAPTIC_LEFTRIGHT);
        vrel::SDLInit(nullptr, nullptr, SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        vrel::SDLControllerInit();
    }
    ~Explorer() {
        while (!plugged_.empty()) unplug(plugged_.size() - 1);
        vrel::SDLShutdown();
    }

    // What broke, at which step, or "" when the whole script held.
    std::string run(const Script& script) {
        for (size_t at = 0; at < script.size(); ++at) {
            const std::string broken = step(script[at]);
            if (!broken.empty()) return "step " + std::to_string(at + 1) + " (" + script[at] + "): " + broken;
        }
        while (!plugged_.empty()) unplug(plugged_.size() - 1);
        const std::string broken = frame();
        return broken.empty() ? broken : "after removing everything: " + broken;
    }

private:
    struct Plugged {
        SDL_JoystickID instanceId;
        bool controller;          // SDL takes it as a game controller, with the layer's mapping if need be
        SDL_Joystick* ownHandle;  // only for a pad whose button is held from the start
    };

    std::string step(const std::string& word) {
        const char kind = word[0];
        const size_t k = word.size() > 1 ? std::strtoul(word.c_str() + 1, nullptr, 10) : 0;
        if (const char* pad = std::strchr(kPadSteps, kind); pad && *pad) {
            plug(kPadOf[pad - kPadSteps], kind != kRefusedStep, kind == kHeldStep);
        } else if (kind == 'n') {
            plug(kNamedPads[k % std::size(kNamedPads)], true, false);
        } else if (kind == 'd' && !plugged_.empty()) {
            unplug(k % plugged_.size());
        } else if (kind == 'x' || kind == 'b' || kind == 'w') {
            if (SDL_GameController* controller = occupied(k)) act(kind, controller);
        } else if (kind == 'p') {
            return frame();
        }
        return {};
    }

    // Only a held pad gets a handle of the explorer's own: SDL's renumbering
    // of pending events counts opened joysticks, and the explorer should
    // change that no more than a held button needs.
    void plug(const orvextest::VirtualPad& pad, bool controller, bool buttonHeld) {
        const int deviceIndex = orvextest::attachVirtualController(pad);
        if (deviceIndex < 0) return;
        SDL_Joystick* own = buttonHeld ? SDL_JoystickOpen(deviceIndex) : nullptr;
        if (own) SDL_JoystickSetVirtualButton(own, 0, SDL_PRESSED);
        plugged_.push_back(Plugged{SDL_JoystickGetDeviceInstanceID(deviceIndex), controller, own});
    }
    void unplug(size_t which) {
        if (plugged_[which].ownHandle) SDL_JoystickClose(plugged_[which].ownHandle);
        orvextest::detachVirtualController(plugged_[which].instanceId);
        plugged_.erase(plugged_.begin() + static_cast<long>(which));
    }
    static SDL_GameController* occupied(size_t k) {
        std::vector<int> held;
        for (int slot = 0; slot < vrel::kMaxControllers; ++slot)
            if (vrel::SDLControllerIsConnected(slot)) held.push_back(slot);
        return held.empty() ? nullptr : vrel::g_sdlControllers[held[k % held.size()]];
    }
    // Through the layer's own handle, as the game would.
    void act(char kind, SDL_GameController* controller) {
        SDL_Joystick* joystick = SDL_GameControllerGetJoystick(controller);
        if (kind == 'x') {
            SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, kStickHeld);
        } else if (kind == 'b') {
            SDL_JoystickSetVirtualButton(joystick, 0, SDL_JoystickGetButton(joystick, 0) ? SDL_RELEASED : SDL_PRESSED);
        } else {
            char guid[33] = {};
            SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(joystick), guid, sizeof guid);
            const std::string mapping = std::string(guid) + ",Explorer Mapping," + kGameMappings[remaps_++ % 2];
            SDL_GameControllerAddMapping(mapping.c_str());
        }
    }
    // No slot may be free while a controller is plugged in without one.
    std::string unheldController() const {
        bool slotFree = false;
        for (SDL_GameController* controller : vrel::g_sdlControllers) slotFree |= controller == nullptr;
        if (!slotFree) return {};
        for (const Plugged& pad : plugged_) {
            if (pad.controller && !isHeld(pad.instanceId)) return "a slot is free, but a plugged controller holds none";
        }
        return {};
    }
    std::string frame() const {
        vrel::SDLPumpEvents(nullptr);
        vrel::SDLControllerUpdate();
        const std::string broken = brokenInvariant();
        return broken.empty() ? unheldController() : broken;
    }

    std::vector<Plugged> plugged_;
    size_t remaps_ = 0;
};

std::string runFresh(const Script& script) {
    Explorer explorer;
    return explorer.run(script);
}

// Drops steps one at a time, then lowers each step's number to 0, as long
// as the script still fails.
Script shrink(Script script) {
    for (bool smaller = true; smaller;) {
        smaller = false;
        for (size_t at = 0; at < script.size(); ++at) {
            Script without = script;
            without.erase(without.begin() + static_cast<long>(at));
            if (!runFresh(without).empty()) {
                script = without;
                smaller = true;
                --at;
            }
        }
        for (std::string& step : script) {
            if (step.size() < 2 || step.substr(1) == "0") continue;
            const std::string before = step;
            step = step.substr(0, 1) + "0";
            if (runFresh(script).empty()) step = before;
            else smaller = true;
        }
    }
    return script;
}

Script randomScript(std::mt19937& rng, int steps) {
    Script script;
    std::uniform_int_distribution<int> percent(0, 99);
    for (int i = 0; i < steps; ++i) {
        const int roll = percent(rng);
        const std::string k = std::to_string(rng() % 8);
        if (roll < 24)
            script.push_back(std::string(1, kPadSteps[rng() % (std::size(kPadSteps) - 1)]));
        else if (roll < 30)
            script.push_back("n" + k);
        else if (roll < 48)
            script.push_back("d" + k);
        else if (roll < 56)
            script.push_back("x" + k);
        else if (roll < 64)
            script.push_back("b" + k);
        else if (roll < 69)
            script.push_back("w" + k);
        else
            script.push_back("p");
    }
    return script;
}

class HotPlugExplorer : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_NumJoysticks(), 0) << "a joystick of this machine would shift the indexes"; }
    orvextest::LogCapture log_;  // the layer's lines stay out of the test output
};

// Shrunk failing scripts, each replayed as it was found.
TEST_F(HotPlugExplorer, CasesFoundSoFarHold) {
    struct Row {
        const char* script;
        const char* found;  // what broke before the layer held the invariants
    };
    const Row rows[] = {
        // Removing a joystick the layer never opened makes SDL count the wrong
        // devices when it renumbers a pending plug-in, which then names a held one.
        {"j j j m d0 p j d3 d0 p", "step 10 (p): slot 2: holds the joystick of slot 1"},
        {"j j r p m a j d0 m d5 p", "step 11 (p): slot 2: holds the joystick of slot 1"},
        // SDL sends no release when the game maps a held button anew.
        {"m p b0 p w0 p", "step 6 (p): slot 0: button 0 reads 1, SDL's controller 0"},
        // SDL drops the plug-in of a pad plugged in between two removals.
        {"a a p d1 a d0 p", "step 7 (p): a slot is free, but a plugged controller holds none"},
        // SDL sends no press for a button held when the controller opens.
        {"h p", "step 2 (p): slot 0: button 0 reads 0, SDL's controller 1"},
        // The mapping's GUID carried the name's check value ("Probe Stick").
        {"n0 p", "step 2 (p): a slot is free, but a plugged controller holds none"},
        // The pad at device index 4 waited behind a refused joystick.
        {"j a a a a p", "step 6 (p): a slot is free, but a plugged controller holds none"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.script) + " (once: " + row.found + ")");
        EXPECT_EQ(runFresh(parse(row.script)), "");
    }
}

TEST_F(HotPlugExplorer, SeededScriptsKeepTheSlotInvariantsAfterEveryFrame) {
    const int seeds = envOr("ORVEX_EXPLORER_SEEDS", 64);
    const int steps = envOr("ORVEX_EXPLORER_STEPS", 60);
    int failures = 0;
    for (int seed = 1; seed <= seeds && failures < 3; ++seed) {
        std::mt19937 rng(static_cast<std::mt19937::result_type>(seed));
        const Script script = randomScript(rng, steps);
        const std::string broken = runFresh(script);
        if (broken.empty()) continue;
        ++failures;
        const Script shrunk = shrink(script);
        ADD_FAILURE() << "seed " << seed << ": " << broken << "\n  shrunk to the row {\"" << join(shrunk) << "\", \""
                      << runFresh(shrunk) << "\"},";
    }
    std::printf("explorer: %d seeds of %d steps, %d failing\n", seeds, steps, failures);
}

}  // namespace
