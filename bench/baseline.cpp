// The launcher's benchmark baseline: brings SDL up with the same subsystems and
// shows an FLTK window of the same size and picture, idling the way an FLTK
// program usually does (Fl::wait with a short timeout), with SDL's events
// pumped between waits. With --direct GAME it instead starts GAME in the
// background through the shell, as the launcher's direct launch does.
#include "background_pixels.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_RGB_Image.H>
#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr Uint32 kSdlSubsystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER;
constexpr double kIdleWaitSeconds = 0.02;

int startDirectly(const char* game) {
    char command[260] = {};
    SDL_snprintf(command, sizeof command, "%s -no_launcher &", game);
    const int ignored = std::system(command);
    (void)ignored;
    return 0;
}

bool quitRequested() {
    SDL_Event event;
    bool quit = false;
    while (SDL_PollEvent(&event))
        if (event.type == SDL_QUIT) quit = true;
    return quit;
}

int showWindow() {
    Fl_RGB_Image picture(idata_background, kBackgroundWidth, kBackgroundHeight, kBackgroundDepth);
    Fl_Double_Window window(kBackgroundWidth, kBackgroundHeight, "Orvex Baseline");
    Fl_Box box(0, 0, kBackgroundWidth, kBackgroundHeight);
    box.image(picture);
    window.end();
    window.show();
    while (window.shown()) {
        Fl::wait(kIdleWaitSeconds);
        if (quitRequested()) window.hide();
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (SDL_Init(kSdlSubsystems) != 0) SDL_Log("SDL_Init failed: %s", SDL_GetError());
    const int status = (argc == 3 && std::strcmp(argv[1], "--direct") == 0) ? startDirectly(argv[2]) : showWindow();
    SDL_Quit();
    return status;
}
