/*
 * Answers SDL's display-mode queries from one static State that the setters fill and the extern
 * "C" functions read. A test sets modes, current mode or failures first, then runs the code that
 * asks SDL. The state lasts for the whole process, so settings carry over from one test to the
 * next until reset() is called.
 */
#include "FakeDisplayModes.h"

#include <utility>

namespace fakedisplaymodes {

namespace {

struct State {
    std::vector<SDL_DisplayMode> modes;
    SDL_DisplayMode current = mode(SDL_PIXELFORMAT_RGB888, 1024, 768, 60);
    bool currentFails = false;
    bool countFails = false;
    std::vector<int> displaysCounted;
};

State& state() {
    static State instance;
    return instance;
}

}  // namespace

SDL_DisplayMode mode(Uint32 format, int w, int h, int refreshRate) {
    SDL_DisplayMode result = {};
    result.format = format;
    result.w = w;
    result.h = h;
    result.refresh_rate = refreshRate;
    return result;
}

void reset() {
    state() = State{};
}

void setModes(std::vector<SDL_DisplayMode> modes) {
    state().modes = std::move(modes);
}

void setCurrentMode(const SDL_DisplayMode& current) {
    state().current = current;
}

void setCurrentModeFails(bool fails) {
    state().currentFails = fails;
}

void setModeCountFails(bool fails) {
    state().countFails = fails;
}

// The reference is to the live list: later SDL_GetNumDisplayModes calls extend it and reset()
// empties it, so copy it to keep a snapshot.
const std::vector<int>& displaysCounted() {
    return state().displaysCounted;
}

}  // namespace fakedisplaymodes

extern "C" {

int SDL_GetNumDisplayModes(int displayIndex) {
    using namespace fakedisplaymodes;
    // Recorded before the failure check, so a call that answers -1 is listed too.
    state().displaysCounted.push_back(displayIndex);
    if (state().countFails) return SDL_SetError("displayIndex must be in the range 0 - 0");
    return static_cast<int>(state().modes.size());
}

int SDL_GetDisplayMode(int /*displayIndex*/, int modeIndex, SDL_DisplayMode* mode) {
    using namespace fakedisplaymodes;
    // With three modes set, indexes 0 to 2 answer and 3 fails, leaving *mode unwritten.
    if (modeIndex < 0 || static_cast<size_t>(modeIndex) >= state().modes.size())
        return SDL_SetError("index must be in the range of 0 - %d", static_cast<int>(state().modes.size()) - 1);
    *mode = state().modes[static_cast<size_t>(modeIndex)];
    return 0;
}

int SDL_GetCurrentDisplayMode(int /*displayIndex*/, SDL_DisplayMode* mode) {
    using namespace fakedisplaymodes;
    if (state().currentFails) return SDL_SetError("Video subsystem has not been initialized");
    *mode = state().current;
    return 0;
}

}  // extern "C"
