// The displays the player chooses among: their names as the Display choice
// shows them, the rule by which a stored display is found again, and the
// connected displays as SDL sees them, listed afresh when they changed. Free
// of the window: the window shows the choice, the settings keep it.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <string>
#include <vector>

// What the store keeps of a name, with its terminator.
constexpr std::size_t kDisplayNameBytes = 128;

// A display as the store keeps it: SDL's name, and its index among SDL's
// displays, which settles between displays of the same name.
struct StoredDisplay {
    std::string name;  // empty: none stored
    int index;
};

// A display connected now: SDL's name and its display-mode list (see
// vrel::SDLListDisplayModes), with every mode for the refresh rates (see
// vrel::SDLListAllDisplayModes) and its desktop's size, which Auto stands for.
struct ConnectedDisplay {
    std::string name;
    std::vector<SDL_DisplayMode> modes;
    std::vector<SDL_DisplayMode> everyMode{};
    int desktopWidth = 0;
    int desktopHeight = 0;
};

struct DisplayShown {
    int display;      // SDL's index
    bool storedGone;  // a display was stored and none of its name is connected
};

// The rules. `names` are SDL's, in SDL's order (the primary first).
//
// Item texts: each name as SDL gives it, numbered " (1)", " (2)", ... in
// SDL's order where two or more are alike; a display without a name is
// "Display N", N being SDL's index.
std::vector<std::string> displayItemTexts(const std::vector<std::string>& names);
// The stored name selects the display; among several of that name the
// stored index, else the first of them. None stored: display 0; gone:
// display 0, told by storedGone.
DisplayShown displayToShow(const StoredDisplay& stored, const std::vector<std::string>& names);
// A text the toolkit draws as it stands: its '&' would mark a shortcut.
std::string menuItemText(const std::string& text);

// SDL's names of the connected displays, in SDL's order.
std::vector<std::string> connectedDisplayNames();
// The same displays with their mode lists.
std::vector<ConnectedDisplay> connectedDisplays();
// What the store keeps of display `index` among `names` (its name cut to
// kDisplayNameBytes - 1); an index past them keeps no name.
StoredDisplay storedDisplayOf(int index, const std::vector<std::string>& names);

// SDL 2.26 drops a display on X11 only when its output is disconnected; one
// switched off (its CRTC taken away, as a desktop's display settings do)
// stays in SDL's list, and a game asked for it would not find it. Started
// again, SDL's video lists the displays afresh; the launcher has no SDL
// window that would go with it.
void restartSdlVideo();
