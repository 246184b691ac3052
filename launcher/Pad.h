// Game controllers drive the launcher: their button and left-stick events
// become moves, picks, toggles, Launch and Close, by the rules in the tables
// of Pad.cpp, acted on the widgets they are handed. The controller's input
// does not come through the window system, so it works whether or not the
// window holds the keyboard focus (SDL delivers it in the background too).
#pragma once

#include <SDL.h>

#include <vector>

class Fl_Group;
class Fl_Widget;
class Fl_Window;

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

// What the controller drives: the options window (its focus order, its close
// box) and the button Start presses. Either may be null.
struct PadTargets {
    Fl_Window* window;
    Fl_Widget* launch;
};

// Acts on a controller button, left-stick or removal event; other events
// are left alone.
void onPadEvent(const SDL_Event& event, const PadTargets& targets);

// One action as things are now. Over a message box, shown with or without
// the window, Activate, Launch and Close close the box as its button would;
// while a menu runs its own loop, or the window is not shown, nothing happens.
void performPadAction(PadAction action, const PadTargets& targets);

// The widgets the focus moves through, in the order Tab takes.
std::vector<Fl_Widget*> focusOrder(Fl_Group* window);
