/*
 * Turns a character into five rows of pixel bits by looking up a text drawing of its glyph and
 * packing that drawing on each call.
 */
#include "TinyFont.h"

#include <cctype>
#include <string_view>

namespace art {
namespace {

// Each glyph is 15 characters, three per row, '#' for ink.
constexpr std::string_view kDigits[10] = {
    "####.##.##.####", ".#.##..#..#.###", "###..#####..###", "###..#.##..####", "#.##.####..#..#",
    "####..###..####", "####..####.####", "###..#..#.#..#.", "####.#####.####", "####.####..####",
};
constexpr std::string_view kLetters[26] = {
    ".#.#.#####.##.#", "##.#.###.#.###.", ".###..#..#...##", "##.#.##.##.###.", "####..##.#..###",
    "####..##.#..#..", ".###..#.##.#.##", "#.##.#####.##.#", "###.#..#..#.###", "..#..#..##.#.#.",
    "#.##.###.#.##.#", "#..#..#..#..###", "#.########.##.#", "##.#.##.##.##.#", ".#.#.##.##.#.#.",
    "##.#.###.#..#..", ".#.#.##.###..##", "##.#.###.#.##.#", ".###...#...###.", "###.#..#..#..#.",
    "#.##.##.##.####", "#.##.##.##.#.#.", "#.##.########.#", "#.##.#.#.#.##.#", "#.##.#.#..#..#.",
    "###..#.#.#..###",
};
constexpr std::string_view kDash = "......###......";

// Needs a glyph of at least 15 characters. The rows start at zero because ink is OR-ed in: "##."
// gives 4 + 2 = 6.
std::array<std::uint8_t, 5> Decode(std::string_view glyph) {
    std::array<std::uint8_t, 5> rows{};
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 3; ++col)
            if (glyph[row * 3 + col] == '#') rows[row] |= std::uint8_t(4 >> col);
    return rows;
}

} // namespace

std::array<std::uint8_t, 5> GlyphRows(char c) {
    // The cast matters because the cctype functions are undefined for negative values other than
    // EOF.
    const auto u = static_cast<unsigned char>(c);
    if (std::isdigit(u)) return Decode(kDigits[c - '0']);
    // Lowercase shares the capitals' glyphs: 'b' becomes 'B', index 1, so the table must stay in
    // alphabetical order.
    if (std::isalpha(u)) return Decode(kLetters[std::toupper(u) - 'A']);
    if (c == '-') return Decode(kDash);
    return {};
}

} // namespace art
