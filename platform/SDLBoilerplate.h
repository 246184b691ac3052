// vrel: the platform layer that the launcher and the game share.
// Free functions over SDL2 with the layer's state in the g_ globals below;
// everything runs on the main thread.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <ctime>
#include <vector>

namespace vrel {

constexpr int kMaxControllers = 4;
constexpr int kControllerButtons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;  // 15: A .. D-pad right
constexpr int kControllerAxes = SDL_CONTROLLER_AXIS_MAX;                   // 6

struct SIZE {
    int32_t cx;
    int32_t cy;
};

struct RECT {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// The only member, so a FILETIME* serves localtime() as a time_t*.
struct FILETIME {
    time_t time;
};

struct ControllerState {
    uint8_t buttons[kControllerButtons];
    int16_t axes[kControllerAxes];
};

// Returns true when it has dealt with the event; false hands it to SDLOnEvent.
using EventFilter = bool (*)(const SDL_Event& event);

// Start-up and shutdown
void SDLInit(const char* organisation, const char* application, Uint32 flags);
// The game's start-up: SDLInit, then the record of the running game with its
// arguments (GameRecord.h), which SDLShutdown removes again.
void SDLInitGame(const char* organisation, const char* application, Uint32 flags, int argc,
                 const char* const* argv);
void SDLShutdown();
const char* SDLGetPrefPath();
// True when SDL's video runs on a driver that shows nothing (offscreen, dummy)
// although SDL_VIDEODRIVER did not ask for it: no display answered. Start-up
// logs it once; a program that needs a screen ends instead.
bool SDLDisplayMissing();

// Events
void SDLPumpEvents(EventFilter filter);
void SDLOnEvent(const SDL_Event& event);

// Displays, by SDL's index: 0 is the primary. An index SDL does not know
// gives "", false and zero bounds.
int SDLGetNumDisplays();
const char* SDLGetDisplayName(int displayIndex);  // never null
bool SDLGetDisplayBounds(int displayIndex, RECT* bounds);

// Display modes. SDLInit lists display 0; listing another display replaces
// the list, so the queries below then answer for that display.
void EnumerateDisplayModes(Uint32 displayIndex);
// The same list for any display, leaving g_displayModes alone: one mode per
// distinct size in the display's current pixel format, in SDL's order.
std::vector<SDL_DisplayMode> SDLListDisplayModes(int displayIndex);
bool DisplayModeExists(int32_t width, int32_t height);
SIZE SDLGetDisplayModeResolution(int32_t index);
int32_t SDLGetActiveDisplayModeIndex();

// Every mode of any display, by SDL's index, in its current pixel format and
// SDL's order: each size once per integer refresh rate, fastest first. Empty
// for an index SDL does not know or a current mode it cannot read.
std::vector<SDL_DisplayMode> SDLListAllDisplayModes(int displayIndex);
SIZE SDLGetDesktopSize(int displayIndex);  // (0, 0) for an index SDL does not know
// The rates among `modes` at width x height, highest first, each once; a
// mode of unknown rate (0) offers none.
std::vector<int> RefreshRatesOf(const std::vector<SDL_DisplayMode>& modes, int32_t width, int32_t height);
std::vector<int> SDLGetRefreshRates(int displayIndex, int32_t width, int32_t height);
// The mode nearest to a size and a rate: that size, else the smallest that
// holds it, else the largest; among that size's modes the nearest rate, the
// faster of two as near. Null without modes.
const SDL_DisplayMode* NearestDisplayMode(const std::vector<SDL_DisplayMode>& modes, int32_t width, int32_t height,
                                          int refreshRate);
// The same on a display; without both a width and a height (above 0) the
// desktop's size, without a rate (above 0) the desktop's rate. Give the mode to SDL_SetWindowDisplayMode
// and a full screen takes exactly it. False when the display has no modes.
bool SDLFindDisplayMode(int displayIndex, int32_t width, int32_t height, int refreshRate, SDL_DisplayMode* mode);

// Controller slots and hot-plug
bool EnumController(int deviceIndex);
void OnControllerPlugIn(int deviceIndex);
void OnControllerUnPlug(int instanceId);
void SDLControllerInit();
void SDLControllerShutdown();
bool SDLControllerIsConnected(int slot);
void SDLControllerEnable(bool enabled, int slot);

// Controller state
void SDLControllerUpdate();
bool OnControllerButtonEvent(const SDL_Event& event);
Uint8 SDLControllerGetButton(SDL_GameControllerButton button, int slot);
Sint16 SDLControllerGetAxis(SDL_GameControllerAxis axis, int slot);

// Rumble
void CreateOrUpdateHapticEffect(int slot, SDL_HapticEffect& effect);
void SDLHapticSetRumble(Uint16 largeMotor, Uint16 smallMotor, int slot);

// Game window
void SDLCreateWindow(int width, int height, const char* title, Uint32 flags);
// As SDLCreateWindow, centred on that display (full screen covers it); an
// index SDL does not know opens on display 0.
void SDLCreateWindowOnDisplay(int width, int height, const char* title, Uint32 flags, int displayIndex);
int SDLGetWindowDisplayIndex();  // the display the game window is on, -1 without one
void SDLDestroyWindow();
void SDLShowWindow(bool show);
bool SDLIsFullscreen();
void SDLSetWindowStyle(Uint32 style);
void SDLSetWindowRect(const RECT& rect);
void SDLGetWindowRect(RECT* rect);
SIZE SDLGetWindowSize();
void SDLShowCursor(bool show);
void SDLSetWindowVSync(bool enable);
void SDLGLSwapWindow();

// Files and the error line
void SDLCreateDirectory(const char* parent, const char* name);
bool SDLDeleteFile(const char* path);
bool SDLFileExists(const char* path);
void SDLGetFileTime(const char* path, FILETIME* fileTime);
void SDLGetFileTimeBreakdown(const FILETIME* fileTime, Uint16* year, Uint16* month, Uint16* day,
                             Uint16* hour, Uint16* minute);
int SDLCompareFileTime(const FILETIME& lhs, const FILETIME& rhs);
void SDLReportError(const char* file, Uint32 line, const char* function, const char* message);

// The layer's state
extern std::vector<SDL_DisplayMode> g_displayModes;
extern SDL_Window* g_sdlWindow;
extern char* g_prefPath;
extern bool g_sdlControllerEnabled;
extern SDL_GameController* g_sdlControllers[kMaxControllers];
extern SDL_JoystickID g_sdlJoystickIDs[kMaxControllers];
extern SDL_Haptic* g_sdlHaptics[kMaxControllers];
extern int g_sdlHapticEffectIDs[kMaxControllers];
extern Uint32 g_sdlHapticSupport;
extern ControllerState g_sdlControllersState[kMaxControllers];

}  // namespace vrel
