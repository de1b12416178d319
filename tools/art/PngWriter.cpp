/*
 * Turns RGBA pixels into a complete PNG file in memory. EncodePng lays out the rows, StoredZlib
 * wraps them without compressing, and PutChunk frames each part. Two checksums are involved:
 * Adler-32 covers the raw rows inside the zlib stream, and CRC-32 covers each chunk around it.
 */
#include "PngWriter.h"

#include <array>
#include <stdexcept>
#include <string_view>

namespace art {
namespace {

// The table is built once, on the first call. Inverting on entry and on exit lets a caller pass an
// earlier result as crc to carry on over further bytes.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::uint32_t Adler32(const std::vector<std::uint8_t>& data) {
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : data) {
        // Reducing after every byte keeps both sums below 65521, so they fit in 16 bits each and
        // cannot overflow. Empty data gives 1.
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(value >> shift));
}

void PutChunk(std::vector<std::uint8_t>& out, std::string_view type,
              const std::vector<std::uint8_t>& data) {
    // The length counts the data alone, while the CRC also covers the type, which must be four
    // characters.
    PutBigEndian(out, std::uint32_t(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    PutBigEndian(out, Crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored deflate blocks, at most 65535 bytes each.
std::vector<std::uint8_t> StoredZlib(const std::vector<std::uint8_t>& raw) {
    // The two header bytes name deflate with a 32 KB window; read as one number, 0x7801 is a
    // multiple of 31, as zlib requires.
    std::vector<std::uint8_t> out{0x78, 0x01};
    std::size_t offset = 0;
    // Runs at least once, so empty input still gets its final block. 70000 bytes become a block of
    // 65535 and a last one of 4465.
    do {
        const std::size_t length = std::min<std::size_t>(raw.size() - offset, 65535);
        const bool last = offset + length == raw.size();
        // Bit 0 marks the last block and the zero type bits mean stored; the rest pads to a whole
        // byte.
        out.push_back(last ? 1 : 0);
        out.push_back(std::uint8_t(length));
        out.push_back(std::uint8_t(length >> 8));
        // The length again with its bits inverted, low byte first, which decoders compare with the
        // first copy.
        out.push_back(std::uint8_t(~length));
        out.push_back(std::uint8_t(~length >> 8));
        out.insert(out.end(), raw.begin() + offset, raw.begin() + offset + length);
        offset += length;
    } while (offset < raw.size());
    PutBigEndian(out, Adler32(raw));
    return out;
}

} // namespace

std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<Rgba>& pixels) {
    // Checked first, because the loops below index pixels by width and height.
    if (width <= 0 || height <= 0 || pixels.size() != std::size_t(width) * height)
        throw std::invalid_argument("PNG size does not match its pixels");
    std::vector<std::uint8_t> raw;
    raw.reserve(std::size_t(height) * (1 + 4 * std::size_t(width)));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // no filter
        for (int x = 0; x < width; ++x) {
            const Rgba p = pixels[std::size_t(y) * width + x];
            raw.insert(raw.end(), {p.r, p.g, p.b, p.a});
        }
    }
    std::vector<std::uint8_t> header;
    PutBigEndian(header, std::uint32_t(width));
    PutBigEndian(header, std::uint32_t(height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, no filter, no interlace

    std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", StoredZlib(raw));
    PutChunk(out, "IEND", {});
    return out;
}

} // namespace art
