#include "PadNavigation.h"

#include "LauncherWindow.h"

#include <FL/Fl.H>

#include <map>

namespace {

// A held button or stick direction, repeated by a toolkit timer until it is
// let go; the last one pressed wins, as with keys.
struct HeldMove {
    PadAction action = PadAction::None;
    SDL_JoystickID instanceId = -1;
    int source = -1;  // a button, or kStickSource + an axis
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

Fl_Widget* focused() {
    const std::vector<Fl_Widget*> order = focusOrder(myWindow);
    return order.empty() ? nullptr : order[focusIndex(order)];
}

// Wraps around at both ends, as Tab does.
void moveFocus(int step) {
    const std::vector<Fl_Widget*> order = focusOrder(myWindow);
    if (order.empty()) return;
    const int count = static_cast<int>(order.size());
    order[(focusIndex(order) + step + count) % count]->take_focus();
}

// Stops at both ends.
void pickItem(int step) {
    auto* choice = dynamic_cast<Fl_Choice*>(focused());
    if (!choice) return;
    const int items = choice->size() - 1;  // the size counts the terminating entry
    const int index = SDL_clamp(choice->value() + step, 0, items - 1);
    if (items <= 0 || index == choice->value()) return;
    choice->picked(choice->menu() + index);  // as a pick from the menu, callbacks and all
    choice->redraw();
}

// Choices are changed with left and right; A leaves them alone.
void activateFocused() {
    auto* button = dynamic_cast<Fl_Button*>(focused());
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
    if (!shownLauncherWindow()) {
        held = HeldMove{};
        return;
    }
    performPadAction(held.action);
    Fl::repeat_timeout(kPadRepeatIntervalSeconds, repeatHeld);
}

void release(SDL_JoystickID instanceId, int source) {
    if (held.instanceId != instanceId || held.source != source) return;
    held = HeldMove{};
    Fl::remove_timeout(repeatHeld);
}

void press(PadAction action, SDL_JoystickID instanceId, int source) {
    if (action == PadAction::None) return;
    performPadAction(action);
    if (!padActionRepeats(action)) return;
    held = HeldMove{action, instanceId, source};
    Fl::remove_timeout(repeatHeld);
    Fl::add_timeout(kPadRepeatDelaySeconds, repeatHeld);
}

void onStick(const SDL_ControllerAxisEvent& event) {
    if (event.axis != SDL_CONTROLLER_AXIS_LEFTX && event.axis != SDL_CONTROLLER_AXIS_LEFTY) return;
    int& push = stickPushes[event.which][event.axis];
    const int now = stickPush(push, event.value);
    if (now == push) return;
    const int source = kStickSource + event.axis;
    release(event.which, source);
    push = now;
    if (now != 0) press(padActionForStick(event.axis, now), event.which, source);
}

// SDL itself lets go of the buttons and axes of a controller pulled out;
// its instance id never comes back, so its stick record goes.
void forget(SDL_JoystickID instanceId) {
    stickPushes.erase(instanceId);
}

}  // namespace

std::vector<Fl_Widget*> focusOrder(Fl_Group* window) {
    std::vector<Fl_Widget*> order;
    if (window) collectFocusable(window, order);
    return order;
}

void onPadEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERBUTTONDOWN:
            press(padActionForButton(event.cbutton.button), event.cbutton.which, event.cbutton.button);
            break;
        case SDL_CONTROLLERBUTTONUP:
            release(event.cbutton.which, event.cbutton.button);
            break;
        case SDL_CONTROLLERAXISMOTION:
            onStick(event.caxis);
            break;
        case SDL_JOYDEVICEREMOVED:
            forget(event.jdevice.which);  // an instance id
            break;
        default:
            break;
    }
}

void performPadAction(PadAction action) {
    if (!shownLauncherWindow() || Fl::grab()) return;
    if (Fl_Window* box = Fl::modal()) {
        actOnMessageBox(box, action);
        return;
    }
    switch (action) {
        case PadAction::FocusNext: moveFocus(1); break;
        case PadAction::FocusPrevious: moveFocus(-1); break;
        case PadAction::PickPrevious: pickItem(-1); break;
        case PadAction::PickNext: pickItem(1); break;
        case PadAction::Activate: activateFocused(); break;
        case PadAction::Launch: launch_button->do_callback(); break;
        case PadAction::Close: myWindow->do_callback(); break;
        case PadAction::None: break;
    }
}
