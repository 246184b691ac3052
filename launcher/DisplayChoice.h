// The Display choice: which display the game starts on, shown while two or
// more displays are connected. It keeps the Resolution list to the chosen
// display's sizes, follows displays plugged in or out while the window is
// open, and names the chosen display for the store and the game command.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

class Fl_Choice;

// Null until two displays are seen; hidden again while only one is.
extern Fl_Choice* display_choice;

// What the store keeps of a display: SDL's name, and its index among SDL's
// displays, which chooses between displays of the same name.
struct StoredDisplay {
    std::string name;  // empty: none stored
    int index;
};

struct DisplayShown {
    int display;      // SDL's index
    bool storedGone;  // a display was stored and none of this name is connected
};

// The rules, free of the toolkit and of SDL. `names` are SDL's, in SDL's
// order (the primary first).
//
// Item texts: each name as SDL gives it, numbered " (1)", " (2)", ... in
// SDL's order where two or more are alike; a display without a name is
// "Display N", N being SDL's index.
std::vector<std::string> displayItemTexts(const std::vector<std::string>& names);
// The stored name selects the display; among several of that name the
// stored index, else the first of them. None stored: display 0; gone:
// display 0, told by storedGone.
DisplayShown displayToShow(const StoredDisplay& stored, const std::vector<std::string>& names);
// A text the toolkit draws as it stands: its '&' marks a shortcut otherwise.
std::string menuItemText(const std::string& text);

// The glue. SDL's names of the connected displays, in SDL's order.
std::vector<std::string> connectedDisplayNames();

// At start-up, before the stored size is judged: selects the stored display
// (display 0, with one log line, when it is gone), shows the choice when two
// or more displays are connected, and fills the Resolution list with that
// display's sizes.
void chooseStoredDisplay(const StoredDisplay& stored);

// The display the game starts on (SDL's index) and what the store keeps of it.
int chosenDisplay();
StoredDisplay chosenStoredDisplay();

// Whether the player has a display to choose: the store keeps the choice
// only then, so a start on one display forgets no display that is unplugged.
bool displayChoiceShown();

// Reset: display 0, the Resolution list refilled for it.
void resetDisplayChoice();

// Event filter part: a display plugged in or out is noted; the change is
// made by followDisplayChanges, outside any menu.
void onDisplayEvent(const SDL_Event& event);
// Once per pass of the window loop: when the displays changed, the choice and
// the Resolution list follow them (never while a menu is open: it holds the
// items). The chosen display stays chosen where it is still connected.
void followDisplayChanges();
