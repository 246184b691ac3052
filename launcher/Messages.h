// What the launcher hears and says outside its window: its command-line
// switches and the launch options it passes on to the game (read before
// anything else starts, so that asking for help or the version touches
// nothing), its one kind of message box, and paths as the
// user reads them in messages.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

class Fl_Window;

enum class StartAction { Run, PrintHelp, PrintVersion };

struct CommandLine {
    StartAction action = StartAction::Run;
    bool showLauncher = false;               // the window for this run, as a held Shift gives it
    std::vector<std::string> launchOptions;  // for the game, in order, as given
};

// argv[0] is the program. Up to "--", the first of -h, --help and --version
// decides the action, -show_launcher may come anywhere, and the Finder's
// "-psn_..." word is dropped; every other argument is a launch option, and
// so is every argument after "--", switches or not.
CommandLine parseCommandLine(int argc, const char* const* argv);

// The usage or the version line, for PrintHelp and PrintVersion.
void printStartInformation(StartAction action, std::FILE* out);

// One log line naming each launch option, when there are any.
void logLaunchOptions(const CommandLine& commandLine);

constexpr char kErrorBoxTitle[] = "Orvex Launcher - Error";
// Room for any of the messages with a path or two in it.
constexpr std::size_t kErrorBoxTextBytes = 1024;

// Waits until the user dismisses it (Close, Return, Escape, the close box; or
// the loop ends the process meanwhile). It opens centred over the launcher's
// window, or on the screen when that is hidden. While one box is open
// another is not shown (as the toolkit's own boxes do). It shows its whole
// text: lines too wide for it are wrapped (wrapText), and the box is made as
// large as the text then needs.
void showErrorBox(SDL_PRINTF_FORMAT_STRING const char* format, ...) SDL_PRINTF_VARARG_FUNC(1);

// The launcher window's enlargement on this display (1, up to 2 on tall
// displays); the boxes take it on, text, frame and button, so that they read
// like the window. 1 until set.
void setMessageScale(float scale);
float messageScale();

// How wide a text is drawn, in pixels.
using TextWidth = std::function<int(const std::string&)>;

// `text` with its lines broken so that none is wider than `most`: between
// words, and a word that is wider by itself (a path) after one of its
// slashes, else between two characters (never inside one). Nothing is left
// out; the line breaks it has stay.
std::string wrapText(const std::string& text, int most, const TextWidth& width);

// `window` while it is on the screen, else null. A handle outlives its window
// once Launch, the close box or a quit request has queued it for deletion,
// so it is looked up among the shown windows, never dereferenced.
Fl_Window* onScreen(const Fl_Window* window);

struct ScreenRect {
    int x, y, w, h;
};

// Where a box of `w` x `h` goes: centred over `owner` (null: none shown),
// else in `workArea`, and moved into the work area where it would stick out.
ScreenRect errorBoxPlace(const ScreenRect* owner, const ScreenRect& workArea, int w, int h);

constexpr std::size_t kPathTextBytes = 260;

// `path` by its text alone (links are not followed): repeated slashes become
// one, "." steps and a trailing slash go, and "name/.." steps cancel. A
// relative path keeps the ".." steps it starts with; one that cancels out
// entirely is ".". One that does not fit loses part of its middle, marked
// by "…", so its start and its file name both show.
void tidyPath(const char* path, char (&out)[kPathTextBytes]);
