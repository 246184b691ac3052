/*
 * Turns the command line into a GameFlags and back into text. Three tables hold the spellings and
 * tie each flag to the field or value it sets, so parsing and describing work from the same
 * entries, and the order of the tables is the order of the text. parseGameFlags walks argv through
 * readArgument, which says how far to step; describeGameFlags walks the tables and leaves out
 * fields still at their not-given values.
 */
#include "GameFlags.h"

#include <SDL_stdinc.h>

#include <cerrno>
#include <cstdlib>

namespace game {

namespace {

struct Switch {
    const char* flag;
    bool GameFlags::*field;
};

constexpr Switch kSwitches[] = {
    {"-no_launcher", &GameFlags::noLauncher},
    {"-windowed", &GameFlags::windowed},
    {"-no_vsync", &GameFlags::noVsync},
    {"-no_post", &GameFlags::noPost},
};

struct FpsFlag {
    const char* flag;
    int fps;
};

constexpr FpsFlag kFpsFlags[] = {{"-60fps", 60}, {"-30fps", 30}, {"-20fps", 20}, {"-15fps", 15}};

// A flag followed by a whole number from `least` to `most`; a field below
// `least` was not given.
struct NumberFlag {
    const char* flag;
    int GameFlags::*field;
    int least;
    int most;
};

constexpr NumberFlag kNumberFlags[] = {
    {"-width", &GameFlags::width, 1, kMaxWindowSide},
    {"-height", &GameFlags::height, 1, kMaxWindowSide},
    {"-refresh", &GameFlags::refresh, 1, kMaxRefreshRate},
    {"-display", &GameFlags::display, 0, kMaxDisplayIndex},
};

// A whole decimal number in the flag's range, nothing before or after it.
bool parseNumber(const char* text, const NumberFlag& entry, int* number) {
    // strtol would skip leading spaces and take a sign, so the first character has to be a digit:
    // "+5", " 5" and "-1" all fail here.
    if (!text || *text < '0' || *text > '9') return false;
    char* end = nullptr;
    // strtol reports overflow through errno and does not clear it on success, so an old error must
    // be wiped first.
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || value < entry.least || value > entry.most) return false;
    *number = static_cast<int>(value);
    return true;
}

// Reads the argument at `index`; returns how many arguments it took (0: not understood).
int readArgument(int argc, const char* const* argv, int index, GameFlags& flags) {
    const char* argument = argv[index];
    for (const Switch& entry : kSwitches) {
        if (SDL_strcmp(argument, entry.flag) == 0) {
            flags.*entry.field = true;
            return 1;
        }
    }
    for (const FpsFlag& entry : kFpsFlags) {
        if (SDL_strcmp(argument, entry.flag) == 0) {
            flags.fps = entry.fps;
            return 1;
        }
    }
    for (const NumberFlag& entry : kNumberFlags) {
        if (SDL_strcmp(argument, entry.flag) != 0) continue;
        int number = 0;
        // With "-width -windowed" this returns 0, so "-width" alone is ignored and "-windowed" is
        // then read as a switch.
        if (index + 1 >= argc || !parseNumber(argv[index + 1], entry, &number)) return 0;
        flags.*entry.field = number;
        return 2;
    }
    return 0;
}

void appendWord(char* text, size_t size, const char* word) {
    if (text[0] != '\0') SDL_strlcat(text, " ", size);
    SDL_strlcat(text, word, size);
}

}  // namespace

GameFlags parseGameFlags(int argc, const char* const* argv) {
    GameFlags flags;
    for (int index = 1; index < argc;) {
        const int taken = readArgument(argc, argv, index, flags);
        if (taken == 0) flags.ignored.push_back(index);
        // Steps by one even when nothing was taken, or the loop would never end.
        index += taken > 0 ? taken : 1;
    }
    return flags;
}

void describeGameFlags(const GameFlags& flags, char* text, size_t size) {
    if (size == 0) return;
    SDL_memset(text, 0, size);
    for (const Switch& entry : kSwitches) {
        if (flags.*entry.field) appendWord(text, size, entry.flag);
    }
    for (const FpsFlag& entry : kFpsFlags) {
        if (flags.fps == entry.fps) appendWord(text, size, entry.flag);
    }
    char word[64];
    for (const NumberFlag& entry : kNumberFlags) {
        // The least is 1 for a size, so an unset 0 is skipped; for the display it is 0, so display
        // 0 is kept and the unset -1 is skipped.
        if (flags.*entry.field < entry.least) continue;
        SDL_memset(word, 0, sizeof word);
        SDL_snprintf(word, sizeof word, "%s %d", entry.flag, flags.*entry.field);
        appendWord(text, size, word);
    }
}

}  // namespace game
