// Where the keyboard's arrows move the focus: to the nearest widget that lies
// in that direction on the screen. The rule reads only the places the
// widgets have now, so a widget added later, or one the label fitting
// widened, takes part as it stands. Tab keeps the order of the widgets.
#pragma once

#include <vector>

struct FocusBox {
    int x, y, w, h;  // what the player sees of the widget: its box, a check button's label too
};

enum class FocusDirection { Left, Right, Up, Down };

// The index in `boxes` of the widget that an arrow moves the focus to from
// `boxes[from]`, or -1 when none lies that way (the focus stays). A box lies
// that way when it starts beyond the focused one's far edge (a quarter of
// the narrower one's length may overlap) and within 45 degrees of the
// arrow: sideways no farther off than ahead. Of those, the one nearest
// ahead wins, a sideways offset counting twice; then the one whose middle
// is nearer the arrow's line; then the first.
int nearestInDirection(const std::vector<FocusBox>& boxes, int from, FocusDirection direction);
