// The launcher's background artwork, generated at build time from
// assets/paint_background.cpp: rows top to bottom, 3 bytes (R, G, B) a pixel.
#pragma once

constexpr int kBackgroundWidth = 602;
constexpr int kBackgroundHeight = 331;
constexpr int kBackgroundDepth = 3;
constexpr int kBackgroundBytes = kBackgroundWidth * kBackgroundHeight * kBackgroundDepth;

extern const unsigned char idata_background[kBackgroundBytes];
