/*
 * Turns controller button numbers and left-stick readings into launcher actions, by lookup in two
 * constant tables. Nothing is remembered between calls: stickPush needs the previous push handed
 * back to it, and its result, with the axis, is what padActionForStick looks up. Input that
 * matches no row gives None.
 */
#include "PadActions.h"

namespace {

struct ButtonRule {
    int button;
    PadAction action;
};

constexpr ButtonRule kButtonRules[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadAction::FocusNext},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadAction::FocusPrevious},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadAction::PickPrevious},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadAction::PickNext},
    {SDL_CONTROLLER_BUTTON_A, PadAction::Activate},
    {SDL_CONTROLLER_BUTTON_B, PadAction::Close},
    {SDL_CONTROLLER_BUTTON_START, PadAction::Launch},
};

struct StickRule {
    int axis;
    int push;
    PadAction action;
};

// SDL's Y axis grows downwards.
constexpr StickRule kStickRules[] = {
    {SDL_CONTROLLER_AXIS_LEFTY, 1, PadAction::FocusNext},
    {SDL_CONTROLLER_AXIS_LEFTY, -1, PadAction::FocusPrevious},
    {SDL_CONTROLLER_AXIS_LEFTX, -1, PadAction::PickPrevious},
    {SDL_CONTROLLER_AXIS_LEFTX, 1, PadAction::PickNext},
};

int sign(int value) {
    return (value > 0) - (value < 0);
}

// The result is an int because -32768, the lowest Sint16, becomes 32768, which a Sint16 cannot
// hold.
int magnitude(Sint16 value) {
    return value < 0 ? -static_cast<int>(value) : value;
}

}  // namespace

const char* padActionName(PadAction action) {
    switch (action) {
        case PadAction::None: return "none";
        case PadAction::FocusNext: return "focus next";
        case PadAction::FocusPrevious: return "focus previous";
        case PadAction::PickPrevious: return "pick previous";
        case PadAction::PickNext: return "pick next";
        case PadAction::Activate: return "activate";
        case PadAction::Launch: return "launch";
        case PadAction::Close: return "close";
    }
    // Reached only by a value that is none of the enumerators.
    return "?";
}

PadAction padActionForButton(int button) {
    for (const ButtonRule& rule : kButtonRules)
        if (rule.button == button) return rule.action;
    return PadAction::None;
}

bool padActionRepeats(PadAction action) {
    return action == PadAction::FocusNext || action == PadAction::FocusPrevious ||
           action == PadAction::PickPrevious || action == PadAction::PickNext;
}

int stickPush(int previousPush, Sint16 value) {
    const int size = magnitude(value);
    if (size >= kStickPushStart) return sign(value);
    // Between the two thresholds the earlier push decides: 12000 stays 1 after a push of 1, but
    // gives 0 from the centre. The sign must match too, so a swing from 1 to -12000 gives 0, not
    // 1.
    if (previousPush != 0 && sign(value) == previousPush && size >= kStickPushEnd) return previousPush;
    return 0;
}

PadAction padActionForStick(int axis, int push) {
    // No row has a push of 0, so a centred stick gives None.
    for (const StickRule& rule : kStickRules)
        if (rule.axis == axis && rule.push == push) return rule.action;
    return PadAction::None;
}
