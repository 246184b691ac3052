// The launcher's start-up, from the display to the exit status: the single
// instance, the window built and filled, the loop installed, then either the
// window or, with it switched off, the game at once.
#pragma once

// Connects the toolkit to the display. False, with a line on stderr, when
// there is none: the toolkit would otherwise end the process itself.
bool openDisplay();

// The whole run after SDL's start; answers the process's exit status.
// `showSwitch`: -show_launcher was given.
int runLauncher(bool showSwitch);
