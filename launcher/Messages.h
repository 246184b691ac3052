// What the launcher hears and says outside its window: its command-line
// switches (read before anything else starts, so that asking for help or the
// version touches nothing), its one kind of message box, and paths as the
// user reads them in messages.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdio>
#include <vector>

enum class StartAction { Run, PrintHelp, PrintVersion };

struct CommandLine {
    StartAction action = StartAction::Run;
    bool showLauncher = false;         // the window for this run, as a held Shift gives it
    std::vector<const char*> ignored;  // arguments that are not ours (macOS adds some), in order
};

// argv[0] is the program. The first of -h, --help and --version decides the
// action; -show_launcher may come anywhere; every other argument is ignored.
CommandLine parseCommandLine(int argc, const char* const* argv);

// The usage or the version line, for PrintHelp and PrintVersion.
void printStartInformation(StartAction action, std::FILE* out);

// One log line per ignored argument, naming it.
void logIgnoredArguments(const CommandLine& commandLine);

constexpr char kErrorBoxTitle[] = "Orvex Launcher - Error";
// Room for any of the messages with a path or two in it.
constexpr std::size_t kErrorBoxTextBytes = 1024;

// Waits until the user dismisses it (or the loop ends the process meanwhile).
void showErrorBox(SDL_PRINTF_FORMAT_STRING const char* format, ...) SDL_PRINTF_VARARG_FUNC(1);

constexpr std::size_t kPathTextBytes = 260;

// `path` by its text alone (links are not followed): repeated slashes become
// one, "." steps and a trailing slash go, and "name/.." steps cancel. A
// relative path keeps the ".." steps it starts with; one that cancels out
// entirely is ".". What does not fit is cut.
void tidyPath(const char* path, char (&out)[kPathTextBytes]);
