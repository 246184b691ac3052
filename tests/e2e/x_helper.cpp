// The parts of a desktop that the test servers lack, for the end-to-end tests:
//   x_helper close WINDOW       asks WINDOW to close as a window manager does
//                               when the user clicks its close box
//                               (a WM_DELETE_WINDOW client message)
//   x_helper wait-key KEYSYM    waits (up to 10 s) until the server reports
//                               the key held, e.g. one that xdotool pressed
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

int askToClose(Display* display, const char* windowId) {
    const Window window = std::strtoul(windowId, nullptr, 0);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    return XSendEvent(display, window, False, NoEventMask, &event) ? 0 : 1;
}

bool held(Display* display, KeyCode code) {
    char keys[32];
    XQueryKeymap(display, keys);
    return keys[code / 8] & (1 << (code % 8));
}

int waitForKey(Display* display, const char* keysymName) {
    const KeySym keysym = XStringToKeysym(keysymName);
    const KeyCode code = keysym == NoSymbol ? 0 : XKeysymToKeycode(display, keysym);
    if (!code) {
        std::fprintf(stderr, "x_helper: no key %s\n", keysymName);
        return 2;
    }
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!held(display, code)) {
        if (std::chrono::steady_clock::now() > giveUp) {
            std::fprintf(stderr, "x_helper: %s was not pressed\n", keysymName);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s close WINDOW | wait-key KEYSYM\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x_helper: no display\n");
        return 1;
    }
    int status = 2;
    if (std::strcmp(argv[1], "close") == 0) status = askToClose(display, argv[2]);
    if (std::strcmp(argv[1], "wait-key") == 0) status = waitForKey(display, argv[2]);
    XCloseDisplay(display);  // flushes what was sent
    return status;
}
