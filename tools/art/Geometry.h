#pragma once
// Points in a craft's own frame: x to the right, y down the screen, units in pixels.

#include <cmath>

namespace art {

constexpr double kPi = 3.14159265358979323846;

struct Vec2 {
    double x = 0;
    double y = 0;
};

inline Vec2 operator+(Vec2 a, Vec2 b) {
    return {a.x + b.x, a.y + b.y};
}
inline Vec2 operator-(Vec2 a, Vec2 b) {
    return {a.x - b.x, a.y - b.y};
}
inline Vec2 operator*(Vec2 a, double s) {
    return {a.x * s, a.y * s};
}
inline double Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
inline double Length(Vec2 a) {
    return std::sqrt(Dot(a, a));
}

// Clockwise as seen on the screen, where y grows downwards.
inline Vec2 RotateClockwise(Vec2 p, double degrees) {
    const double r = degrees * kPi / 180.0;
    const double c = std::cos(r);
    const double s = std::sin(r);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

} // namespace art
