// Paints the application icon: a rounded square of the launcher's dusk
// (assets/Scene.h), the low sun in its middle, and on it our mark, a bright
// ring, over a two-line edge, dark outside and amber inside, so that the
// square's outline holds on light panels and on dark ones alike. The edge is
// a whole number of pixels at every size and the square's sides lie on pixel
// boundaries, so that at 16 pixels the outline stays crisp and the ring, two
// pixels wide around a four-pixel hole, still reads. Writes, in one run and
// the same bytes on every build:
//   - the macOS icon file, PNG images in the icns container, one for each
//     size the Finder and the Dock ask for at 1x and 2x;
//   - PNG files for a desktop's icon theme, DIR/<n>x<n>/apps/NAME.png;
//   - a C++ source with the windows' icons (assets/window_icon.h).
// macOS's iconutil would make the icns only on a Mac, hence our own writer.
#include "PngWriter.h"
#include "Scene.h"
#include "window_icon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using scene::Rgb;

// The square of the scene the body shows: the sun (468, 196) in its middle.
constexpr float kCropSide = 331.0f;
constexpr float kCropLeft = 468.0f - kCropSide / 2.0f, kCropTop = 196.0f - kCropSide / 2.0f;
// The scene is kept dark behind the launcher's labels; the icon's body is
// brightened a little, and stays dark enough for the ring to stand out.
constexpr float kBodyGain = 1.35f;
constexpr int kSamples = 4;  // per pixel and axis, for smooth edges

// The mark: a ring about the body's middle, as fractions of the body's side.
constexpr float kRingOuter = 0.31f;
constexpr float kRingInner = 0.17f;
constexpr Rgb kRingColour{255, 222, 140};
// The edge, outside in; each at least a pixel wide.
constexpr Rgb kOuterEdgeColour{30, 15, 6};      // holds on light panels
constexpr Rgb kInnerEdgeColour{238, 152, 62};   // holds on dark ones
constexpr float kOuterEdgeShare = 1.0f / 48.0f;  // of the canvas's side
constexpr float kInnerEdgeShare = 1.0f / 40.0f;

// The rounded square's place on the canvas, as fractions of the side.
struct Shape {
    float margin;
    float cornerRadius;  // of the body's side
};
// Apple's grid: an 824-pixel body on a 1024-pixel canvas.
constexpr Shape kMacShape{100.0f / 1024.0f, 0.225f};
// Desktop icon themes and window icons use most of the canvas.
constexpr Shape kDesktopShape{1.0f / 32.0f, 0.2f};

// One entry of the icns container: its type and the PNG's side in pixels.
struct IcnsEntry {
    const char* type;
    int size;
};
constexpr IcnsEntry kIcnsEntries[] = {
    {"icp4", 16}, {"ic11", 32},   // 16 pt at 1x, 2x
    {"icp5", 32}, {"ic12", 64},   // 32 pt
    {"ic07", 128}, {"ic13", 256},  // 128 pt
    {"ic08", 256}, {"ic14", 512},  // 256 pt
    {"ic09", 512}, {"ic10", 1024},  // 512 pt
};

// The body in pixels of a canvas `size` wide: whole pixels from the edges.
struct Body {
    float left;
    float side;
    float radius;
    float outerEdge;  // widths in pixels
    float innerEdge;
};

Body bodyOf(int size, const Shape& shape) {
    const float n = static_cast<float>(size);
    const float left = std::floor(n * shape.margin);
    const float side = n - 2.0f * left;
    return Body{left, side, shape.cornerRadius * side, std::max(1.0f, std::round(n * kOuterEdgeShare)),
                std::max(1.0f, std::round(n * kInnerEdgeShare))};
}

// How far (x, y) lies inside the rounded square, in pixels; negative outside.
float depthInside(float x, float y, const Body& body) {
    const float half = body.side / 2.0f;
    const float dx = std::fabs(x - (body.left + half)) - (half - body.radius);
    const float dy = std::fabs(y - (body.left + half)) - (half - body.radius);
    const float outside = std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f)) + std::min(std::max(dx, dy), 0.0f);
    return body.radius - outside;
}

Rgb scaledBy(Rgb c, float gain) {
    return {c.r * gain, c.g * gain, c.b * gain};
}

// The colour at (x, y) of a pixel inside the square, `depth` pixels in.
Rgb colourAt(float x, float y, float depth, const Body& body) {
    if (depth < body.outerEdge) return kOuterEdgeColour;
    if (depth < body.outerEdge + body.innerEdge) return kInnerEdgeColour;
    const float u = (x - body.left) / body.side, v = (y - body.left) / body.side;
    const float fromMiddle = std::hypot(u - 0.5f, v - 0.5f);
    if (fromMiddle >= kRingInner && fromMiddle <= kRingOuter) return kRingColour;
    return scaledBy(scene::duskAt(kCropLeft + u * kCropSide, kCropTop + v * kCropSide), kBodyGain);
}

unsigned char toByte(float v) {
    return static_cast<unsigned char>(std::clamp(std::lround(v), 0L, 255L));
}

// RGBA, straight alpha: the mean colour over the samples inside the shape,
// and the share of them inside as the opacity.
std::vector<unsigned char> paintIcon(int size, const Shape& shape) {
    const Body body = bodyOf(size, shape);
    std::vector<unsigned char> rgba;
    rgba.reserve(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Rgb sum{0, 0, 0};
            int inside = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float px = static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples;
                    const float py = static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples;
                    const float depth = depthInside(px, py, body);
                    if (depth < 0.0f) continue;
                    const Rgb c = colourAt(px, py, depth, body);
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                    ++inside;
                }
            const float n = inside ? static_cast<float>(inside) : 1.0f;
            rgba.insert(rgba.end(), {toByte(sum.r / n), toByte(sum.g / n), toByte(sum.b / n),
                                     toByte(255.0f * static_cast<float>(inside) / (kSamples * kSamples))});
        }
    return rgba;
}

std::vector<unsigned char> iconPng(int size, const Shape& shape) {
    const std::vector<unsigned char> rgba = paintIcon(size, shape);
    return png::encodeRgba(rgba.data(), size, size);
}

void putBig32(std::vector<unsigned char>& out, size_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

bool writeFile(const fs::path& path, const std::vector<unsigned char>& bytes) {
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) {
        std::perror(path.c_str());
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && written;
}

// 'icns', the file's length, then each entry: type, length with its own
// 8-byte head, the PNG. Lengths are big-endian.
bool writeIcns(const fs::path& path) {
    std::vector<unsigned char> entries;
    for (const IcnsEntry& entry : kIcnsEntries) {
        const std::vector<unsigned char> image = iconPng(entry.size, kMacShape);
        if (image.empty()) return false;
        entries.insert(entries.end(), entry.type, entry.type + 4);
        putBig32(entries, image.size() + 8);
        entries.insert(entries.end(), image.begin(), image.end());
    }
    std::vector<unsigned char> file{'i', 'c', 'n', 's'};
    putBig32(file, entries.size() + 8);
    file.insert(file.end(), entries.begin(), entries.end());
    return writeFile(path, file);
}

bool writeThemeIcons(const fs::path& dir, const std::string& name, const std::vector<int>& sizes) {
    for (const int size : sizes) {
        const std::vector<unsigned char> image = iconPng(size, kDesktopShape);
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        if (image.empty() || !writeFile(dir / folder / "apps" / (name + ".png"), image)) return false;
    }
    return true;
}

bool writeWindowIcons(const fs::path& path) {
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (!out) {
        std::perror(path.c_str());
        return false;
    }
    std::fprintf(out, "// Generated by paint_icon; do not edit.\n#include \"window_icon.h\"\n\nnamespace {\n");
    for (const int size : kWindowIconSizes) {
        const std::vector<unsigned char> rgba = paintIcon(size, kDesktopShape);
        std::fprintf(out, "const unsigned char kIcon%d[] = {\n", size);
        for (size_t i = 0; i < rgba.size(); ++i) std::fprintf(out, "%u,%s", rgba[i], (i % 24 == 23) ? "\n" : "");
        std::fprintf(out, "};\n");
    }
    std::fprintf(out, "}  // namespace\n\nconst WindowIcon kWindowIcons[kWindowIconCount] = {\n");
    for (const int size : kWindowIconSizes) std::fprintf(out, "    {%d, kIcon%d},\n", size, size);
    std::fprintf(out, "};\n");
    return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s OUTPUT.icns WINDOW_ICONS.cpp THEME_DIR NAME [SIZE...]\n", argv[0]);
        return 2;
    }
    std::vector<int> themeSizes;
    for (int i = 5; i < argc; ++i) themeSizes.push_back(std::atoi(argv[i]));
    if (!writeIcns(argv[1]) || !writeWindowIcons(argv[2]) || !writeThemeIcons(argv[3], argv[4], themeSizes)) {
        std::fprintf(stderr, "%s: could not write the icons\n", argv[0]);
        return 1;
    }
    return 0;
}
