#pragma once
// A picture as it will be stored: colour-table indices (4 or 8 bits) or direct colours
// (24 or 32 bits).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Color.h"

namespace art {

struct Picture {
    std::string name;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 8;
    int frameWidth = 0;
    int frameHeight = 0;
    Rgb transparent;
    std::vector<Rgb> palette;          // 4 and 8 bits per pixel
    std::vector<std::uint8_t> indices; // 4 and 8 bits per pixel
    std::vector<Rgb> pixels;           // 24 and 32 bits per pixel

    bool Indexed() const { return bitsPerPixel <= 8; }
    Rgb At(int x, int y) const {
        const std::size_t i = std::size_t(y) * width + x;
        return Indexed() ? palette[indices[i]] : pixels[i];
    }
};

inline Picture IndexedPicture(std::string name, int width, int height, int bits,
                              std::vector<Rgb> palette, std::uint8_t fill, Rgb transparent) {
    Picture p;
    p.name = std::move(name);
    p.width = p.frameWidth = width;
    p.height = p.frameHeight = height;
    p.bitsPerPixel = bits;
    p.transparent = transparent;
    p.palette = std::move(palette);
    p.indices.assign(std::size_t(width) * height, fill);
    return p;
}

inline Picture TrueColourPicture(std::string name, int width, int height, Rgb fill,
                                 Rgb transparent) {
    Picture p;
    p.name = std::move(name);
    p.width = p.frameWidth = width;
    p.height = p.frameHeight = height;
    p.bitsPerPixel = 32;
    p.transparent = transparent;
    p.pixels.assign(std::size_t(width) * height, fill);
    return p;
}

} // namespace art
