/*
 * Enlarges 16-bit frames through tables built once in the constructor, so Scale does no division
 * or colour arithmetic per pixel.
 */
#include "PlainScale.h"

#include <cstring>

PlainNearestScale::PlainNearestScale(int frameWidth, int frameHeight, int width, int height)
    : colours_(65536), columns_(std::size_t(width)), rows_(std::size_t(height)) {
    // The high bits are repeated in the low ones so full intensity stays full: red 31 becomes 248
    // | 7 = 255.
    for (std::uint32_t raw = 0; raw < 65536; ++raw) {
        const std::uint32_t r = raw >> 11, g = (raw >> 5) & 63, b = raw & 31;
        colours_[raw] = (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
    }
    for (int x = 0; x < width; ++x)
        columns_[std::size_t(x)] = x * frameWidth / width;
    // Rounds down, so the last row stays inside the frame: 600 to 1080 maps row 1079 to 599.
    for (int y = 0; y < height; ++y)
        rows_[std::size_t(y)] = y * frameHeight / height;
}

void PlainNearestScale::Scale(const SDL_Surface& frame, SDL_Surface& output, int x, int y) const {
    const std::size_t width = columns_.size();
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        auto* to = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(output.pixels) +
                                                    (std::size_t(y) + row) * output.pitch) +
                   x;
        // Source rows never decrease, so repeats are always adjacent and the finished row above
        // can be copied.
        if (row > 0 && rows_[row] == rows_[row - 1]) {
            std::memcpy(to, reinterpret_cast<const std::uint8_t*>(to) - output.pitch, width * 4);
            continue;
        }
        const auto* from = reinterpret_cast<const std::uint16_t*>(
            static_cast<const std::uint8_t*>(frame.pixels) + std::size_t(rows_[row]) * frame.pitch);
        for (std::size_t column = 0; column < width; ++column)
            to[column] = colours_[from[columns_[column]]];
    }
}
