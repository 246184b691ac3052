// Paints the application icon from the launcher's scene (assets/Scene.h): the
// right-hand square of the background, with the sun over the ridges, on a
// rounded square. Writes, in one run and the same bytes on every build:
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

// The square of the 602 x 331 scene the icon shows.
constexpr float kCropLeft = 271.0f, kCropTop = 0.0f, kCropSide = 331.0f;
// The scene is kept dark behind the launcher's labels; an icon stands alone
// on any desktop, so it is brightened.
constexpr float kIconGain = 1.7f;
constexpr int kSamples = 4;  // per pixel and axis, for smooth edges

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

bool insideRoundedSquare(float u, float v, const Shape& shape) {
    const float side = 1.0f - 2.0f * shape.margin;
    const float radius = shape.cornerRadius * side;
    const float half = side / 2.0f;
    const float dx = std::max(std::fabs(u - 0.5f) - (half - radius), 0.0f);
    const float dy = std::max(std::fabs(v - 0.5f) - (half - radius), 0.0f);
    return std::fabs(u - 0.5f) <= half && std::fabs(v - 0.5f) <= half && dx * dx + dy * dy <= radius * radius;
}

unsigned char toByte(float v) {
    return static_cast<unsigned char>(std::clamp(std::lround(v), 0L, 255L));
}

// RGBA, straight alpha: the scene's mean over the samples inside the shape,
// and the share of them inside as the opacity.
std::vector<unsigned char> paintIcon(int size, const Shape& shape) {
    std::vector<unsigned char> rgba;
    rgba.reserve(static_cast<size_t>(size) * size * 4);
    const float body = 1.0f - 2.0f * shape.margin;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Rgb sum{0, 0, 0};
            int inside = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float u = (static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples) / static_cast<float>(size);
                    const float v = (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples) / static_cast<float>(size);
                    if (!insideRoundedSquare(u, v, shape)) continue;
                    const Rgb c = scene::duskAt(kCropLeft + (u - shape.margin) / body * kCropSide,
                                                kCropTop + (v - shape.margin) / body * kCropSide);
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                    ++inside;
                }
            const float n = inside ? static_cast<float>(inside) : 1.0f;
            rgba.insert(rgba.end(), {toByte(sum.r / n * kIconGain), toByte(sum.g / n * kIconGain),
                                     toByte(sum.b / n * kIconGain),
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
