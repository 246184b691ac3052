#include "Pad.h"

#include "Messages.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Window.H>

#include <map>

namespace {

// ---- The rules.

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

int magnitude(Sint16 value) {
    return value < 0 ? -static_cast<int>(value) : value;
}

// ---- Their driving of the widgets.

// A held button or stick direction, repeated by a toolkit timer until it is
// let go; the last one pressed wins, as with keys.
struct HeldMove {
    PadAction action = PadAction::None;
    SDL_JoystickID instanceId = -1;
    int source = -1;  // a button, or kStickSource + an axis
    PadTargets targets{nullptr, nullptr};
};

constexpr int kStickSource = 1000;

HeldMove held;
std::map<SDL_JoystickID, int[2]> stickPushes;  // per controller, left X and Y

void collectFocusable(Fl_Group* group, std::vector<Fl_Widget*>& out) {
    for (int i = 0; i < group->children(); ++i) {
        Fl_Widget* child = group->child(i);
        if (!child->visible() || !child->active()) continue;
        if (Fl_Group* inner = child->as_group()) {
            collectFocusable(inner, out);
        } else if (child->visible_focus()) {
            out.push_back(child);
        }
    }
}

// Without a window manager no widget holds the focus at first; the first one,
// Windowed, is where it would be.
int focusIndex(const std::vector<Fl_Widget*>& order) {
    for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i] == Fl::focus()) return static_cast<int>(i);
    return 0;
}

Fl_Widget* focused(Fl_Window* window) {
    const std::vector<Fl_Widget*> order = focusOrder(window);
    return order.empty() ? nullptr : order[focusIndex(order)];
}

// Wraps around at both ends, as Tab does.
void moveFocus(Fl_Window* window, int step) {
    const std::vector<Fl_Widget*> order = focusOrder(window);
    if (order.empty()) return;
    const int count = static_cast<int>(order.size());
    order[(focusIndex(order) + step + count) % count]->take_focus();
}

// Stops at both ends.
void pickItem(Fl_Window* window, int step) {
    auto* choice = dynamic_cast<Fl_Choice*>(focused(window));
    if (!choice) return;
    const int items = choice->size() - 1;  // the size counts the terminating entry
    const int index = SDL_clamp(choice->value() + step, 0, items - 1);
    if (items <= 0 || index == choice->value()) return;
    choice->picked(choice->menu() + index);  // as a pick from the menu, callbacks and all
    choice->redraw();
}

// Choices are changed with left and right; A leaves them alone.
void activateFocused(Fl_Window* window) {
    auto* button = dynamic_cast<Fl_Button*>(focused(window));
    if (!button) return;
    if (button->type() == FL_TOGGLE_BUTTON) {
        button->value(!button->value());
        button->set_changed();
    }
    button->do_callback();
}

void actOnMessageBox(Fl_Window* box, PadAction action) {
    if (action == PadAction::Activate || action == PadAction::Launch || action == PadAction::Close) box->hide();
}

void repeatHeld(void*) {
    if (held.action == PadAction::None) return;
    // Hidden or closed while the button was held: the release may never reach
    // us (the game's watch passes no controller events), so the hold ends here.
    if (!onScreen(held.targets.window)) {
        held = HeldMove{};
        return;
    }
    performPadAction(held.action, held.targets);
    Fl::repeat_timeout(kPadRepeatIntervalSeconds, repeatHeld);
}

void release(SDL_JoystickID instanceId, int source) {
    if (held.instanceId != instanceId || held.source != source) return;
    held = HeldMove{};
    Fl::remove_timeout(repeatHeld);
}

void press(PadAction action, SDL_JoystickID instanceId, int source, const PadTargets& targets) {
    if (action == PadAction::None) return;
    performPadAction(action, targets);
    if (!padActionRepeats(action)) return;
    held = HeldMove{action, instanceId, source, targets};
    Fl::remove_timeout(repeatHeld);
    Fl::add_timeout(kPadRepeatDelaySeconds, repeatHeld);
}

void onStick(const SDL_ControllerAxisEvent& event, const PadTargets& targets) {
    if (event.axis != SDL_CONTROLLER_AXIS_LEFTX && event.axis != SDL_CONTROLLER_AXIS_LEFTY) return;
    int& push = stickPushes[event.which][event.axis];
    const int now = stickPush(push, event.value);
    if (now == push) return;
    const int source = kStickSource + event.axis;
    release(event.which, source);
    push = now;
    if (now != 0) press(padActionForStick(event.axis, now), event.which, source, targets);
}

// SDL itself lets go of the buttons and axes of a controller pulled out;
// its instance id never comes back, so its stick record goes.
void forget(SDL_JoystickID instanceId) {
    stickPushes.erase(instanceId);
}

}  // namespace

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
    if (previousPush != 0 && sign(value) == previousPush && size >= kStickPushEnd) return previousPush;
    return 0;
}

PadAction padActionForStick(int axis, int push) {
    for (const StickRule& rule : kStickRules)
        if (rule.axis == axis && rule.push == push) return rule.action;
    return PadAction::None;
}

std::vector<Fl_Widget*> focusOrder(Fl_Group* window) {
    std::vector<Fl_Widget*> order;
    if (window) collectFocusable(window, order);
    return order;
}

void onPadEvent(const SDL_Event& event, const PadTargets& targets) {
    switch (event.type) {
        case SDL_CONTROLLERBUTTONDOWN:
            press(padActionForButton(event.cbutton.button), event.cbutton.which, event.cbutton.button, targets);
            break;
        case SDL_CONTROLLERBUTTONUP:
            release(event.cbutton.which, event.cbutton.button);
            break;
        case SDL_CONTROLLERAXISMOTION:
            onStick(event.caxis, targets);
            break;
        case SDL_JOYDEVICEREMOVED:
            forget(event.jdevice.which);  // an instance id
            break;
        default:
            break;
    }
}

void performPadAction(PadAction action, const PadTargets& targets) {
    if (Fl::grab()) return;
    if (Fl_Window* box = Fl::modal()) {
        actOnMessageBox(box, action);
        return;
    }
    Fl_Window* window = onScreen(targets.window);
    if (!window) return;
    switch (action) {
        case PadAction::FocusNext: moveFocus(window, 1); break;
        case PadAction::FocusPrevious: moveFocus(window, -1); break;
        case PadAction::PickPrevious: pickItem(window, -1); break;
        case PadAction::PickNext: pickItem(window, 1); break;
        case PadAction::Activate: activateFocused(window); break;
        case PadAction::Launch:
            if (targets.launch) targets.launch->do_callback();
            break;
        case PadAction::Close: window->do_callback(); break;
        case PadAction::None: break;
    }
}
