#include "ErrorBox.h"

#include <FL/fl_ask.H>

void showErrorBox(const char* text) {
    fl_message_title(kErrorBoxTitle);  // the toolkit forgets the title after one box
    fl_alert("%s", text);
}
