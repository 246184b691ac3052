// Loaded into the staged launcher with LD_PRELOAD by the end-to-end tests
// only: a game controller that a player holds. Its own thread waits for SDL,
// attaches a virtual controller, waits until the launcher has opened it
// (which it does from its window's loop), and then plays ORVEX_E2E_PAD:
// words such as "dpdown a start" (SDL's button names) or "lefty+" / "leftx-"
// (the left stick pushed all the way), each held and let go in turn; each
// change is held until SDL has turned it into an event in the launcher's
// pump (an event watch sees it), so no press falls between two looks. The
// word "go" waits for the file ORVEX_E2E_PAD_GO names, and removes it: the
// test says so when what the next press is for is on the screen. The last
// word is pressed and never let go, since it may end the launcher; so the
// thread never touches SDL once the launcher could be shutting it down.
// With ORVEX_E2E_PAD_STAMP it writes the steady-clock moment of that last
// press, in milliseconds, into the file it names (for the benchmark).
// SDL's functions are looked up in the launcher's own SDL (the bundle's), so
// loading this library changes nothing about which SDL the launcher uses.
// Once loaded it takes itself out of LD_PRELOAD and removes its variables
// from the environment: the game the launcher starts inherits that
// environment, and must run as it would for a player, without the library.
#include <SDL.h>
#include <dlfcn.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// The SDL calls made here, found at run time.
struct Sdl {
    decltype(&SDL_WasInit) WasInit;
    decltype(&SDL_JoystickAttachVirtual) JoystickAttachVirtual;
    decltype(&SDL_JoystickOpen) JoystickOpen;
    decltype(&SDL_JoystickInstanceID) JoystickInstanceID;
    decltype(&SDL_GameControllerFromInstanceID) GameControllerFromInstanceID;
    decltype(&SDL_JoystickSetVirtualAxis) JoystickSetVirtualAxis;
    decltype(&SDL_JoystickSetVirtualButton) JoystickSetVirtualButton;
    decltype(&SDL_GameControllerGetButtonFromString) GameControllerGetButtonFromString;
    decltype(&SDL_GetError) GetError;
    decltype(&SDL_AddEventWatch) AddEventWatch;
};
Sdl sdl;

template <class Function>
bool find(Function& function, const char* name) {
    function = reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
    return function != nullptr;
}

// The launcher loads SDL before its main runs, so this fails only without SDL.
bool findSdl() {
    return find(sdl.WasInit, "SDL_WasInit") && find(sdl.JoystickAttachVirtual, "SDL_JoystickAttachVirtual") &&
           find(sdl.JoystickOpen, "SDL_JoystickOpen") && find(sdl.JoystickInstanceID, "SDL_JoystickInstanceID") &&
           find(sdl.GameControllerFromInstanceID, "SDL_GameControllerFromInstanceID") &&
           find(sdl.JoystickSetVirtualAxis, "SDL_JoystickSetVirtualAxis") &&
           find(sdl.JoystickSetVirtualButton, "SDL_JoystickSetVirtualButton") &&
           find(sdl.GameControllerGetButtonFromString, "SDL_GameControllerGetButtonFromString") &&
           find(sdl.GetError, "SDL_GetError") && find(sdl.AddEventWatch, "SDL_AddEventWatch");
}

constexpr int kHoldMs = 150;  // several of the launcher's looks at the controller
constexpr int kGapMs = 150;
constexpr int kSettleMs = 500;  // the window drawn before the first word
constexpr int kGiveUpMs = 20000;

void sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool waitFor(bool (*ready)(SDL_JoystickID), SDL_JoystickID id) {
    for (int waited = 0; waited < kGiveUpMs; waited += 10) {
        if (ready(id)) return true;
        sleepMs(10);
    }
    return false;
}

bool sdlUp(SDL_JoystickID) {
    return sdl.WasInit(SDL_INIT_GAMECONTROLLER) != 0;
}

bool openedByTheLauncher(SDL_JoystickID id) {
    return sdl.GameControllerFromInstanceID(id) != nullptr;
}

std::vector<std::string> words(const char* text) {
    std::vector<std::string> out;
    std::string word;
    for (const char* c = text;; ++c) {
        if (*c && *c != ' ') {
            word += *c;
            continue;
        }
        if (!word.empty()) out.push_back(word);
        word.clear();
        if (!*c) return out;
    }
}

// Sets the button or stick that the word names; false for an unknown word.
bool set(SDL_Joystick* pad, const std::string& word, bool down) {
    if (word.size() == 6 && word.compare(0, 4, "left") == 0 && (word[5] == '+' || word[5] == '-')) {
        const SDL_GameControllerAxis axis = word[4] == 'x' ? SDL_CONTROLLER_AXIS_LEFTX : SDL_CONTROLLER_AXIS_LEFTY;
        const Sint16 pushed = word[5] == '+' ? SDL_JOYSTICK_AXIS_MAX : SDL_JOYSTICK_AXIS_MIN;
        return sdl.JoystickSetVirtualAxis(pad, axis, down ? pushed : 0) == 0;
    }
    const SDL_GameControllerButton button = sdl.GameControllerGetButtonFromString(word.c_str());
    if (button == SDL_CONTROLLER_BUTTON_INVALID) return false;
    return sdl.JoystickSetVirtualButton(pad, button, down ? 1 : 0) == 0;
}

constexpr char kScriptVariable[] = "ORVEX_E2E_PAD";
constexpr char kStampVariable[] = "ORVEX_E2E_PAD_STAMP";
constexpr char kGoVariable[] = "ORVEX_E2E_PAD_GO";
constexpr char kPreloadVariable[] = "LD_PRELOAD";
constexpr char kGoWord[] = "go";

// Read before the variables go. Built on first use: the constructor below
// may run before this file's other globals are built.
std::string& stampPath() {
    static std::string path;
    return path;
}

std::string& goPath() {
    static std::string path;
    return path;
}

// The controller's events SDL has made so far, counted in the launcher's
// pump (the thread that pushes them).
std::atomic<SDL_JoystickID> padId{-1};
std::atomic<int> padEvents{0};

int countPadEvents(void*, SDL_Event* event) {
    switch (event->type) {
        case SDL_JOYAXISMOTION:
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            if (event->jbutton.which == padId) ++padEvents;
            break;
        default:
            break;
    }
    return 0;
}

// After a change of the controller: until the launcher's pump has made it
// an event.
bool waitForEventSince(int before) {
    for (int waited = 0; waited < kGiveUpMs; waited += 1) {
        if (padEvents > before) return true;
        sleepMs(1);
    }
    std::fprintf(stderr, "pad_preload: the launcher never took the change\n");
    return false;
}

bool waitForGo() {
    struct stat info;
    for (int waited = 0; waited < kGiveUpMs; waited += 10) {
        if (stat(goPath().c_str(), &info) == 0) return unlink(goPath().c_str()) == 0;
        sleepMs(10);
    }
    std::fprintf(stderr, "pad_preload: no go from the test\n");
    return false;
}

void stamp(std::chrono::steady_clock::time_point moment) {
    if (stampPath().empty()) return;
    if (FILE* file = std::fopen(stampPath().c_str(), "w")) {
        std::fprintf(file, "%.3f\n", std::chrono::duration<double, std::milli>(moment.time_since_epoch()).count());
        std::fclose(file);
    }
}

void play(std::vector<std::string> script) {
    if (!findSdl()) {
        std::fprintf(stderr, "pad_preload: SDL is not loaded\n");
        return;
    }
    if (!waitFor(sdlUp, 0)) return;
    const int deviceIndex = sdl.JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                      SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1, 0);
    SDL_Joystick* pad = deviceIndex >= 0 ? sdl.JoystickOpen(deviceIndex) : nullptr;
    if (!pad) {
        std::fprintf(stderr, "pad_preload: no virtual controller: %s\n", sdl.GetError());
        return;
    }
    if (!waitFor(openedByTheLauncher, sdl.JoystickInstanceID(pad))) {
        std::fprintf(stderr, "pad_preload: the launcher never opened the controller\n");
        return;
    }
    padId = sdl.JoystickInstanceID(pad);
    sdl.AddEventWatch(countPadEvents, nullptr);
    sleepMs(kSettleMs);
    for (std::size_t i = 0; i < script.size(); ++i) {
        if (script[i] == kGoWord) {
            if (!waitForGo()) return;
            continue;
        }
        const auto pressedAt = std::chrono::steady_clock::now();
        const int beforePress = padEvents;
        if (!set(pad, script[i], true)) {
            std::fprintf(stderr, "pad_preload: cannot press \"%s\"\n", script[i].c_str());
            return;
        }
        if (i + 1 == script.size()) return stamp(pressedAt);
        if (!waitForEventSince(beforePress)) return;
        sleepMs(kHoldMs);
        const int beforeRelease = padEvents;
        set(pad, script[i], false);
        if (!waitForEventSince(beforeRelease)) return;
        sleepMs(kGapMs);
    }
}

// LD_PRELOAD without this library (its entries are separated by colons or
// blanks); unset when nothing else was preloaded.
void leavePreload() {
    const char* preload = std::getenv(kPreloadVariable);
    Dl_info self{};
    char* selfPath = nullptr;
    if (preload && dladdr(reinterpret_cast<void*>(&leavePreload), &self) && self.dli_fname)
        selfPath = realpath(self.dli_fname, nullptr);
    std::string kept;
    std::string entry;
    for (const char* c = preload ? preload : "";; ++c) {
        if (*c && *c != ':' && *c != ' ') {
            entry += *c;
            continue;
        }
        char* entryPath = entry.empty() ? nullptr : realpath(entry.c_str(), nullptr);
        const bool isSelf = selfPath && entryPath && std::strcmp(selfPath, entryPath) == 0;
        std::free(entryPath);
        if (!entry.empty() && !isSelf) kept += (kept.empty() ? "" : ":") + entry;
        entry.clear();
        if (!*c) break;
    }
    std::free(selfPath);
    if (kept.empty()) unsetenv(kPreloadVariable);
    else setenv(kPreloadVariable, kept.c_str(), 1);
}

// Before main, so no other thread reads the environment meanwhile.
__attribute__((constructor)) void startPlaying() {
    const char* scriptText = std::getenv(kScriptVariable);
    const std::string script = scriptText ? scriptText : "";
    if (const char* path = std::getenv(kStampVariable)) stampPath() = path;
    if (const char* path = std::getenv(kGoVariable)) goPath() = path;
    unsetenv(kScriptVariable);
    unsetenv(kStampVariable);
    unsetenv(kGoVariable);
    leavePreload();
    if (script.empty()) return;
    std::thread(play, words(script.c_str())).detach();
}

}  // namespace
