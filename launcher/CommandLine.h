// The launcher's command-line switches. They are read before anything else
// starts, so that asking for help or the version touches nothing.
#pragma once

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
