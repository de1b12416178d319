#pragma once
// 24-bit colours and the 16-bit form the display turns them into.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace art {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(Rgb, Rgb) = default;
};

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kTeal{0, 128, 128};
constexpr Rgb kPureBlue{0, 0, 255};

// The display keeps 5 bits of red and blue and 6 of green; colours equal here look equal there.
constexpr std::uint16_t To565(Rgb c) {
    return static_cast<std::uint16_t>(((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3));
}

// Colour channels in floating point, 0..255, for shading and averaging.
struct Colour {
    double r = 0;
    double g = 0;
    double b = 0;
};

inline Colour operator+(Colour a, Colour b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline Colour operator*(Colour a, double s) {
    return {a.r * s, a.g * s, a.b * s};
}
inline Colour Mix(Colour a, Colour b, double t) {
    return a * (1.0 - t) + b * t;
}
inline Colour ToColour(Rgb c) {
    return {double(c.r), double(c.g), double(c.b)};
}

inline Rgb ToRgb(Colour c) {
    auto channel = [](double v) {
        return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
    };
    return {channel(c.r), channel(c.g), channel(c.b)};
}

} // namespace art
