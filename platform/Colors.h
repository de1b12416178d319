/*
 * Packs three colour bytes into one integer, takes them apart again, and defines the fixed colours
 * and an integer point.
 */
#pragma once
// Colours as the game names them: 0x00BBGGRR, like the classic desktop colour constants.

#include <cstdint>

using TColor = std::uint32_t;

constexpr TColor RGBColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // Each byte is widened before it is shifted: (0, 128, 128) gives 0x8000 | 0x800000 = 0x808000.
    return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}
constexpr std::uint8_t RedOf(TColor c) {
    return std::uint8_t(c & 0xFF);
}
constexpr std::uint8_t GreenOf(TColor c) {
    return std::uint8_t((c >> 8) & 0xFF);
}
constexpr std::uint8_t BlueOf(TColor c) {
    // The mask drops the top byte, so it does not affect the colour.
    return std::uint8_t((c >> 16) & 0xFF);
}

constexpr TColor clBlack = RGBColor(0, 0, 0);
constexpr TColor clGreen = RGBColor(0, 128, 0);
constexpr TColor clRed = RGBColor(255, 0, 0);
constexpr TColor clSilver = RGBColor(192, 192, 192);
constexpr TColor clGray = RGBColor(128, 128, 128);
constexpr TColor clTeal = RGBColor(0, 128, 128);
constexpr TColor clBlue = RGBColor(0, 0, 255);
constexpr TColor clWhite = RGBColor(255, 255, 255);

struct TPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};
