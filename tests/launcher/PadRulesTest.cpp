// The rules from a controller's buttons and left stick to the launcher's
// actions, without a window: as properties of the tables, not their copies.
#include "Pad.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// PadAction::None is left out on purpose: it means no action, so the one-button rule does not
// apply to it. The list is kept by hand, and an action missing here goes unchecked by both tests
// that loop over it.
constexpr PadAction kActions[] = {PadAction::FocusNext, PadAction::FocusPrevious, PadAction::PickPrevious,
                                  PadAction::PickNext,  PadAction::Activate,      PadAction::Launch,
                                  PadAction::Close};

// Every button SDL names, and the values just outside.
std::vector<int> everyButton() {
    std::vector<int> buttons;
    // INVALID is -1 and MAX is one past the last real button, so the inclusive end makes the
    // lookup answer for a value on each side of its range as well.
    for (int b = SDL_CONTROLLER_BUTTON_INVALID; b <= SDL_CONTROLLER_BUTTON_MAX; ++b) buttons.push_back(b);
    return buttons;
}

std::vector<int> everyAxis() {
    std::vector<int> axes;
    // Runs from -1 through MAX, so the right stick and the triggers are asked about too, not only
    // the two axes of the left stick.
    for (int a = SDL_CONTROLLER_AXIS_INVALID; a <= SDL_CONTROLLER_AXIS_MAX; ++a) axes.push_back(a);
    return axes;
}

TEST(PadActions, EveryActionHasExactlyOneButton) {
    for (PadAction action : kActions) {
        SCOPED_TRACE(testing::Message() << "action " << static_cast<int>(action));
        int buttons = 0;
        // Each comparison adds 0 or 1. A sum of 0 means no button reaches the action, 2 means two
        // buttons share it; an action given for an out-of-range value would be counted as well.
        for (int button : everyButton()) buttons += padActionForButton(button) == action;
        EXPECT_EQ(buttons, 1);
    }
}

// The stick only moves: each move has one direction of it, nothing else
// has any, and a centred stick does nothing.
TEST(PadActions, EveryMoveHasExactlyOneStickDirection) {
    for (PadAction action : kActions) {
        SCOPED_TRACE(testing::Message() << "action " << static_cast<int>(action));
        int directions = 0;
        for (int axis : everyAxis())
            for (int push : {-1, 1}) directions += padActionForStick(axis, push) == action;
        // padActionRepeats stands in for "is a move" here: FocusNext must come from exactly one
        // pair of axis and push, Activate from none. OnlyMovesRepeat checks that function against
        // fixed values, so this expectation does not rest on itself.
        EXPECT_EQ(directions, padActionRepeats(action) ? 1 : 0);
    }
    for (int axis : everyAxis()) EXPECT_EQ(padActionForStick(axis, 0), PadAction::None) << "axis " << axis;
}

// The same way on the D-pad and on the stick (SDL's Y axis grows downwards).
TEST(PadActions, TheDpadAndTheLeftStickAgree) {
    struct Direction {
        const char* name;
        SDL_GameControllerButton button;
        SDL_GameControllerAxis axis;
        int push;
    };
    const Direction directions[] = {
        {"down", SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_AXIS_LEFTY, 1},
        {"up", SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_AXIS_LEFTY, -1},
        {"left", SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_AXIS_LEFTX, -1},
        {"right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_AXIS_LEFTX, 1},
    };
    for (const Direction& d : directions) {
        SCOPED_TRACE(d.name);
        // Compares the two lookups with each other, so swapping a direction in both would still
        // pass here. The fixed D-pad expectations in the next test catch that for down and right.
        EXPECT_EQ(padActionForStick(d.axis, d.push), padActionForButton(d.button));
        // Two lookups that both gave None would be equal too; None does not repeat, so this rules
        // that out.
        EXPECT_TRUE(padActionRepeats(padActionForButton(d.button))) << "a direction moves";
    }
}

// What the window's header and the README promise a player.
TEST(PadActions, AActivatesBClosesStartLaunchesDownMovesOn) {
    EXPECT_EQ(padActionForButton(SDL_CONTROLLER_BUTTON_A), PadAction::Activate);
    EXPECT_EQ(padActionForButton(SDL_CONTROLLER_BUTTON_B), PadAction::Close);
    EXPECT_EQ(padActionForButton(SDL_CONTROLLER_BUTTON_START), PadAction::Launch);
    EXPECT_EQ(padActionForButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN), PadAction::FocusNext);
    EXPECT_EQ(padActionForButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), PadAction::PickNext);
}

TEST(PadActions, OnlyMovesRepeat) {
    struct Row {
        PadAction action;
        bool repeats;
    };
    const Row rows[] = {
        {PadAction::FocusNext, true},  {PadAction::FocusPrevious, true}, {PadAction::PickPrevious, true},
        {PadAction::PickNext, true},   {PadAction::Activate, false},     {PadAction::Launch, false},
        {PadAction::Close, false},     {PadAction::None, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "action " << static_cast<int>(row.action));
        EXPECT_EQ(padActionRepeats(row.action), row.repeats);
    }
}

// A stick's values one after another, and the push after each.
TEST(PadActions, TheStickPushesOncePastTheDeadZoneAndLetsGoWellInsideIt) {
    struct Row {
        const char* name;
        std::vector<Sint16> values;
        std::vector<int> pushes;
    };
    // The rows pin two thresholds. From rest a push starts at 16000, while 15999 still gives 0;
    // once pushed, the stick holds down to 8000 and lets go at 7999. The gap keeps a wavering
    // stick from pushing again and again. Crossing over needs the full start value: after 20000,
    // -20000 gives -1 at once, but -9000 gives only 0.
    const Row rows[] = {
        {"resting inside the dead zone", {0, 3000, -7999, 15999}, {0, 0, 0, 0}},
        {"a push down and back", {16000, 0}, {1, 0}},
        {"a push up and back", {-16000, -100}, {-1, 0}},
        {"the stick's full travel both ways", {32767, -32768}, {1, -1}},
        {"held, wandering inside the push", {20000, 9000, 31000, 8000}, {1, 1, 1, 1}},
        {"let go just inside the end of the push", {20000, 7999}, {1, 0}},
        {"straight across to the other side", {20000, -20000, -9000}, {1, -1, -1}},
        {"back across the centre below the start", {20000, -9000}, {1, 0}},
        {"a second push after letting go", {17000, 1000, 17000}, {1, 0, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Stops before the loop below could index past the end of a shorter list of pushes.
        ASSERT_EQ(row.values.size(), row.pushes.size());
        int push = 0;
        for (std::size_t i = 0; i < row.values.size(); ++i) {
            // The result goes back in as the next call's previous push, since the same value can
            // mean different things: -9000 gives -1 after a push of -1 but 0 after a push of 1.
            // Each row starts again from 0.
            push = stickPush(push, row.values[i]);
            EXPECT_EQ(push, row.pushes[i]) << "after value " << row.values[i];
        }
    }
}

}  // namespace
