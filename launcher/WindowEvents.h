// The reactions that end the window's life, and the post-build step.
#pragma once

#include <SDL.h>

class Fl_Widget;

// Event filter for vrel::SDLPumpEvents: takes SDL_QUIT, declines the rest
// after controller events have driven the window.
bool event_handler(const SDL_Event& event);

// The window's close box: nothing stored, no game.
void closeWindowCB(Fl_Widget*, void*);
// Launch (and Return): store the settings, start the game, close the window;
// the window comes back when the game fails at once.
void saveAndCloseWindowCB(Fl_Widget*, void*);

// Puts the stored settings into the widgets, once the Resolution list is filled.
void finalize_ui();

// Whether SDL's quit request has been seen: from then on the launcher is
// ending, whichever pump took the request.
bool quit_requested();

// The process's exit status once the window is gone: a failure only when
// the last Launch could not start the game. A toolkit callback has no result, so this
// is the one piece of state that flows from the callback back to main.
int window_exit_status();
