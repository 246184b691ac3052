// After a game that ended without its shutdown (a crash, a kill): the
// displays it left in another mode are put back in the desktop modes its
// record kept, before anything of the launcher's shows, so that neither the
// window nor the next game takes the game's mode for the desktop. On macOS
// the system does so itself when a full-screen program ends.
#pragma once

#include "GameRecord.h"

#include <string>
#include <vector>

// A display as the system shows it now.
struct DisplayNow {
    std::string name;  // the system's name of its output
    int x, y;          // its place on the desktop
    int w, h;          // its mode
    int refreshRate;   // in Hz, as SDL counts it; 0 where not known
};

// A recorded display that is not in its desktop mode now: the position of
// each in the record and in `now`.
struct DisplayPutBack {
    int recorded;
    int now;
};

// The rules. A recorded display is the one now at its place (a mode change
// keeps the place), of its name where several are there; it is put back
// when its size differs, or its rate where both rates are known.
std::vector<DisplayPutBack> displaysToPutBack(const vrel::GameRecord& record, const std::vector<DisplayNow>& now);

// For the note: "The display DUMMY1 was put back to 1600x900." or, for
// several, "The displays DUMMY0 and DUMMY1 were put back to their desktop
// modes."; "" for none.
std::string displaysPutBackSentence(const vrel::GameRecord& record, const std::vector<DisplayPutBack>& putBack);

// Puts back every display of the record that the game left in another mode,
// one log line each, and answers those it put back. Nothing where no
// display connection is open, or on macOS.
std::vector<DisplayPutBack> putDisplaysBack(const vrel::GameRecord& record);
