// The launcher's flags as the game reads them. Pure: no SDL state, no output.
#pragma once

#include <cstddef>
#include <vector>

namespace game {

constexpr int kMaxWindowSide = 16384;
constexpr int kMaxDisplayIndex = 255;
constexpr int kMaxRefreshRate = 1000;

struct GameFlags {
    bool noLauncher = false;
    bool windowed = false;
    bool noVsync = false;
    bool noPost = false;
    int fps = 0;     // 60, 30, 20 or 15; 0 when no fps flag was given
    int width = 0;   // 0 when not given
    int height = 0;  // 0 when not given
    int refresh = 0;   // full screen's refresh rate in Hz; 0 when not given
    int display = -1;  // SDL's display index; -1 when not given
    std::vector<int> ignored;  // argv positions of the arguments that were not understood
};

// Reads argv[1..argc-1]. An unknown argument, or a number flag without a
// whole number in its range after it (a size from 1 to kMaxWindowSide, a
// rate from 1 to kMaxRefreshRate, a display from 0 to kMaxDisplayIndex),
// lands in `ignored`; the flag's bad
// value is then read as an argument of its own. A repeated flag: the last one
// counts.
GameFlags parseGameFlags(int argc, const char* const* argv);

// The understood flags in the launcher's order and spelling, e.g.
// "-windowed -30fps -width 800 -height 600 -refresh 144 -display 1"; empty
// without flags.
// Cut to fit.
void describeGameFlags(const GameFlags& flags, char* text, size_t size);

}  // namespace game
