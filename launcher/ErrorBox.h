// The launcher's one kind of message box: it waits until the user dismisses it.
#pragma once

constexpr char kErrorBoxTitle[] = "Orvex Launcher - Error";

void showErrorBox(const char* text);
