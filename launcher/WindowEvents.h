// The reactions that end the window's life, and the post-build step.
#pragma once

#include <SDL.h>

class Fl_Widget;

// Event filter for vrel::SDLPumpEvents: takes SDL_QUIT, declines the rest
// after controller events have driven the window.
bool event_handler(const SDL_Event& event);

// The window's close box: nothing stored, no game.
void closeWindowCB(Fl_Widget*, void*);
// Launch (and Return): store the settings, start the game, close the window.
void saveAndCloseWindowCB(Fl_Widget*, void*);

// Puts the stored settings into the widgets, once the Resolution list is filled.
void finalize_ui();

// The process's exit status once the window is gone: a failure only when
// Launch could not start the game. A toolkit callback has no result, so this
// is the one piece of state that flows from the callback back to main.
int window_exit_status();
