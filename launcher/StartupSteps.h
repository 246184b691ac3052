// The steps of start-up between building the window and running it.
#pragma once

#include <SDL.h>

#include <vector>

// Connects the toolkit to the display. False, with a line on stderr, when
// there is none: the toolkit would otherwise end the process itself.
bool openDisplay();

// One Resolution item "WxH" per display mode, in list order, after "Auto".
void addDisplayModeItems(const std::vector<SDL_DisplayMode>& modes);

// Either Shift key held right now shows the window for this run.
void applyShiftOverride();
