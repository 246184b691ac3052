// The stand-in game's demo: one window that shows each controller's buttons
// and axes and rumbles a controller by its triggers.
#pragma once

namespace game {

// Runs until the user quits (Escape, closing the window, SIGINT or SIGTERM);
// returns the exit status.
int runDemo(int argc, char** argv);

}  // namespace game
