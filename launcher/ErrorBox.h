// The launcher's one kind of message box: it waits until the user dismisses it.
#pragma once

#include <SDL.h>

#include <cstddef>

constexpr char kErrorBoxTitle[] = "Orvex Launcher - Error";
// Room for any of the messages with a path or two in it.
constexpr std::size_t kErrorBoxTextBytes = 1024;

void showErrorBox(SDL_PRINTF_FORMAT_STRING const char* format, ...) SDL_PRINTF_VARARG_FUNC(1);
