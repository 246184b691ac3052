// A PNG encoder for the build's own pictures: 8-bit RGBA, no interlacing,
// every row filtered by its best-guess filter and the whole compressed with
// zlib. Enough for icons; no reader is needed at build time.
#pragma once

#include <cstdint>
#include <vector>

namespace png {

// `rgba` holds width * height pixels, rows top to bottom, straight alpha.
// Returns the whole file; empty when zlib fails.
std::vector<unsigned char> encodeRgba(const unsigned char* rgba, int width, int height);

}  // namespace png
