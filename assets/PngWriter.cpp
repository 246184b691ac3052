/*
 * Turns a buffer of RGBA pixels into a complete PNG held in memory. encodeRgba has filterRows put
 * a filter type byte and the filtered bytes of each row into one buffer, which zlib then packs as
 * a single stream. putChunk wraps the header, the packed rows and the end mark behind the
 * signature. The helpers append to the vector they are given, so the order of the calls is the
 * order of the bytes in the file.
 */
#include "PngWriter.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>

namespace png {

namespace {

constexpr int kChannels = 4;
constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// High byte first, as PNG wants its numbers: 602 is 0x25A and goes out as 00 00 02 5A.
void putBig32(std::vector<unsigned char>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

// Length, type, data, and the CRC over type and data.
void putChunk(std::vector<unsigned char>& out, const char type[4], const std::vector<unsigned char>& data) {
    putBig32(out, static_cast<uint32_t>(data.size()));
    // An index, since the inserts below may move the buffer. Taken after the length is written, it
    // keeps those four bytes out of the CRC.
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(4 + data.size()));
    putBig32(out, static_cast<uint32_t>(crc));
}

// Picks the neighbour nearest to a + b - c. With 10, 20 and 12 the estimate is 18, the distances
// are 8, 2 and 6, and b wins. Ties go to a, then b; a decoder repeats this choice, so the order
// must stay.
int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// The five filters of PNG's filter method 0, by their type byte.
unsigned char filtered(int type, int x, int left, int up, int upLeft) {
    // The differences are taken in int and wrap modulo 256 in the cast: 5 - 10 is stored as 251,
    // and a decoder's addition wraps back to 5.
    switch (type) {
    case 1: return static_cast<unsigned char>(x - left);
    case 2: return static_cast<unsigned char>(x - up);
    case 3: return static_cast<unsigned char>(x - (left + up) / 2);
    case 4: return static_cast<unsigned char>(x - paeth(left, up, upLeft));
    default: return static_cast<unsigned char>(x);
    }
}

// Each row with the filter whose output has the smallest sum of absolute
// (signed) values, the usual heuristic.
std::vector<unsigned char> filterRows(const unsigned char* rgba, int width, int height) {
    const size_t stride = static_cast<size_t>(width) * kChannels;
    std::vector<unsigned char> out;
    out.reserve((stride + 1) * static_cast<size_t>(height));
    std::vector<unsigned char> candidate(stride);
    std::vector<unsigned char> best(stride);
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = rgba + stride * static_cast<size_t>(y);
        const unsigned char* above = y > 0 ? row - stride : nullptr;
        long bestCost = -1;
        int bestType = 0;
        for (int type = 0; type <= 4; ++type) {
            long cost = 0;
            for (size_t i = 0; i < stride; ++i) {
                // kChannels bytes back is the same channel of the pixel to the left; neighbours
                // beyond the picture's edge count as 0.
                const int left = i >= kChannels ? row[i - kChannels] : 0;
                const int up = above ? above[i] : 0;
                const int upLeft = above && i >= kChannels ? above[i - kChannels] : 0;
                candidate[i] = filtered(type, row[i], left, up, upLeft);
                cost += std::abs(static_cast<signed char>(candidate[i]));
            }
            // A negative bestCost means nothing is chosen yet, so type 0 is taken first; on a tie
            // the lower type stays.
            if (bestCost < 0 || cost < bestCost) {
                bestCost = cost;
                bestType = type;
                // The swap leaves the old best in candidate, which the next type overwrites in
                // full.
                best.swap(candidate);
            }
        }
        out.push_back(static_cast<unsigned char>(bestType));
        out.insert(out.end(), best.begin(), best.end());
    }
    return out;
}

}  // namespace

std::vector<unsigned char> encodeRgba(const unsigned char* rgba, int width, int height) {
    const std::vector<unsigned char> raw = filterRows(rgba, width, height);
    // Goes into compress2 as the buffer's capacity and comes back as the bytes used, hence the
    // resize after it.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
        return {};
    packed.resize(packedSize);

    std::vector<unsigned char> header;
    putBig32(header, static_cast<uint32_t>(width));
    putBig32(header, static_cast<uint32_t>(height));
    // Bit depth 8, colour type 6 (RGBA), compression, filter, interlace 0.
    header.insert(header.end(), {8, 6, 0, 0, 0});

    std::vector<unsigned char> file(std::begin(kSignature), std::end(kSignature));
    putChunk(file, "IHDR", header);
    putChunk(file, "IDAT", packed);
    putChunk(file, "IEND", {});
    return file;
}

}  // namespace png
