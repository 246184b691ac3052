// Enlarges the whole window, its labels and its picture on displays taller
// than 1080 pixels.
#pragma once

struct TallDisplayLayout {
    bool scaled;    // false: the display is not tall; the rest is the unscaled layout
    float t;        // 0 (just above 1080) to 1 (2160 and taller)
    int width;
    int height;
    int labelSize;
};

// Single-precision arithmetic in a fixed order, so every machine agrees on
// the rounded sizes.
TallDisplayLayout tallDisplayLayout(float displayHeight, int width, int height);

// Applies a scaled layout to myWindow: resizable, resized in place, labels
// resized, and a copy of the picture at the new size.
void applyTallDisplayLayout(const TallDisplayLayout& layout);

// Reads the current mode of display 0; a failed query means no scaling.
void scaleForTallDisplay();
