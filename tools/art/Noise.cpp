/*
 * Hashes whole-number lattice points into repeatable values, blends the four around a point, and
 * sums several such layers at doubling frequency and halving weight. No state is kept, so a result
 * depends on the arguments alone.
 */
#include "Noise.h"

#include <cmath>

namespace art {
namespace {

// Relies on unsigned wrap-around; x and y enter at different stages, so swapping them changes the
// hash.
double Lattice(std::int64_t x, std::int64_t y, std::uint32_t seed) {
    std::uint32_t h = seed * 0x9E3779B1u;
    h ^= static_cast<std::uint32_t>(x) * 0x85EBCA6Bu;
    h = (h ^ (h >> 15)) * 0x2C1B3C6Du;
    h ^= static_cast<std::uint32_t>(y) * 0xC2B2AE35u;
    h = (h ^ (h >> 16)) * 0x7FEB352Du;
    h = (h ^ (h >> 15)) * 0x846CA68Bu;
    h ^= h >> 16;
    return h / 4294967295.0;
}

// The slope is zero at t = 0 and t = 1, so neighbouring cells join without a crease.
double Smooth(double t) {
    return t * t * (3.0 - 2.0 * t);
}

} // namespace

double ValueNoise(double x, double y, std::uint32_t seed) {
    // Floor, not truncation: x = -0.25 gives cell -1 and fraction 0.75.
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const auto ix = static_cast<std::int64_t>(fx);
    const auto iy = static_cast<std::int64_t>(fy);
    const double tx = Smooth(x - fx);
    const double ty = Smooth(y - fy);
    const double top = Lattice(ix, iy, seed) * (1 - tx) + Lattice(ix + 1, iy, seed) * tx;
    const double bottom = Lattice(ix, iy + 1, seed) * (1 - tx) + Lattice(ix + 1, iy + 1, seed) * tx;
    return top * (1 - ty) + bottom * ty;
}

double FractalNoise(double x, double y, std::uint32_t seed, int octaves) {
    double sum = 0;
    double weight = 0;
    double amplitude = 1;
    double scale = 1;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * ValueNoise(x * scale, y * scale, seed + 101u * std::uint32_t(i));
        weight += amplitude;
        amplitude *= 0.5;
        scale *= 2.0;
    }
    // Three octaves weigh 1 + 0.5 + 0.25 = 1.75; octaves must be at least 1, or this divides zero
    // by zero.
    return sum / weight;
}

} // namespace art
