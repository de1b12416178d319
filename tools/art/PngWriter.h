#pragma once
// PNG files with 8-bit RGBA pixels, written with the standard library only: the image data
// goes into uncompressed deflate blocks (packages compress their contents anyway).

#include <cstdint>
#include <vector>

namespace art {

struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;
};

// pixels: width * height, top row first.
std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<Rgba>& pixels);

} // namespace art
