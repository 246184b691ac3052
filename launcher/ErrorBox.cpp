#include "ErrorBox.h"

#include <FL/fl_ask.H>

#include <cstdarg>

void showErrorBox(const char* format, ...) {
    char text[kErrorBoxTextBytes];
    SDL_memset(text, 0, sizeof text);
    va_list arguments;
    va_start(arguments, format);
    SDL_vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    fl_message_title(kErrorBoxTitle);  // the toolkit forgets the title after one box
    fl_alert("%s", text);
}
