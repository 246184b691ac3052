// The application icon as the desktops read it: the icns container of the
// staged bundle (its header, its entries and their types), every picture in
// it and in the icon theme decoded by libpng (an independent reader), each of
// the size its place asks for, shaped as a rounded square with the scene
// inside, and the windows' icons the same pictures as the theme's.
#include "window_icon.h"

#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

struct Picture {
    int width = 0;
    int height = 0;
    Bytes rgba;
    const unsigned char* at(int x, int y) const { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t big32(const Bytes& bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) << 24 | static_cast<uint32_t>(bytes[at + 1]) << 16 |
           static_cast<uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

// Decodes a whole PNG file; a failure names libpng's reason.
testing::AssertionResult decodePng(const Bytes& file, Picture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
        return testing::AssertionFailure() << "not a PNG: " << image.message;
    const bool hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgba.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr))
        return testing::AssertionFailure() << "damaged PNG: " << image.message;
    if (!hasAlpha) return testing::AssertionFailure() << "PNG without alpha";
    return testing::AssertionSuccess();
}

double lightness(const unsigned char* p) {
    return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
}

// Transparent corners, an opaque middle, and the mark: the ring far
// brighter than its hole in the middle and than the dark ridges below.
void expectIconShape(const Picture& picture) {
    const int n = picture.width;
    const int last = n - 1;
    for (const auto& [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}})
        EXPECT_EQ(picture.at(x, y)[3], 0) << "corner " << x << "," << y << " is not transparent";
    EXPECT_EQ(picture.at(n / 2, n / 2)[3], 255) << "the middle is not opaque";
    if (n >= 32) {
        double ring = 0;  // the brightest of the middle column's upper half
        for (int y = n / 8; y < n / 2; ++y) ring = std::max(ring, lightness(picture.at(n / 2, y)));
        EXPECT_GT(ring, 1.5 * lightness(picture.at(n / 2, n / 2))) << "ring against its hole";
        double ridges = 255;  // the darkest below the ring
        for (int y = n * 3 / 4; y < n; ++y)
            if (picture.at(n / 2, y)[3] == 255) ridges = std::min(ridges, lightness(picture.at(n / 2, y)));
        EXPECT_GT(ring, 1.5 * ridges) << "ring against the ridges";
    }
}

// WCAG 2's relative luminance of an sRGB colour, and the contrast of two.
double luminance(const double (&rgb)[3]) {
    double linear[3];
    for (int i = 0; i < 3; ++i) {
        const double c = rgb[i] / 255.0;
        linear[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }
    return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2];
}

double contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The picture laid over a panel of one colour, as a desktop draws it: the
// luminance of each pixel.
std::vector<double> over(const Picture& picture, const double (&panel)[3]) {
    std::vector<double> shown;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const unsigned char* p = picture.at(x, y);
            const double alpha = p[3] / 255.0;
            double rgb[3];
            for (int i = 0; i < 3; ++i) rgb[i] = p[i] * alpha + panel[i] * (1.0 - alpha);
            shown.push_back(luminance(rgb));
        }
    return shown;
}

// icns type | side in pixels, as the Finder and the Dock ask for them.
struct Entry {
    std::string type;
    int size;
};
const Entry kExpectedEntries[] = {
    {"icp4", 16}, {"ic11", 32}, {"icp5", 32}, {"ic12", 64}, {"ic07", 128},
    {"ic13", 256}, {"ic08", 256}, {"ic14", 512}, {"ic09", 512}, {"ic10", 1024},
};

TEST(Icon, IcnsHoldsAPngForEverySizeAtOneAndTwoTimes) {
    const Bytes file = readFile(ORVEX_ICNS_FILE);
    ASSERT_GE(file.size(), 8u) << ORVEX_ICNS_FILE;
    ASSERT_EQ(std::string(file.begin(), file.begin() + 4), "icns");
    ASSERT_EQ(big32(file, 4), file.size()) << "the header's length is not the file's";

    std::vector<Entry> found;
    std::map<int, Bytes> pngBySize;
    for (size_t at = 8; at < file.size();) {
        ASSERT_LE(at + 8, file.size()) << "an entry's head runs past the end at " << at;
        const std::string type(file.begin() + static_cast<long>(at), file.begin() + static_cast<long>(at) + 4);
        const uint32_t length = big32(file, at + 4);
        ASSERT_GE(length, 8u) << type;
        ASSERT_LE(at + length, file.size()) << type << " runs past the end";
        const Bytes png(file.begin() + static_cast<long>(at) + 8, file.begin() + static_cast<long>(at + length));
        Picture picture;
        EXPECT_TRUE(decodePng(png, picture)) << type;
        EXPECT_EQ(picture.width, picture.height) << type;
        found.push_back({type, picture.width});
        SCOPED_TRACE(type);
        expectIconShape(picture);
        // Entries of one pixel size (16 pt at 2x and 32 pt at 1x) hold one picture.
        if (pngBySize.count(picture.width)) {
            EXPECT_EQ(pngBySize[picture.width], png) << type;
        }
        pngBySize[picture.width] = png;
        at += length;
    }
    ASSERT_EQ(found.size(), std::size(kExpectedEntries));
    for (size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].type, kExpectedEntries[i].type) << "entry " << i;
        EXPECT_EQ(found[i].size, kExpectedEntries[i].size) << found[i].type;
    }
}

std::string themeIcon(int size) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    return std::string(ORVEX_ICON_THEME_DIR) + "/" + folder + "/apps/" + ORVEX_APP_ID + ".png";
}

TEST(Icon, ThemeHoldsAPngOfEachSizeItsFolderNames) {
    for (const int size : {16, 32, 48, 64, 128, 256, 512}) {
        SCOPED_TRACE(themeIcon(size));
        Picture picture;
        ASSERT_TRUE(decodePng(readFile(themeIcon(size)), picture));
        EXPECT_EQ(picture.width, size);
        EXPECT_EQ(picture.height, size);
        expectIconShape(picture);
    }
}

TEST(Icon, WindowIconsAreTheThemePicturesOfTheirSizes) {
    for (int i = 0; i < kWindowIconCount; ++i) {
        const WindowIcon& icon = kWindowIcons[i];
        SCOPED_TRACE(icon.size);
        EXPECT_EQ(icon.size, kWindowIconSizes[i]);
        Picture theme;
        ASSERT_TRUE(decodePng(readFile(themeIcon(icon.size)), theme));
        const Bytes window(icon.rgba, icon.rgba + static_cast<size_t>(icon.size) * icon.size * 4);
        EXPECT_TRUE(window == theme.rgba) << "the window's icon differs from the theme's";
    }
}

// At 16 pixels, on a light panel and on a dark one: the outline shows all
// round (on each row and column of the square's straight sides, one of the
// first two pixels in from the panel stands 3:1 apart from it), and the ring
// reads (along the middle row and column, two bright runs around a dark
// hole, 3:1 apart from it and from the body outside the ring).
TEST(Icon, ReadsAtSixteenPixelsOnLightAndDarkPanels) {
    constexpr double kLeast = 3.0;
    Picture icon;
    ASSERT_TRUE(decodePng(readFile(themeIcon(16)), icon));
    ASSERT_EQ(icon.width, 16);
    const struct {
        const char* name;
        double rgb[3];
    } panels[] = {{"light panel", {242, 242, 242}}, {"dark panel", {38, 38, 38}}};
    for (const auto& panel : panels) {
        SCOPED_TRACE(panel.name);
        const std::vector<double> shown = over(icon, panel.rgb);
        const double panelLuminance = luminance(panel.rgb);
        const auto at = [&](int x, int y) { return shown[static_cast<size_t>(y) * 16 + x]; };
        const auto opaque = [&](int x, int y) { return icon.at(x, y)[3] >= 128; };

        double weakestEdge = 1e9;
        for (int line = 5; line <= 10; ++line) {
            // From the left, the right, the top and the bottom.
            const int steps[4][4] = {{0, line, 1, 0}, {15, line, -1, 0}, {line, 0, 0, 1}, {line, 15, 0, -1}};
            for (const auto& step : steps) {
                int x = step[0], y = step[1];
                while (x >= 0 && x < 16 && y >= 0 && y < 16 && !opaque(x, y)) x += step[2], y += step[3];
                ASSERT_TRUE(x >= 0 && x < 16 && y >= 0 && y < 16) << "an empty line " << line;
                const double first = contrast(at(x, y), panelLuminance);
                const double second = contrast(at(x + step[2], y + step[3]), panelLuminance);
                weakestEdge = std::min(weakestEdge, std::max(first, second));
            }
        }
        EXPECT_GE(weakestEdge, kLeast) << "the outline fades into the panel";

        double weakestMark = 1e9;
        for (const bool row : {true, false}) {
            // Inside the edge: pixels 2 to 13 of the middle row (or column).
            std::vector<double> line;
            for (int i = 2; i <= 13; ++i) line.push_back(row ? at(i, 8) : at(8, i));
            const double ring = *std::max_element(line.begin(), line.end());
            const double hole = std::max(line[5], line[6]);  // pixels 7 and 8
            const double body = std::max(line.front(), line.back());
            weakestMark = std::min({weakestMark, contrast(ring, hole), contrast(ring, body)});
            int brightRuns = 0;
            for (size_t i = 0; i < line.size(); ++i) {
                const bool bright = contrast(line[i], hole) >= kLeast;
                const bool before = i > 0 && contrast(line[i - 1], hole) >= kLeast;
                if (bright && !before) ++brightRuns;
            }
            EXPECT_EQ(brightRuns, 2) << (row ? "the middle row" : "the middle column") << " does not cross a ring";
        }
        EXPECT_GE(weakestMark, kLeast) << "the ring fades into its ground";
        std::printf("%s: weakest outline contrast %.1f:1, weakest ring contrast %.1f:1\n", panel.name, weakestEdge,
                    weakestMark);
    }
}

}  // namespace
