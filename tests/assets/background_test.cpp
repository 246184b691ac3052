// The background must be a 602 x 331 RGB picture dark enough for the launcher's
// light labels (colour 17, RGB 232 232 216) to read on it, darkest behind the
// option widgets on the left.
#include "background_pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

struct Region {
    const char* name;
    int x0, y0, x1, y1;  // half-open pixel rectangle
};

struct Rgb {
    double r, g, b;
};

const unsigned char* pixelAt(int x, int y) {
    return idata_background + (static_cast<long>(y) * kBackgroundWidth + x) * kBackgroundDepth;
}

Rgb meanColour(const Region& area) {
    Rgb sum{0, 0, 0};
    for (int y = area.y0; y < area.y1; ++y)
        for (int x = area.x0; x < area.x1; ++x) {
            const unsigned char* p = pixelAt(x, y);
            sum.r += p[0];
            sum.g += p[1];
            sum.b += p[2];
        }
    const double n = static_cast<double>(area.x1 - area.x0) * (area.y1 - area.y0);
    return {sum.r / n, sum.g / n, sum.b / n};
}

// Relative luminance of an sRGB colour, as used for contrast ratios.
double luminance(double r, double g, double b) {
    auto linear = [](double c) {
        c /= 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

double brightestLuminance(const Region& area) {
    double brightest = 0.0;
    for (int y = area.y0; y < area.y1; ++y)
        for (int x = area.x0; x < area.x1; ++x) {
            const unsigned char* p = pixelAt(x, y);
            brightest = std::max(brightest, luminance(p[0], p[1], p[2]));
        }
    return brightest;
}

const Region kWhole{"whole picture", 0, 0, kBackgroundWidth, kBackgroundHeight};

TEST(Background, IsPackedRgbOfTheWindowSize) {
    EXPECT_EQ(kBackgroundWidth, 602);
    EXPECT_EQ(kBackgroundHeight, 331);
    EXPECT_EQ(kBackgroundDepth, 3);
    EXPECT_EQ(sizeof idata_background, 597786u);
}

TEST(Background, MeanColourIsDarkWarmBrown) {
    struct Channel {
        const char* name;
        double Rgb::*value;
        double expected;
    };
    const Channel channels[] = {{"red", &Rgb::r, 35}, {"green", &Rgb::g, 22}, {"blue", &Rgb::b, 11}};
    const Rgb mean = meanColour(kWhole);
    for (const Channel& c : channels) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(mean.*c.value, c.expected, 8.0);
    }
}

TEST(Background, LeftSideBehindTheOptionsIsDarkerThanTheRight) {
    const Region left{"left half", 0, 0, kBackgroundWidth / 2, kBackgroundHeight};
    const Region right{"right half", kBackgroundWidth / 2, 0, kBackgroundWidth, kBackgroundHeight};
    const Rgb l = meanColour(left), r = meanColour(right);
    EXPECT_LT(luminance(l.r, l.g, l.b), luminance(r.r, r.g, r.b));
}

TEST(Background, LightLabelsReadEverywhereBehindTheOptions) {
    // The label areas of the check buttons and choices, at the window's own size.
    const Region labelAreas[] = {
        {"Windowed", 42, 71, 165, 96},
        {"VSync", 42, 109, 130, 134},
        {"Post Process", 42, 147, 180, 172},
        {"Resolution label", 238, 45, 386, 69},
        {"FPS label", 238, 122, 386, 146},
        {"Show Launcher on Startup", 42, 279, 300, 304},
    };
    const double label = luminance(232, 232, 216);
    for (const Region& area : labelAreas) {
        SCOPED_TRACE(area.name);
        const double contrast = (label + 0.05) / (brightestLuminance(area) + 0.05);
        EXPECT_GE(contrast, 7.0);  // enough for small text even on the brightest pixel
    }
}

}  // namespace
