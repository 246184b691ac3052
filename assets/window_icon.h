// The application icon for the windows' title bars and task switchers,
// painted at build time by assets/paint_icon.cpp from the launcher's scene:
// square pictures, rows top to bottom, 4 bytes (R, G, B, A) a pixel, straight
// alpha, smallest first.
#pragma once

constexpr int kWindowIconSizes[] = {32, 64, 128};
constexpr int kWindowIconCount = sizeof kWindowIconSizes / sizeof kWindowIconSizes[0];

struct WindowIcon {
    int size;
    const unsigned char* rgba;  // size * size * 4 bytes
};

extern const WindowIcon kWindowIcons[kWindowIconCount];
