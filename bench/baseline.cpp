// The launcher's benchmark baseline: the least a program of its kind can do.
// It brings SDL up with the same subsystems, connects the toolkit to the
// display the way the launcher does, shows an FLTK window of the same size
// and picture, and then sleeps in the toolkit's wait until SIGTERM or SIGINT
// (through a pipe the wait watches) ends it with status 0. With --direct GAME
// it instead starts GAME -no_launcher without a shell and ends; with
// --direct-wait GAME it also waits for the game's end.
#include "background_pixels.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_RGB_Image.H>
#include <SDL.h>

#if !defined(__APPLE__)
#include <FL/x.H>
#endif

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

extern char** environ;

namespace {

constexpr Uint32 kSdlSubsystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER;
constexpr char kNoLauncherFlag[] = "-no_launcher";

int quitPipe[2] = {-1, -1};

void onQuitSignal(int) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = write(quitPipe[1], &byte, 1);
}

// The toolkit's own opener also sets the locale and an input method up,
// which the launcher (with no text to type) leaves out.
bool openDisplay() {
#if defined(__APPLE__)
    return true;
#else
    Display* display = XOpenDisplay(nullptr);
    if (display) fl_open_display(display);
    return display != nullptr;
#endif
}

int startDirectly(const char* game, bool waitForItsEnd) {
    char* const argv[] = {const_cast<char*>(game), const_cast<char*>(kNoLauncherFlag), nullptr};
    pid_t started = 0;
    if (posix_spawn(&started, game, nullptr, nullptr, argv, environ) != 0) return 1;
    if (!waitForItsEnd) return 0;
    int status = 0;
    return waitpid(started, &status, 0) == started ? 0 : 1;
}

void onQuitByte(int, void* window) {
    static_cast<Fl_Window*>(window)->hide();
}

int showWindow() {
    if (!openDisplay() || pipe(quitPipe) != 0) return 1;
    Fl_RGB_Image picture(idata_background, kBackgroundWidth, kBackgroundHeight, kBackgroundDepth);
    Fl_Double_Window window(kBackgroundWidth, kBackgroundHeight, "Orvex Baseline");
    Fl_Box box(0, 0, kBackgroundWidth, kBackgroundHeight);
    box.image(picture);
    window.end();
    Fl::add_fd(quitPipe[0], FL_READ, onQuitByte, &window);
    std::signal(SIGTERM, onQuitSignal);
    std::signal(SIGINT, onQuitSignal);
    window.show();
    while (window.shown()) Fl::wait();  // asleep until the pipe or the display has something
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the quit signals are the pipe's
    if (SDL_Init(kSdlSubsystems) != 0) SDL_Log("SDL_Init failed: %s", SDL_GetError());
    const bool direct = argc == 3 && std::strcmp(argv[1], "--direct") == 0;
    const bool directWait = argc == 3 && std::strcmp(argv[1], "--direct-wait") == 0;
    const int status = direct || directWait ? startDirectly(argv[2], directWait) : showWindow();
    SDL_Quit();
    return status;
}
