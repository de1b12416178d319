/*
 * Turns a Picture into the bytes of a BMP file in memory and, as a separate step, puts bytes on
 * disk. EncodeBmp refuses a wrong depth or colour table before it emits anything, then appends
 * headers, table and rows strictly in file order, as nothing is patched afterwards. Sizes and
 * offsets are therefore worked out up front. RowBytes serves both the declared image size and the
 * padding of each row, so the two agree.
 */
#include "BmpWriter.h"

#include <fstream>
#include <stdexcept>

namespace art {
namespace {

// Low byte first whatever the host's own byte order; bits above the lowest 16 are dropped.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Rounds a row up to whole 32-bit words: 15 pixels at 4 bits are 60 bits, so (60 + 31) / 32 * 4 =
// 8 bytes.
std::uint32_t RowBytes(const Picture& p) {
    const std::uint32_t bits = std::uint32_t(p.width) * std::uint32_t(p.bitsPerPixel);
    return (bits + 31) / 32 * 4;
}

void PutRow(std::vector<std::uint8_t>& out, const Picture& p, int y) {
    const std::size_t start = out.size();
    for (int x = 0; x < p.width; ++x) {
        const std::size_t i = std::size_t(y) * p.width + x;
        switch (p.bitsPerPixel) {
        case 4:
            // An even pixel opens a new byte in its high half and the odd one after it fills the
            // low half, so an odd width leaves the last low half 0.
            if (x % 2 == 0)
                out.push_back(std::uint8_t(p.indices[i] << 4));
            else
                out.back() |= p.indices[i] & 0x0F;
            break;
        case 8:
            out.push_back(p.indices[i]);
            break;
        case 24:
            out.insert(out.end(), {p.pixels[i].b, p.pixels[i].g, p.pixels[i].r});
            break;
        default:
            out.insert(out.end(), {p.pixels[i].b, p.pixels[i].g, p.pixels[i].r, 0});
        }
    }
    out.resize(start + RowBytes(p), 0);
}

} // namespace

std::vector<std::uint8_t> EncodeBmp(const Picture& p) {
    if (p.bitsPerPixel != 4 && p.bitsPerPixel != 8 && p.bitsPerPixel != 24 && p.bitsPerPixel != 32)
        throw std::logic_error("unsupported depth for " + p.name);
    const std::uint32_t tableEntries = p.Indexed() ? (1u << p.bitsPerPixel) : 0;
    if (p.Indexed() && p.palette.size() != tableEntries)
        throw std::logic_error("colour table of " + p.name + " has the wrong size");
    // With 16 table entries the pixels start at 14 + 40 + 64 = 118.
    const std::uint32_t pixelOffset = 14 + 40 + 4 * tableEntries;
    const std::uint32_t imageSize = RowBytes(p) * std::uint32_t(p.height);

    std::vector<std::uint8_t> out;
    out.reserve(pixelOffset + imageSize);
    out.push_back('B');
    out.push_back('M');
    Put32(out, pixelOffset + imageSize);
    Put32(out, 0);
    Put32(out, pixelOffset);

    Put32(out, 40);
    Put32(out, std::uint32_t(p.width));
    Put32(out, std::uint32_t(p.height)); // positive: rows run bottom-up
    Put16(out, 1);
    Put16(out, std::uint32_t(p.bitsPerPixel));
    Put32(out, 0); // uncompressed
    Put32(out, imageSize);
    Put32(out, 2835); // 72 dots per inch
    Put32(out, 2835);
    Put32(out, tableEntries);
    Put32(out, 0);

    for (const Rgb& c : p.palette)
        out.insert(out.end(), {c.b, c.g, c.r, 0});
    for (int y = p.height - 1; y >= 0; --y)
        PutRow(out, p, y);
    return out;
}

void WriteFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A stream stays failed once it has failed, so this one test covers the open as well as the
    // write.
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

} // namespace art
