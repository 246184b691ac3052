// The rules from a controller's buttons and left stick to the launcher's
// actions, without a window.
#include "Pad.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PadActions, EveryButtonHasItsAction) {
    struct Row {
        SDL_GameControllerButton button;
        PadAction action;
    };
    const Row rows[] = {
        {SDL_CONTROLLER_BUTTON_A, PadAction::Activate},
        {SDL_CONTROLLER_BUTTON_B, PadAction::Close},
        {SDL_CONTROLLER_BUTTON_X, PadAction::None},
        {SDL_CONTROLLER_BUTTON_Y, PadAction::None},
        {SDL_CONTROLLER_BUTTON_BACK, PadAction::None},
        {SDL_CONTROLLER_BUTTON_GUIDE, PadAction::None},
        {SDL_CONTROLLER_BUTTON_START, PadAction::Launch},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, PadAction::None},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, PadAction::None},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadAction::None},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadAction::None},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, PadAction::FocusPrevious},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadAction::FocusNext},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadAction::PickPrevious},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadAction::PickNext},
        {SDL_CONTROLLER_BUTTON_MISC1, PadAction::None},
        {SDL_CONTROLLER_BUTTON_INVALID, PadAction::None},
        {SDL_CONTROLLER_BUTTON_MAX, PadAction::None},
    };
    for (const Row& row : rows) {
        const char* name = SDL_GameControllerGetStringForButton(row.button);
        SCOPED_TRACE(name ? name : "(no name)");
        EXPECT_STREQ(padActionName(padActionForButton(row.button)), padActionName(row.action));
    }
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
        SCOPED_TRACE(padActionName(row.action));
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
        ASSERT_EQ(row.values.size(), row.pushes.size());
        int push = 0;
        for (std::size_t i = 0; i < row.values.size(); ++i) {
            push = stickPush(push, row.values[i]);
            EXPECT_EQ(push, row.pushes[i]) << "after value " << row.values[i];
        }
    }
}

TEST(PadActions, TheLeftStickMovesLikeTheDpad) {
    struct Row {
        SDL_GameControllerAxis axis;
        int push;
        PadAction action;
    };
    const Row rows[] = {
        {SDL_CONTROLLER_AXIS_LEFTY, 1, PadAction::FocusNext},
        {SDL_CONTROLLER_AXIS_LEFTY, -1, PadAction::FocusPrevious},
        {SDL_CONTROLLER_AXIS_LEFTX, -1, PadAction::PickPrevious},
        {SDL_CONTROLLER_AXIS_LEFTX, 1, PadAction::PickNext},
        {SDL_CONTROLLER_AXIS_LEFTX, 0, PadAction::None},
        {SDL_CONTROLLER_AXIS_RIGHTY, 1, PadAction::None},
        {SDL_CONTROLLER_AXIS_RIGHTX, -1, PadAction::None},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1, PadAction::None},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1, PadAction::None},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << SDL_GameControllerGetStringForAxis(row.axis) << " " << row.push);
        EXPECT_STREQ(padActionName(padActionForStick(row.axis, row.push)), padActionName(row.action));
    }
}

}  // namespace
