/*
 * Builds three small palette pictures in code, two of them from drawings in text. MaskFrom turns a
 * drawing into a body mask, and Paint derives a rim and a shadow from it and writes their palette
 * indices into the picture. Pixels in none of the masks keep what IndexedPicture gave them.
 */
#include "Cursors.h"

#include <array>
#include <string_view>

#include "Palette.h"

namespace art {
namespace {

constexpr int kSize = 15;

using Mask = std::array<std::array<bool, kSize>, kSize>; // [row][column]

// Any character but a dot sets its cell. At most 15 rows of 15 characters fit; cells that a
// smaller drawing does not reach stay false.
template <std::size_t Rows> Mask MaskFrom(const std::array<std::string_view, Rows>& rows) {
    Mask m{};
    for (std::size_t y = 0; y < Rows; ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x)
            m[y][x] = rows[y][x] != '.';
    return m;
}

// Cells beyond the mask read as false, so callers can probe neighbours at the border without
// checks of their own.
bool At(const Mask& m, int x, int y) {
    return x >= 0 && y >= 0 && x < kSize && y < kSize && m[y][x];
}

// A one pixel outline all round, corners included.
Mask Outline(const Mask& body) {
    Mask rim{};
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            if (body[y][x]) continue;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    rim[y][x] = rim[y][x] || At(body, x + dx, y + dy);
        }
    return rim;
}

// Where the shape, moved by (dx, dy), falls outside itself.
Mask Shadow(const Mask& shape, int dx, int dy) {
    Mask shadow{};
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            shadow[y][x] = !shape[y][x] && At(shape, x - dx, y - dy);
    return shadow;
}

Mask Either(const Mask& a, const Mask& b) {
    Mask m{};
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            m[y][x] = a[y][x] || b[y][x];
    return m;
}

struct Inks {
    std::uint8_t body;
    std::uint8_t bodyShade; // the body's edges facing away from the light
    std::uint8_t rim;
    std::uint8_t shadow;
};

void Paint(Picture& p, const Mask& body, int shadowDx, int shadowDy, Inks inks) {
    const Mask rim = Outline(body);
    // The body alone, moved one cell diagonally, would land wholly on itself and its rim, so the
    // shadow is cast from both together.
    const Mask shadow = Shadow(Either(body, rim), shadowDx, shadowDy);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            std::uint8_t& px = p.indices[std::size_t(y) * kSize + x];
            // The three masks share no cell, so at most one of these tests holds for a pixel.
            if (shadow[y][x]) px = inks.shadow;
            if (rim[y][x]) px = inks.rim;
            // A body cell is shaded when its lower right neighbour is not body: in the arrow's top
            // row column 5 is plain, column 6 shaded.
            if (body[y][x]) px = At(body, x + 1, y + 1) ? inks.body : inks.bodyShade;
        }
}

} // namespace

Picture ArrowPicture() {
    const Mask body = MaskFrom<11>({
        ".............",
        ".RRRRRRR.....",
        ".RRRRRR......",
        ".RRRRR.......",
        ".RRRRR.......",
        ".RRRRRR......",
        ".RR..RRR.....",
        ".R....RRR....",
        ".......RRR...",
        "........RRR..",
        ".........RR..",
    });
    const auto& table = SixteenColourPalette();
    Picture p = IndexedPicture("Arrow", kSize, kSize, 4, table, SixteenColourIndex(kTeal), kTeal);
    // The body ends at column 10 and row 10, its rim at 11 and its shadow at 12, the last column
    // and row of this frame.
    p.frameWidth = p.frameHeight = 13;
    Paint(p, body, 1, 1,
          {SixteenColourIndex({255, 0, 0}), SixteenColourIndex({128, 0, 0}),
           SixteenColourIndex({192, 192, 192}), SixteenColourIndex({128, 128, 128})});
    return p;
}

Picture PointerPicture() {
    // Moving this drawing moves the tip, so kPointerTipX and kPointerTipY must follow it.
    const Mask body = MaskFrom<13>({
        "...............",
        "...B...........",
        "...BB..........",
        "...BBB.........",
        "...BBBB........",
        "...BBBBB.......",
        "...BBBBBB......",
        "...BBBBBBB.....",
        "...BBBBB.......",
        "...BB.BB.......",
        "...B...BB......",
        ".......BB......",
        "........BB.....",
    });
    // Only entries 0 to 4 get their own colours, but EncodeBmp demands a full table of 256 at this
    // depth.
    std::vector<Rgb> table(256, kBlack);
    table[0] = kTeal;
    table[1] = kPureBlue;
    table[2] = {0, 0, 168};
    table[3] = {150, 200, 255};
    table[4] = {128, 128, 128};
    Picture p = IndexedPicture("Pointer", kSize, kSize, 8, std::move(table), 0, kTeal);
    // This shadow falls to the lower left, the arrow's to the lower right. The inks are entries of
    // the table above.
    Paint(p, body, -1, 1, {1, 2, 3, 4});
    return p;
}

Picture DotPicture() {
    const std::uint8_t blue = SixteenColourIndex(kPureBlue);
    return IndexedPicture("Dot", 1, 1, 4, SixteenColourPalette(), blue, kPureBlue);
}

} // namespace art
