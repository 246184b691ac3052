// The steps of start-up between building the window and running it.
#pragma once

#include <SDL.h>

#include <vector>

// Connects the toolkit to the display. False, with a line on stderr, when
// there is none: the toolkit would otherwise end the process itself.
bool openDisplay();

// One Resolution item "WxH" per display mode, in list order, after "Auto".
void addDisplayModeItems(const std::vector<SDL_DisplayMode>& modes);

// Either Shift key held right now, or the -show_launcher switch, shows the
// window for this run: only the widget changes, Launch stores it.
void applyShowOverride(bool showSwitch);
