/*
 * Decodes an embedded BMP into a top-down list of colours and keeps the header fields and colour
 * table for tests to inspect. Load reads the headers first, because the position of the table, the
 * length of a row and the row order all depend on them. It then turns each stored pixel into a
 * TColor, directly or through the table. Rgb565Of reduces such a colour to 16 bits for comparison
 * with 16-bit pixels.
 */
#pragma once
// Reads an embedded BMP file by hand, apart from the loader the game uses, so that the
// pictures' stored form and colours are checked against the file itself.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "assets/EmbeddedAssets.h"
#include "platform/Colors.h"

struct StoredPicture {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    std::uint32_t compression = 0;
    std::vector<std::uint8_t> colorTable; // 4 bytes (blue, green, red, unused) per entry
    std::vector<TColor> pixels;           // row by row from the top

    int ColorTableEntries() const { return int(colorTable.size() / 4); }
    // There is no range check of its own: x must be below width and y below height.
    TColor At(int x, int y) const { return pixels[std::size_t(y * width + x)]; }

    static StoredPicture Load(const std::string& fileName) {
        const std::span<const std::uint8_t> b = assets::FindEmbedded(fileName);
        StoredPicture p;
        // The two standard headers take 14 + 40 = 54 bytes, so every fixed field read below lies
        // inside the file. Otherwise the result stays empty, with zero sizes.
        if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return p;
        // BMP numbers are little-endian; joining bytes by hand avoids unaligned reads and works on
        // any host.
        const auto u16 = [&](std::size_t at) { return std::uint32_t(b[at] | (b[at + 1] << 8)); };
        const auto u32 = [&](std::size_t at) { return u16(at) | (u16(at + 2) << 16); };
        const std::uint32_t dataOffset = u32(10);
        const std::uint32_t headerSize = u32(14);
        p.width = int(u32(18));
        // The sign carries the row order: negative means the top row is stored first, positive the
        // bottom row.
        const int storedHeight = int(u32(22));
        p.height = storedHeight < 0 ? -storedHeight : storedHeight;
        p.bitsPerPixel = int(u16(28));
        p.compression = u32(30);
        const std::size_t tableStart = 14 + headerSize;
        p.colorTable.assign(b.begin() + std::ptrdiff_t(tableStart),
                            b.begin() + std::ptrdiff_t(dataOffset));
        // Rows are padded to a multiple of four bytes. For 3 pixels at 24 bits: (72 + 31) / 32 = 3
        // words, so 12 bytes for 9 bytes of colour.
        const std::size_t rowBytes =
            (std::size_t(p.width) * std::size_t(p.bitsPerPixel) + 31) / 32 * 4;
        p.pixels.resize(std::size_t(p.width * p.height));
        for (int y = 0; y < p.height; ++y) {
            const std::size_t storedRow =
                storedHeight < 0 ? std::size_t(y) : std::size_t(p.height - 1 - y);
            const std::uint8_t* row = b.data() + dataOffset + storedRow * rowBytes;
            for (int x = 0; x < p.width; ++x) {
                TColor color = clBlack;
                if (p.bitsPerPixel == 32 || p.bitsPerPixel == 24) {
                    const std::uint8_t* px = row + std::size_t(x) * std::size_t(p.bitsPerPixel / 8);
                    color = RGBColor(px[2], px[1], px[0]);
                } else {
                    std::size_t index = 0;
                    if (p.bitsPerPixel == 8) index = row[x];
                    // Two pixels share a byte and the left one is in the high half: for 0x2F, even
                    // x gives 2 and odd x gives 15.
                    if (p.bitsPerPixel == 4) index = (row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0x0F;
                    if (4 * index + 3 >= p.colorTable.size()) continue; // left black: a broken file
                    const std::uint8_t* entry = p.colorTable.data() + 4 * index;
                    color = RGBColor(entry[2], entry[1], entry[0]);
                }
                p.pixels[std::size_t(y * p.width + x)] = color;
            }
        }
        return p;
    }
};

// Drops the low bits of each channel to leave 5, 6 and 5. With all three at 192 the parts are 24,
// 48 and 24, giving 49152 + 1536 + 24 = 50712.
constexpr std::uint16_t Rgb565Of(TColor c) {
    return std::uint16_t(((RedOf(c) >> 3) << 11) | ((GreenOf(c) >> 2) << 5) | (BlueOf(c) >> 3));
}
