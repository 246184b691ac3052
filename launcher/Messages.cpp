#include "Messages.h"

#include <FL/fl_ask.H>

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char kShowLauncherSwitch[] = "-show_launcher";
constexpr char kHelpSwitch[] = "-h";
constexpr char kLongHelpSwitch[] = "--help";
constexpr char kVersionSwitch[] = "--version";

constexpr char kIgnoredNotice[] = "Ignoring the argument [%s]";
constexpr char kVersionFormat[] = "Orvex Launcher %s\n";

constexpr char kUsage[] =
    "Usage: launcher [-show_launcher] [-h | --help] [--version]\n"
    "\n"
    "Shows the start-up options of Orvex and starts the game with them, or starts\n"
    "the game at once when Show Launcher on Startup is off.\n"
    "\n"
    "  -show_launcher  show the window for this run even when it is switched off;\n"
    "                  Show Launcher on Startup is ticked, so Launch stores it on\n"
    "  -h, --help      print this help and exit\n"
    "  --version       print the launcher's version and exit\n"
    "\n"
    "Other arguments are ignored. Holding Shift while the launcher starts, or\n"
    "-show_launcher, brings the window back.\n"
    "\n"
    "The settings live in\n";

// SDL's preference directory for "Orvex" and "launcher" on each system.
#if defined(__APPLE__)
constexpr char kSettingsPlace[] = "  ~/Library/Application Support/Orvex/launcher/launcher.prefs\n";
#else
constexpr char kSettingsPlace[] =
    "  $XDG_DATA_HOME/Orvex/launcher/launcher.prefs\n"
    "  (~/.local/share/Orvex/launcher/launcher.prefs when XDG_DATA_HOME is unset)\n";
#endif

bool is(const char* argument, const char* name) {
    return std::strcmp(argument, name) == 0;
}

std::vector<std::string> stepsOf(const char* path) {
    std::vector<std::string> steps;
    std::string step;
    for (const char* c = path;; ++c) {
        if (*c == '/' || *c == '\0') {
            const bool cancels = step == ".." && !steps.empty() && steps.back() != "..";
            if (cancels) steps.pop_back();
            else if (!step.empty() && step != ".") steps.push_back(step);
            step.clear();
            if (*c == '\0') return steps;
        } else {
            step += *c;
        }
    }
}

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv) {
    CommandLine commandLine;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        const bool help = is(argument, kHelpSwitch) || is(argument, kLongHelpSwitch);
        if (help || is(argument, kVersionSwitch)) {
            if (commandLine.action == StartAction::Run)
                commandLine.action = help ? StartAction::PrintHelp : StartAction::PrintVersion;
        } else if (is(argument, kShowLauncherSwitch)) {
            commandLine.showLauncher = true;
        } else {
            commandLine.ignored.push_back(argument);
        }
    }
    return commandLine;
}

void printStartInformation(StartAction action, std::FILE* out) {
    if (action == StartAction::PrintHelp) {
        std::fputs(kUsage, out);
        std::fputs(kSettingsPlace, out);
    }
    if (action == StartAction::PrintVersion) std::fprintf(out, kVersionFormat, ORVEX_VERSION);
    std::fflush(out);
}

void logIgnoredArguments(const CommandLine& commandLine) {
    for (const char* argument : commandLine.ignored) SDL_Log(kIgnoredNotice, argument);
}

void showErrorBox(const char* format, ...) {
    char text[kErrorBoxTextBytes];
    SDL_memset(text, 0, sizeof text);
    va_list arguments;
    va_start(arguments, format);
    SDL_vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    fl_message_title(kErrorBoxTitle);  // the toolkit forgets the title after one box
    fl_alert("%s", text);
}

void tidyPath(const char* path, char (&out)[kPathTextBytes]) {
    SDL_memset(out, 0, sizeof out);
    if (!path) return;
    const bool absolute = path[0] == '/';
    std::vector<std::string> steps = stepsOf(path);
    // Above the root there is only the root.
    if (absolute)
        while (!steps.empty() && steps.front() == "..") steps.erase(steps.begin());

    std::string text = absolute ? "/" : "";
    for (std::size_t i = 0; i < steps.size(); ++i) text += (i ? "/" : "") + steps[i];
    if (text.empty()) text = ".";
    SDL_strlcpy(out, text.c_str(), sizeof out);
}
