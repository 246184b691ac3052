// What a game controller's buttons and left stick do in the launcher window,
// as pure rules: no window, no SDL state.
#pragma once

#include <SDL.h>

enum class PadAction {
    None,
    FocusNext,      // as Tab
    FocusPrevious,  // as Shift+Tab
    PickPrevious,   // on a focused choice: the item above, without opening the menu
    PickNext,
    Activate,       // as Space on a button: a check button toggles, Launch launches, Reset resets
    Launch,         // as Return, wherever the focus is
    Close,          // as Escape
};

const char* padActionName(PadAction action);

PadAction padActionForButton(int button);  // an SDL_GameControllerButton

// Moves repeat while their button is held, as a held key does; the others act once.
bool padActionRepeats(PadAction action);
constexpr double kPadRepeatDelaySeconds = 0.5;
constexpr double kPadRepeatIntervalSeconds = 0.1;

// The left stick is pushed (-1 or 1) or centred (0). A push starts past a
// large part of the travel and ends only well inside it, so a stick resting
// near the edge of the dead zone does not flicker between the two.
constexpr int kStickPushStart = 16000;
constexpr int kStickPushEnd = 8000;
int stickPush(int previousPush, Sint16 value);

// The move of a push of the left stick's X or Y axis; None for other axes.
PadAction padActionForStick(int axis, int push);  // an SDL_GameControllerAxis
