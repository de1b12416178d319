#pragma once
// A 3x5 pixel font for the labels on the preview sheets: digits, capitals, space and '-'.

#include <array>
#include <cstdint>

namespace art {

// Five rows of three bits, leftmost pixel in the highest bit; unknown characters are blank.
std::array<std::uint8_t, 5> GlyphRows(char c);

} // namespace art
